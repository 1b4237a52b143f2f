#include "presets/PackArchive.h"

#include "presets/ColourTags.h"
#include "presets/ItemNames.h"
#include "presets/PackImages.h"

#include "engine/dsp/TextDecoding.h"

#include <cstring>

namespace zr5
{

namespace
{
constexpr int compressionLevel = 9;

enum class EntryKind
{
    preset,
    image,
    other
};

juce::String extensionOf (const juce::String& entryName)
{
    return entryName.containsChar ('.') ? entryName.fromLastOccurrenceOf (".", true, false)
                                        : juce::String();
}

EntryKind kindOf (const juce::String& entryName)
{
    const auto extension = extensionOf (entryName);

    if (extension == ".kivo")
        return EntryKind::preset;
    if (extension == ".png" || extension == ".jpg")
        return EntryKind::image;
    return EntryKind::other;
}

/** A bare, visible file name: no folder part, no absolute path, no link. */
/** The entry's name when its bytes are valid UTF-8, else empty: the framework keeps an archive's
    invalid name bytes as they are, and its string operations then read past them. */
juce::String validNameOf (const juce::ZipFile::ZipEntry& entry)
{
    const auto* raw = entry.filename.toRawUTF8();
    const auto size = std::strlen (raw);
    const auto decoded = decodeText (raw, size);
    const auto* text = decoded.toRawUTF8();
    if (std::strlen (text) != size || std::memcmp (text, raw, size) != 0)
        return {};
    return decoded;
}

bool isPlainEntry (const juce::ZipFile::ZipEntry& entry, const juce::String& name)
{
    return ! entry.isSymbolicLink && name.isNotEmpty() && ! name.containsAnyOf ("/\\")
        && isValidItemName (name);
}

/** Streams one entry into a file, stopping as soon as it grows past the limit. */
bool unpackEntry (juce::ZipFile& zip, int index, const juce::File& target, juce::int64 limit,
                  juce::int64& totalLeft)
{
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    juce::FileOutputStream out (target);
    if (in == nullptr || ! out.openedOk() || ! out.setPosition (0) || ! out.truncate().wasOk())
        return false;

    juce::HeapBlock<char> buffer (16384);
    juce::int64 written = 0;

    for (;;)
    {
        const auto got = in->read (buffer, 16384);
        if (got <= 0)
            break;

        written += got;
        if (written > limit || written > totalLeft || ! out.write (buffer, (size_t) got))
            return false;
    }

    out.flush();
    totalLeft -= written;
    return out.getStatus().wasOk() && in->isExhausted();
}
} // namespace

juce::Array<juce::File> packArchiveEntries (const LibraryFolders& folders, const juce::File& pack)
{
    juce::Array<juce::File> entries;

    for (const auto& file : sortedFilesIn (pack))
        if (file.getFileExtension() == ".kivo" && ! file.isSymbolicLink())
            entries.add (file);

    juce::File image;
    for (const auto& file : folders.picturesOf (folders.customImages(), pack.getFileName()))
        if (isPackImageFile (file) && ! file.isSymbolicLink())
            image = file;

    if (image != juce::File())
        entries.add (image);

    return entries;
}

juce::File exportPackArchive (const LibraryFolders& folders, const juce::File& pack,
                              const juce::File& destinationFolder)
{
    if (! folders.isPack (pack) || ! destinationFolder.isDirectory())
        return {};

    juce::ZipFile::Builder builder;
    for (const auto& file : packArchiveEntries (folders, pack))
        builder.addFile (file, compressionLevel, {});

    const auto archive = destinationFolder.getChildFile (pack.getFileName() + ".zkivo");
    const juce::TemporaryFile temporary (archive, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile(), 16384);
        if (! out.openedOk() || ! builder.writeToStream (out, nullptr))
            return {};

        out.flush();
        if (out.getStatus().failed())
            return {};
    }

    return temporary.overwriteTargetFileWithTemporary() ? archive : juce::File();
}

PackImport importPackArchive (const LibraryFolders& folders, const juce::File& archive)
{
    PackImport result;

    const auto packName = packNameOfArchive (archive);
    const auto pack = folders.packNamed (packName);
    if (pack == juce::File() || ! archive.existsAsFile() || ! pack.createDirectory()
        || ! folders.isPack (pack))
        return result;

    result.pack = pack;

    juce::ZipFile zip (archive);

    // A fresh folder of this import alone: nothing placed there beforehand is written through.
    const auto scratch = folders.importScratch().getNonexistentChildFile ("import", {}, false);
    if (! scratch.createDirectory())
        return result;

    auto totalLeft = maxArchiveBytes;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto& entry = *zip.getEntry (i);
        const auto name = validNameOf (entry);
        const auto kind = name.isEmpty() ? EntryKind::other : kindOf (name);
        const bool isImage = kind == EntryKind::image;
        const auto limit = isImage ? maxArchivedImageBytes : maxArchivedPresetBytes;

        if (kind == EntryKind::other || ! isPlainEntry (entry, name)
            || entry.uncompressedSize > limit || (isImage && result.images > 0))
        {
            ++result.skipped;
            continue;
        }

        const auto unpacked = scratch.getChildFile (juce::String (i) + extensionOf (name));
        const auto target = isImage ? juce::File() : childItemFor (pack, name);

        // An image replaces the pack's own only when it is a picture that will show, and it is
        // stored at the size the browser draws it.
        const bool taken = (isImage || target != juce::File())
            && unpackEntry (zip, i, unpacked, limit, totalLeft)
            && (isImage ? storePackImage (folders, packName, preparePackImage (unpacked))
                        : target.getParentDirectory().createDirectory()
                        && copyFileReplacing (unpacked, target));
        unpacked.deleteFile();

        if (! taken)
        {
            ++result.skipped;
            continue;
        }

        if (isImage)
        {
            ++result.images;
        }
        else
        {
            ColourTags::writeDefaultTag (target, folders.tags());
            ++result.presets;
        }
    }

    scratch.deleteRecursively();
    return result;
}

juce::Array<juce::File> importPackArchives (const LibraryFolders& folders,
                                            const juce::Array<juce::File>& chosen)
{
    juce::Array<juce::File> packs;

    for (const auto& archive : chosen)
    {
        if (archive == juce::File() || ! archive.exists())
            break;

        if (archive.existsAsFile())
        {
            const auto imported = importPackArchive (folders, archive);
            if (imported.pack != juce::File())
                packs.add (imported.pack);
        }
    }

    return packs;
}

} // namespace zr5
