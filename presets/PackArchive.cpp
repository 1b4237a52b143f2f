#include "presets/PackArchive.h"

#include "presets/ColourTags.h"
#include "presets/ItemNames.h"
#include "presets/LibraryCache.h"
#include "presets/PackImages.h"
#include "presets/QuickFileWrites.h"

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

/** Reads one entry whole, refusing it as soon as it grows past its limit or the archive's budget.
    The stream is the archive's own, opened once for all its entries. */
bool readEntry (juce::ZipFile& zip, int index, juce::int64 limit, juce::int64& budget,
                juce::MemoryOutputStream& out)
{
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return false;

    out.reset();
    char buffer[16384];

    for (;;)
    {
        const auto got = in->read (buffer, (int) sizeof (buffer));
        if (got <= 0)
            break;

        if ((juce::int64) out.getDataSize() + got > juce::jmin (limit, budget)
            || ! out.write (buffer, (size_t) got))
            return false;
    }

    budget -= (juce::int64) out.getDataSize();
    return in->isExhausted();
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

PackImport importPackArchive (const LibraryFolders& folders, const juce::File& archive,
                              ImportProgress* progress)
{
    PackImport result;

    const auto packName = packNameOfArchive (archive);
    const auto pack = folders.packNamed (packName);
    if (pack == juce::File() || ! archive.existsAsFile() || ! pack.createDirectory()
        || ! folders.isPack (pack))
        return result;

    result.pack = pack;

    // Whatever comes in, and however the import ends, the pack's listing is read afresh.
    struct ForgetListings
    {
        const juce::File &pack, &presets;
        ~ForgetListings()
        {
            LibraryCache::shared().forget (pack);
            LibraryCache::shared().forget (presets);
        }
    };
    const ForgetListings forgetListings { pack, folders.presets };

    juce::FileInputStream archiveStream (archive);
    if (archiveStream.failedToOpen())
        return result;

    juce::ZipFile zip (archiveStream);
    const int entries = zip.getNumEntries();
    if (progress != nullptr)
        progress->entriesTotal = entries;

    auto budget = maxArchiveBytes;
    juce::MemoryOutputStream content;

    for (int i = 0; i < entries; ++i)
    {
        if (progress != nullptr)
        {
            progress->entriesDone = i;
            if (progress->cancelled)
            {
                result.cancelled = true;
                return result;
            }
        }

        const auto& entry = *zip.getEntry (i);
        const auto name = validNameOf (entry);
        const auto kind = name.isEmpty() ? EntryKind::other : kindOf (name);
        const bool isImage = kind == EntryKind::image;
        const auto limit = isImage ? maxArchivedImageBytes : maxArchivedPresetBytes;

        if (kind == EntryKind::other && name.isNotEmpty())
        {
            ++result.ignored;
            continue;
        }

        const bool plain = isPlainEntry (entry, name);
        const auto target = plain && ! isImage ? childItemFor (pack, name) : juce::File();

        if (! plain || (! isImage && target == juce::File()) || entry.uncompressedSize > limit
            || (isImage && result.images > 0))
        {
            ++result.refused;
            continue;
        }

        if (! isImage && result.presets() >= maxArchivedPresets)
        {
            ++result.overLimit;
            continue;
        }

        if (! readEntry (zip, i, limit, budget, content))
        {
            ++result.refused;
            continue;
        }

        if (isImage)
        {
            // An image replaces the pack's own only when it is a picture that will show, and it
            // is stored at the size the browser draws it.
            const auto image = preparePackImage (content.getMemoryBlock(), extensionOf (name));
            if (storePackImage (folders, packName, image))
                ++result.images;
            else
                ++(image.isAccepted() ? result.refused : result.badImages);
            continue;
        }

        const bool existed = target.existsAsFile();
        if (! replaceFileWith (target, content.getData(), content.getDataSize()))
        {
            ++result.refused;
            continue;
        }

        ColourTags::writeDefaultTag (target, folders.tags());
        ++(existed ? result.replaced : result.added);
    }

    if (progress != nullptr)
        progress->entriesDone = entries;

    return result;
}

std::vector<PackImport> importPackArchives (const LibraryFolders& folders,
                                            const juce::Array<juce::File>& chosen,
                                            ImportProgress* progress)
{
    std::vector<PackImport> imports;

    for (int i = 0; i < chosen.size(); ++i)
    {
        const auto& archive = chosen.getReference (i);
        if (archive == juce::File() || ! archive.exists())
            break;

        if (progress != nullptr)
        {
            if (progress->cancelled)
                break;
            progress->entriesDone = 0;
            progress->entriesTotal = 0;
            progress->archive = i;
        }

        if (archive.existsAsFile())
        {
            auto imported = importPackArchive (folders, archive, progress);
            if (imported.pack != juce::File())
                imports.push_back (std::move (imported));
        }
    }

    return imports;
}

juce::Array<juce::File> importedPacks (const std::vector<PackImport>& imports)
{
    juce::Array<juce::File> packs;
    for (const auto& imported : imports)
        packs.add (imported.pack);
    return packs;
}

} // namespace zr5
