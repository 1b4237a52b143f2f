#include "presets/QuickFileWrites.h"

#include "presets/LibraryCache.h"

#include <cstdio>

#include <sys/statvfs.h>
#include <unistd.h>

namespace zr5
{

bool writeNewFile (const juce::File& file, const void* data, size_t size)
{
    // "x": created here or not at all; an existing entry, a link included, is never written
    // through.
    auto* out = std::fopen (file.getFullPathName().toRawUTF8(), "wbx");
    if (out == nullptr)
        return false;

    // Unbuffered: the content goes to the file in one write.
    std::setvbuf (out, nullptr, _IONBF, 0);
    const bool written = size == 0 || std::fwrite (data, 1, size, out) == size;
    const bool closed = std::fclose (out) == 0;

    if (written && closed)
        return true;

    file.deleteFile();
    return false;
}

namespace
{
const char* const partialPrefix = ".part-";

/** The name of a partial file of ours: the prefix and the writing thread's number in lower-case
    hex, as replaceFileWith makes it. A user's own ".part-notes" is none. */
bool isPartialFileName (const juce::String& name)
{
    const auto number = name.fromFirstOccurrenceOf (partialPrefix, false, false);
    return name.startsWith (partialPrefix) && number.isNotEmpty()
        && number.length() <= (int) sizeof (juce::pointer_sized_int) * 2
        && number.containsOnly ("0123456789abcdef");
}
} // namespace

bool replaceFileWith (const juce::File& target, const void* data, size_t size)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    // Hidden, so a listing never shows it, and short, so a target of the longest name allowed has
    // room beside it; named after the thread, which writes one file at a time.
    const auto partial = target.getSiblingFile (
        partialPrefix
        + juce::String::toHexString ((juce::pointer_sized_int) juce::Thread::getCurrentThreadId()));
    partial.deleteFile();

    if (writeNewFile (partial, data, size) && partial.replaceFileIn (target))
        return true;

    partial.deleteFile();
    return false;
}

bool isWritableFolder (const juce::File& folder)
{
    struct statvfs volume
    {
    };
    const auto path = folder.getFullPathName().toRawUTF8();
    return ::access (path, W_OK) == 0
        && ! (::statvfs (path, &volume) == 0 && (volume.f_flag & ST_RDONLY));
}

int removeLeftoverPartials (const LibraryFolders& folders)
{
    auto& cache = LibraryCache::shared();
    const auto settled = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);
    int removed = 0;

    // Each listing is held while it is walked: another thread may drop it from the cache.
    const auto packs = cache.entriesOf (folders.presets);
    for (const auto& pack : *packs)
    {
        if (! pack.isDirectory || pack.isLink || pack.isHidden)
            continue;

        bool changed = false;
        const auto entries = cache.entriesOf (pack.file);
        for (const auto& entry : *entries)
            if (entry.isHidden && ! entry.isDirectory
                && isPartialFileName (entry.file.getFileName()) && ! entry.file.isSymbolicLink()
                && entry.file.getLastModificationTime() < settled && entry.file.deleteFile())
            {
                ++removed;
                changed = true;
            }

        if (changed)
            cache.forget (pack.file);
    }

    return removed;
}

} // namespace zr5
