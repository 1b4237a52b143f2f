#include "presets/PackArchive.h"

#include "presets/ArchiveFileStream.h"
#include "presets/ColourTags.h"
#include "presets/ItemNames.h"
#include "presets/LibraryCache.h"
#include "presets/PackImages.h"
#include "presets/PackImports.h"
#include "presets/PresetReader.h"
#include "presets/QuickFileWrites.h"
#include "presets/ZipDirectory.h"

#include "engine/dsp/TextDecoding.h"

#include <cstring>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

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
    // ".jpeg" too: the browser stores a picture picked as ".jpeg" under that name, and an export
    // of its pack must bring it back.
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg")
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

/** True when the content is a preset: parsed as the library reads it, with at least one
    parameter. */
bool holdsAPreset (const juce::MemoryOutputStream& content)
{
    const auto entries = parsePresetText (decodeText (content.getData(), content.getDataSize()));
    return entries.has_value() && ! entries->empty();
}

bool holdsAPreset (const juce::File& file)
{
    const auto entries = readPresetEntries (file);
    return entries.has_value() && ! entries->empty();
}

bool isPlainEntry (const juce::ZipFile::ZipEntry& entry, const juce::String& name)
{
    return ! entry.isSymbolicLink && name.isNotEmpty() && ! name.containsAnyOf ("/\\")
        && isValidItemName (name);
}

/** How the reading of one entry ended. */
enum class EntryRead
{
    whole,   ///< its content, as long as the directory says and of the CRC it gives
    tooBig,  ///< grew past its limit, the archive's budget or its own size in the directory
    damaged, ///< ended short of its size, or its content is not what its CRC says
};

/** Reads one entry whole, refusing it as soon as it grows past its limit, the archive's budget
    or its size in the directory, or reads more than inputLimit bytes of the archive. The stream
    is the archive's own, opened once for all its entries. Only content of the directory's size
    and CRC is whole: a deflated stream cut short ends its decompressor as a whole one would. */
EntryRead readEntry (juce::ZipFile& zip, int index, const ZipDirectory::Entry& listed,
                     juce::int64 limit, juce::int64& budget, juce::int64 inputLimit,
                     const ArchiveFileStream& archive, juce::MemoryOutputStream& out)
{
    const auto inputStart = archive.bytesRead();
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    out.reset();
    if (in == nullptr)
        return EntryRead::damaged;

    const auto allowed = juce::jmin (limit, budget, listed.uncompressedSize);
    char buffer[16384];

    for (;;)
    {
        const auto got = in->read (buffer, (int) sizeof (buffer));
        if (got <= 0)
            break;

        if ((juce::int64) out.getDataSize() + got > allowed
            || archive.bytesRead() - inputStart > inputLimit || ! out.write (buffer, (size_t) got))
            return EntryRead::tooBig;
    }

    if (archive.bytesRead() - inputStart > inputLimit)
        return EntryRead::tooBig;
    if ((juce::int64) out.getDataSize() != listed.uncompressedSize
        || zipCrc (out.getData(), out.getDataSize()) != listed.crc)
        return EntryRead::damaged;

    budget -= (juce::int64) out.getDataSize();
    return EntryRead::whole;
}
} // namespace

namespace
{
/** The pack's ".kivo" files that an import takes by name, link and size (exact extension, sorted
    by name). */
juce::Array<juce::File> archivablePresetFiles (const juce::File& pack)
{
    juce::Array<juce::File> files;
    for (const auto& file : sortedFilesIn (pack))
        if (file.getFileExtension() == ".kivo" && ! file.isSymbolicLink()
            && isValidItemName (file.getFileName()) && file.getSize() <= maxArchivedPresetBytes)
            files.add (file);
    return files;
}

/** The pack's custom image that an export puts into the archive, or none. */
juce::File archivableImage (const LibraryFolders& folders, const juce::File& pack)
{
    juce::File image;
    for (const auto& file : folders.picturesOf (folders.customImages(), pack.getFileName()))
        if (isPackImageFile (file) && ! file.isSymbolicLink()
            && file.getSize() <= maxArchivedImageBytes)
            image = file;
    return image;
}
} // namespace

juce::Array<juce::File> packArchiveEntries (const LibraryFolders& folders, const juce::File& pack)
{
    juce::Array<juce::File> entries;

    // What an import would leave out is left out here: the archive then imports whole.
    for (const auto& file : archivablePresetFiles (pack))
        if (holdsAPreset (file))
            entries.add (file);

    if (const auto image = archivableImage (folders, pack); image != juce::File())
        entries.add (image);

    return entries;
}

juce::String packExportRefusal (const LibraryFolders& folders, const juce::File& pack)
{
    // Counted from the listing alone, so that the prompt can ask at once: no file is read. The
    // picture is unpacked within the same budget as the presets.
    const auto presets = archivablePresetFiles (pack);
    juce::int64 bytes = 0;
    for (const auto& file : presets)
        bytes += file.getSize();
    const auto image = archivableImage (folders, pack);
    const auto imageBytes = image != juce::File() ? image.getSize() : 0;

    const auto budget =
        " take more than an archive holds (" + juce::String (maxArchiveBytes / 1000000) + " MB)";
    if (presets.size() > maxArchivedPresets)
        return "it holds " + juce::String (presets.size()) + " preset files: an archive takes "
            + juce::String (maxArchivedPresets) + " at most";
    if (bytes > maxArchiveBytes)
        return "its presets" + budget;
    if (bytes + imageBytes > maxArchiveBytes)
        return "its presets and its picture" + budget;
    return {};
}

juce::File exportPackArchive (const LibraryFolders& folders, const juce::File& pack,
                              const juce::File& destinationFolder, ExportProblem* problem)
{
    const auto fail = [problem] (ExportProblem why)
    {
        if (problem != nullptr)
            *problem = why;
        return juce::File();
    };
    if (problem != nullptr)
        *problem = ExportProblem::none;

    if (! folders.isPack (pack))
        return fail (ExportProblem::notAPack);
    if (! destinationFolder.isDirectory())
        return fail (ExportProblem::folderGone);
    if (packExportRefusal (folders, pack).isNotEmpty())
        return fail (ExportProblem::refused);

    // Each file is opened only when the archive takes it in, as a regular file read within its
    // entry's limit: one that became a pipe meanwhile fails the export instead of blocking it.
    juce::ZipFile::Builder builder;
    juce::int64 bytes = 0;
    for (const auto& file : packArchiveEntries (folders, pack))
    {
        builder.addEntry (new RegularFileStream (file,
                                                 kindOf (file.getFileName()) == EntryKind::preset
                                                     ? maxArchivedPresetBytes
                                                     : maxArchivedImageBytes),
                          compressionLevel, file.getFileName(), file.getLastModificationTime());
        bytes += file.getSize();
    }

    // A short hidden name: the framework's temporary file takes the target's whole name and more,
    // past what a file system holds for a pack name near its longest.
    const auto archive = destinationFolder.getChildFile (pack.getFileName() + ".zkivo");
    const auto partial = destinationFolder.getNonexistentChildFile (
        ".zkivo-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()), {});
    const auto whyNotWritten = [&]
    {
        partial.deleteFile();
        if (! destinationFolder.isDirectory())
            return fail (ExportProblem::folderGone);
        if (! isWritableFolder (destinationFolder))
            return fail (ExportProblem::readOnly);
        // An archive is at most about as large as what it holds.
        if (destinationFolder.getBytesFreeOnVolume() < bytes + 65536)
            return fail (ExportProblem::diskFull);
        return fail (ExportProblem::notWritten);
    };

    {
        juce::FileOutputStream out (partial, 16384);
        if (! out.openedOk() || ! builder.writeToStream (out, nullptr))
            return whyNotWritten();

        out.flush();
        if (out.getStatus().failed())
            return whyNotWritten();
    }

    if (! partial.replaceFileIn (archive))
        return whyNotWritten();
    return archive;
}

namespace
{
/** Why a write into this folder of that many bytes failed, as far as can be told afterwards. */
ImportProblem writeProblemIn (const juce::File& folder, juce::int64 bytes)
{
    if (! folder.isDirectory())
        return ImportProblem::packGone;
    if (! isWritableFolder (folder))
        return ImportProblem::readOnly;
    if (folder.getBytesFreeOnVolume() < bytes + 65536)
        return ImportProblem::diskFull;
    return ImportProblem::notWritten;
}

/** The pack an archive goes into: the one named after it, or, for the name of a factory pack,
    the first "<name> 2", "<name> 3" ... that is none, so that no factory preset is ever replaced.
*/
juce::File packFor (const LibraryFolders& folders, PackImport& result)
{
    const auto pack = folders.packNamed (result.packName);
    if (! folders.factoryPacks.contains (pack))
        return pack;

    result.factoryName = result.packName;
    for (int n = 2;; ++n)
    {
        const auto own = folders.packNamed (result.packName + " " + juce::String (n));
        if (own == juce::File() || ! folders.factoryPacks.contains (own))
            return own;
    }
}

/** True when the archive file is no longer what was opened: shorter than the archive read, or
    another file in its place. */
bool wasCutShort (const juce::File& archive, juce::int64 archiveEnd)
{
    return ! isRegularFile (archive) || archive.getSize() < archiveEnd;
}

/** How many bytes of the archive one entry may take to read: a deflated entry of its limit
    stays well within this. More means an entry that inflates to nothing from piles of input.
*/
juce::int64 entryInputLimit (juce::int64 limit)
{
    return limit + limit / 8 + 65536;
}

/** Why nothing can be found at the archive's path, or none when something is there. */
ImportProblem whyNotThere (const juce::File& archive)
{
    const auto path = archive.getFullPathName().toRawUTF8();
    struct stat info
    {
    };
    if (::stat (path, &info) == 0)
        return ImportProblem::none;

    const auto error = errno;
    if (::lstat (path, &info) != 0 || ! S_ISLNK (info.st_mode))
        return ImportProblem::missing;
    return error == ELOOP ? ImportProblem::linkLoop : ImportProblem::danglingLink;
}

void importInto (PackImport& result, const LibraryFolders& folders, ImportProgress* progress)
{
    const auto& archive = result.archive;
    result.packName = packNameOfArchive (archive);
    result.problem = whyNotThere (archive);
    if (result.problem != ImportProblem::none)
        return;

    if (result.packName.isEmpty())
    {
        result.problem = ImportProblem::badPackName;
        return;
    }

    const std::atomic<bool>* cancelFlag = progress != nullptr ? &progress->cancelled : nullptr;
    const auto cancelled = [cancelFlag] { return cancelFlag != nullptr && cancelFlag->load(); };

    ArchiveFileStream archiveStream (archive, cancelFlag);
    if (archiveStream.status() != ArchiveFileStream::Status::ok)
    {
        result.problem = archiveStream.status() == ArchiveFileStream::Status::notAFile
            ? ImportProblem::notAFile
            : ImportProblem::unreadable;
        return;
    }

    // The end record is checked before the framework reads anything: it would read a file with
    // none, or one that points far back, whole into memory. Nothing is made for a file that is no
    // archive.
    const auto archiveEnd = zipArchiveEnd (archiveStream);
    if (cancelled())
    {
        result.cancelled = true;
        return;
    }
    if (archiveEnd < 0)
    {
        result.problem = ImportProblem::notAnArchive;
        return;
    }
    archiveStream.truncateTo (archiveEnd);

    // The directory is read and checked before anything is made: one that does not match its
    // end record would read as an archive of no entries, and leave an empty pack.
    const auto directory = readZipDirectory (archiveStream, archiveEnd);
    if (! directory)
    {
        result.problem = ImportProblem::damaged;
        return;
    }

    juce::ZipFile zip (archiveStream);
    const int entries = zip.getNumEntries();
    if (entries != (int) directory->entries.size())
    {
        result.problem = ImportProblem::damaged;
        return;
    }

    const auto pack = packFor (folders, result);
    if (pack == juce::File())
    {
        result.problem = ImportProblem::badPackName;
        return;
    }
    result.packName = pack.getFileName();

    // Held from before the folder is made until the import ends: a deletion of the pack stops
    // the import and waits for it, and none starts while the pack is being deleted.
    const auto hold = PackImports::shared().holdForImport (pack);
    if (hold == nullptr)
    {
        result.problem = ImportProblem::packDeleted;
        return;
    }

    // Stopped by the user's cancel, or by the pack's deletion, which takes what came in with it.
    const auto stopped = [&] { return cancelled() || hold->stopForDeletion.load(); };
    const auto stop = [&]
    {
        if (! hold->stopForDeletion)
        {
            result.cancelled = true;
            return;
        }
        result.problem = ImportProblem::packDeleted;
        result.pack = juce::File();
        result.added = result.replaced = result.images = 0;
    };

    if (! makeFolder (pack) || ! folders.isPack (pack))
    {
        result.problem = pack.existsAsFile() || (pack.exists() && ! pack.isDirectory())
            ? ImportProblem::inTheWay
            : writeProblemIn (folders.presets, 0);
        if (result.problem == ImportProblem::notWritten
            || result.problem == ImportProblem::packGone)
            result.problem = ImportProblem::noPackFolder;
        return;
    }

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

    if (progress != nullptr)
        progress->entriesTotal = entries;

    auto budget = maxArchiveBytes;
    // Entries may overlap: together they may not read the archive more than about twice.
    const auto inputBudget = 2 * archiveEnd + (1 << 20);
    juce::MemoryOutputStream content;
    bool pictureDecoded = false;

    for (int i = 0; i < entries; ++i)
    {
        if (progress != nullptr)
            progress->entriesDone = i;
        if (stopped())
            return stop();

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

        if (! plain || (! isImage && target == juce::File()) || entry.uncompressedSize > limit)
        {
            ++result.refused;
            continue;
        }

        if (isImage && pictureDecoded)
        {
            ++result.moreImages;
            continue;
        }

        if (! isImage && result.presets() >= maxArchivedPresets)
        {
            ++result.overLimit;
            continue;
        }

        const auto& listed = directory->entries[(size_t) i];
        if (! listed.liesBefore (directory->start))
        {
            ++result.damaged;
            continue;
        }

        const auto inputLimit =
            juce::jmin (entryInputLimit (limit), inputBudget - archiveStream.bytesRead());
        const auto read =
            readEntry (zip, i, listed, limit, budget, inputLimit, archiveStream, content);

        // A cancel ends the read as the end of the entry would: what was cut is no entry's fault.
        if (stopped())
            return stop();

        if (read != EntryRead::whole)
        {
            // An archive that lost its end while it was read has nothing more to give.
            if (read == EntryRead::damaged && wasCutShort (archive, archiveEnd))
            {
                result.problem = ImportProblem::changedWhileRead;
                return;
            }
            ++(read == EntryRead::tooBig ? result.refused : result.damaged);
            continue;
        }

        if (isImage)
        {
            // An image replaces the pack's own only when it is a picture that will show, and it
            // is stored at the size the browser draws it. Decoding a large picture takes up to
            // a second, and an archive we write holds one: a picture that passes the check is
            // the archive's last one tried, whether it shows or not, so that thousands of small
            // crafted ones cannot keep the import busy for an hour.
            const auto bytes = content.getMemoryBlock();
            pictureDecoded = checkPackImage (bytes) == PackImageCheck::accepted;
            const auto image = preparePackImage (bytes, extensionOf (name));
            // A cancel that came while the picture decoded leaves the pack's image as it was.
            if (stopped())
                return stop();
            if (storePackImage (folders, pack.getFileName(), image))
                ++result.images;
            else
                ++(image.isAccepted() ? result.refused : result.badImages);
            continue;
        }

        if (! holdsAPreset (content))
        {
            ++result.notPresets;
            continue;
        }

        const bool existed = target.existsAsFile();
        if (! existed)
            ColourTags::makeRoomFor (target, folders.tags());
        if (! replaceFileWith (target, content.getData(), content.getDataSize()))
        {
            ++result.notWritten;
            if (result.problem == ImportProblem::none)
                result.problem = writeProblemIn (pack, (juce::int64) content.getDataSize());
            continue;
        }

        ColourTags::writeDefaultTag (target, folders.tags());
        ++(existed ? result.replaced : result.added);
    }

    if (progress != nullptr)
        progress->entriesDone = entries;
}
} // namespace

PackImport importPackArchive (const LibraryFolders& folders, const juce::File& archive,
                              ImportProgress* progress)
{
    PackImport result;
    result.archive = archive;

    // Whatever goes wrong ends this archive with its reason; what came in before stays.
    try
    {
        importInto (result, folders, progress);
    }
    catch (const std::bad_alloc&)
    {
        result.problem = ImportProblem::outOfMemory;
    }
    catch (...)
    {
        result.problem = ImportProblem::failed;
    }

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
        if (archive == juce::File())
            continue;

        if (progress != nullptr)
        {
            if (progress->cancelled)
                break;
            progress->entriesDone = 0;
            progress->entriesTotal = 0;
            progress->archive = i;
        }

        // Folders are passed over; anything else is tried, and says why when it is refused.
        if (! archive.isDirectory())
            imports.push_back (importPackArchive (folders, archive, progress));
    }

    return imports;
}

juce::Array<juce::File> importedPacks (const std::vector<PackImport>& imports)
{
    juce::Array<juce::File> packs;
    for (const auto& imported : imports)
        if (imported.pack != juce::File())
            packs.add (imported.pack);
    return packs;
}

} // namespace zr5
