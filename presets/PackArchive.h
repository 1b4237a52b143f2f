#pragma once

#include "presets/LibraryFolders.h"

#include <atomic>
#include <vector>

namespace zr5
{

/** ".zkivo" pack archives: a ZIP of a pack's presets and its custom image, every entry deflated
    at level 9 under its bare file name. The pack is named after the archive file.

    Archives come from anywhere, so an import never unpacks blindly: it reads the entries one by
    one and takes only plain ".kivo", ".png" and ".jpg" files of a bare name, each read within its
    size limit, into its own pack folder and the pack's own custom image, and no more presets
    than maxArchivedPresets.
*/

/** Largest preset entry an import takes, in bytes. */
constexpr juce::int64 maxArchivedPresetBytes = 1 << 20;

/** Largest image entry an import takes, in bytes. */
constexpr juce::int64 maxArchivedImageBytes = 10'000'000;

/** Most bytes one archive may unpack to in all, its presets and its image together: an import
    takes no more, and an export that would write more is refused. */
constexpr juce::int64 maxArchiveBytes = 200'000'000;

/** Most presets one archive brings; its further presets are refused. An export of a pack that
    holds more is refused too, so that every archive we write imports whole.
*/
constexpr int maxArchivedPresets = 2000;

/** The files an export puts into the archive, in order: the pack's own ".kivo" files (exact
    extension, sorted by name, no links) that an import takes, each a preset of a valid name
    within maxArchivedPresetBytes, then its custom image if it has one (no link either, within
    maxArchivedImageBytes).
*/
juce::Array<juce::File> packArchiveEntries (const LibraryFolders& folders, const juce::File& pack);

/** Why the pack's archive would not import whole, in words for the export prompt under the
    pack's name ("it holds 2500 preset files: an archive takes 2000 at most"), or the empty text
   when it would. Read from the pack's listing alone.
*/
juce::String packExportRefusal (const LibraryFolders& folders, const juce::File& pack);

/** Why an export wrote no archive. */
enum class ExportProblem
{
    none,
    refused,    ///< the archive would not import whole (packExportRefusal)
    notAPack,   ///< the pack is no longer there
    folderGone, ///< the folder chosen is no longer there (or is no folder)
    readOnly,   ///< the folder chosen cannot be written
    diskFull,   ///< the disk ran out of space
    notWritten  ///< a write failed for no cause that can be told
};

/** Writes the pack's archive into the folder as <pack name>.zkivo, replacing an archive of that
    name only once the new one is complete: it is written under a short hidden name beside it
    (so that a pack name of any allowed length leaves room), then put in its place. Returns the
    archive, or an empty File when the export is refused or fails, and then sets *problem to
    why.
*/
juce::File exportPackArchive (const LibraryFolders& folders, const juce::File& pack,
                              const juce::File& destinationFolder,
                              ExportProblem* problem = nullptr);

/** Why an archive came in only in part or not at all, beyond the entries it was refused. */
enum class ImportProblem
{
    none,
    missing,          ///< nothing of that name: moved or deleted since it was chosen
    danglingLink,     ///< a link to something that is not there
    linkLoop,         ///< a link that leads, through links, back to itself
    notAFile,         ///< a folder, a pipe, a device: nothing that can be read as an archive
    unreadable,       ///< a file that could not be opened or read
    notAnArchive,     ///< no ZIP archive that may be read
    damaged,          ///< a ZIP end record whose directory does not match the archive
    badPackName,      ///< the archive's name cannot name a pack
    inTheWay,         ///< a file stands where the pack's folder would go
    noPackFolder,     ///< the pack's folder could not be made for another reason
    diskFull,         ///< the disk ran out of space
    readOnly,         ///< the library cannot be written
    packGone,         ///< the pack's folder went away while the import ran
    packDeleted,      ///< the pack was deleted in the library while the import ran (PackImports)
    changedWhileRead, ///< the archive was cut short or replaced while it was read
    notWritten,       ///< a write failed for no cause that can be told
    outOfMemory,      ///< the import ran out of memory
    failed            ///< the import stopped on an unexpected error
};

/** What an import did. */
struct PackImport
{
    juce::File archive;       ///< the archive read
    juce::File pack;          ///< the pack folder filled, empty when the archive was refused
    juce::String packName;    ///< the pack the archive goes into by its name
    juce::String factoryName; ///< when the archive is named after a factory pack: that name
    ImportProblem problem = ImportProblem::none;
    int added = 0;          ///< presets new to the pack
    int replaced = 0;       ///< presets that replaced one of the same file name
    int images = 0;         ///< images taken (at most one)
    int refused = 0;        ///< presets and images left out: bad names, links, folders, sizes
    int notPresets = 0;     ///< ".kivo" entries that hold no preset
    int damaged = 0;        ///< entries whose data is cut short or not what the directory says
    int notWritten = 0;     ///< presets that could not be written (problem says why)
    int badImages = 0;      ///< images left out as no picture that shows (PackImages)
    int moreImages = 0;     ///< images after the one picture decoded, left out unread
    int overLimit = 0;      ///< presets left out beyond maxArchivedPresets
    int ignored = 0;        ///< entries of other kinds
    bool cancelled = false; ///< stopped before its last entry

    int presets() const { return added + replaced; }
};

/** An import's progress as another thread watches it, and that thread's way to stop it. */
struct ImportProgress
{
    std::atomic<int> archive { 0 };      ///< the archive being read, counted from 0
    std::atomic<int> entriesDone { 0 };  ///< entries of that archive dealt with
    std::atomic<int> entriesTotal { 0 }; ///< entries in that archive
    std::atomic<bool> cancelled { false };
};

/** Merges an archive into the pack named after it (created if missing): its presets replace
    presets of the same file name and get the default tag where they have none; its first image
    that is a picture that shows becomes the pack's custom image (storePackImage), scaled down
    to what the browser draws; an image that is not leaves the pack's image as it was. One
    picture is decoded at most: the images after the first that passes the check by its header
    are left out unread, so that no archive costs more than one picture's decoding. An archive
    named after a factory pack goes into a user pack of its own ("02 BASS 2"): no factory preset
    is ever replaced. A ".kivo" entry that holds no preset with a parameter is left out.

    Only a regular file is read, and only when it ends in a ZIP end record whose directory is of
    a bounded size and matches it (ZipDirectory); a file that is no archive, a damaged one, or an
    archive that gives no valid pack name, is refused with its reason before any folder is made.
    Entries are read one by one through the archive's stream, so memory stays within the entry
    limits whatever the file's size; an entry is taken only when its content has the size and
    CRC its directory gives, so one cut short or lying outside the archive is left out as
    damaged. An archive that shrinks while it is read ends its import with that reason.

    Each file is written whole beside its target and then put in its place, so a cancelled import
    (progress->cancelled, looked at between entries and within every read) leaves every preset it
    reached whole and tagged and the others as they were. Whatever fails, the result says why, and
    what came in before stays.
*/
PackImport importPackArchive (const LibraryFolders& folders, const juce::File& archive,
                              ImportProgress* progress = nullptr);

/** Imports the archives a file chooser returned, in its order; empty results and folders among
    them are passed over. Returns what each archive that was tried did, in import order, refused
    ones included (with an empty pack): one that is missing, a dangling link or a loop of links
    says so, and the archives after it still come in. A cancel stops after the archive it came in.
*/
std::vector<PackImport> importPackArchives (const LibraryFolders& folders,
                                            const juce::Array<juce::File>& chosen,
                                            ImportProgress* progress = nullptr);

/** The packs of the imports, in their order, a pack as often as archives went into it. */
juce::Array<juce::File> importedPacks (const std::vector<PackImport>& imports);

} // namespace zr5
