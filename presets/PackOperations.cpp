/*
 * Creates, deletes and renames pack folders and keeps what hangs on a pack's name in step with
 * them: thumbnails, colour tags and the listings in LibraryCache. Each operation checks its name
 * or folder first, changes the disk, makes the cache forget the paths concerned, and handles
 * thumbnails only once the folder change has worked. A deletion first holds the pack through
 * PackImports, so that imports into it stop. The outcome is a PackResult, whose status
 * packResultMessage puts into words.
 */
#include "presets/PackOperations.h"

#include "presets/ColourTags.h"
#include "presets/ItemNames.h"
#include "presets/LibraryCache.h"
#include "presets/PackImages.h"
#include "presets/PackImports.h"
#include "presets/QuickFileWrites.h"
#include "presets/RegularFiles.h"

#include <cstdlib>

namespace zr5
{

namespace
{
using Status = PackResult::Status;

// A counter is a number of a few digits; a larger file reads as 0.
constexpr juce::int64 longestCounterBytes = 64;

// A pack's files are presets of at most a megabyte; a folder copied whole takes any file up to
// this size, so that it is never held up by a file read without end.
constexpr juce::int64 maxFolderFileBytes = 200'000'000;

// A missing counter file is created with "0", and a read-only one is made writable because
// makeThumbnail writes the next value back.
int readCounter (const juce::File& counterFile)
{
    if (! counterFile.existsAsFile())
    {
        counterFile.getParentDirectory().createDirectory();
        counterFile.replaceWithText ("0", false, false, nullptr);
    }

    if (! counterFile.hasWriteAccess())
        counterFile.setReadOnly (false);

    // atoi gives 0 for text that does not begin with a number. The value may also be negative or
    // too large for the list, so the caller checks its range.
    return std::atoi (readSmallTextFile (counterFile, longestCounterBytes).toRawUTF8());
}

void makeThumbnail (const LibraryFolders& folders, const juce::File& pack)
{
    auto pictures = folders.genericImages().findChildFiles (
        juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*",
        juce::File::FollowSymlinks::no);
    // A folder search promises no order, so the list is sorted for the counter to mean the same
    // picture from one call to the next.
    std::sort (pictures.begin(), pictures.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });

    const auto counter = readCounter (folders.imageCounter());
    if (pictures.isEmpty())
        return;

    // The counter can lie past the end when pictures have been removed. No thumbnail is made then,
    // but the step below brings it back into range: 7 with 5 pictures becomes 8 % 5 = 3.
    if (counter >= 0 && counter < pictures.size())
    {
        const auto& picture = pictures.getReference (counter);
        const auto thumbnail = folders.thumbnails().getChildFile (pack.getFileName() + ".png");

        // The bytes are copied unconverted under a ".png" name, so only a png will do. A pack
        // whose thumbnail path would be the fallback's gets none.
        if (picture.getFileExtension() == ".png" && thumbnail != folders.fallbackThumbnail()
            && folders.thumbnails().createDirectory())
            copyFileReplacing (picture, thumbnail, maxPackImageBytes);
    }

    // Advances even when no thumbnail was copied, so one unusable picture does not hold up the
    // following ones. With 5 pictures, 4 is followed by 0.
    folders.imageCounter().replaceWithText (juce::String ((counter + 1) % pictures.size()), false,
                                            false, nullptr);
}

/** Copies a folder's content without following links; true only when every copy worked. */
bool copyFolderContent (const juce::File& from, const juce::File& to)
{
    if (! to.createDirectory())
        return false;

    // One failure does not end the copying. Each copy stands to the left of && so that it still
    // runs when allCopied is already false.
    bool allCopied = true;
    for (const auto& entry : juce::RangedDirectoryIterator (
             from, false, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
    {
        const auto& source = entry.getFile();
        const auto target = to.getChildFile (source.getFileName());

        // Links are tested first: a link to a folder also answers to isDirectory, and its target's
        // content would then be copied instead of the link.
        if (source.isSymbolicLink())
            allCopied = source.getLinkedTarget().createSymbolicLink (target, false) && allCopied;
        else if (source.isDirectory())
            allCopied = copyFolderContent (source, target) && allCopied;
        else
            allCopied = copyFileReplacing (source, target, maxFolderFileBytes) && allCopied;
    }

    return allCopied;
}

// The target must not exist beforehand, since a failed copy ends with deleting it whole;
// renamePack checks this.
bool moveFolder (const juce::File& from, const juce::File& to)
{
    // Same parent folder: a rename normally does it in one step and deletes nothing.
    if (from.moveFileTo (to))
        return true;

    // The source is deleted only when every entry has been copied.
    if (copyFolderContent (from, to))
        return from.deleteRecursively();

    to.deleteRecursively();
    return false;
}

} // namespace

juce::String packResultMessage (PackResult::Status status)
{
    switch (status)
    {
        case Status::done: return {};
        case Status::invalidName: return "this name cannot be used for a pack";
        case Status::notAPack: return "this pack no longer exists";
        case Status::sameFolder: return "this is the pack's own name";
        case Status::exists: return "a pack of this name exists already";
        case Status::readOnly: return "the preset library is read-only";
        case Status::importGoing: return "an import into this pack is still running";
        case Status::failed: break;
    }

    return "the pack could not be changed";
}

PackResult createPack (const LibraryFolders& folders, const juce::String& typedName)
{
    if (! isValidTypedName (typedName))
        return { Status::invalidName, {} };

    const auto pack = folders.packNamed (typedName);
    // createDirectory also succeeds for a folder that is already there, so an existing pack ends
    // as done and goes on to makeThumbnail too.
    const bool created = pack != juce::File() && pack.createDirectory();
    LibraryCache::shared().forget (folders.presets);
    if (! created)
        return { Status::failed, pack };

    makeThumbnail (folders, pack);
    return { Status::done, pack };
}

PackResult deletePack (const LibraryFolders& folders, const juce::File& pack)
{
    if (! folders.isPack (pack))
        return { Status::notAPack, {} };

    // This must live until the function returns: while it does, no import can take the pack and
    // write into the folder being removed.
    const auto deletion = PackImports::shared().holdForDeletion (pack, importStopWaitMs);
    // No file has been deleted at this point, but the imports have already been asked to stop.
    if (! deletion->importsStopped)
        return { Status::importGoing, pack, deletion->stoppedImports };

    const bool deleted = pack.deleteRecursively (false);
    // Forgotten after a failure too, since part of the content may be gone.
    LibraryCache::shared().forget (pack);
    LibraryCache::shared().forget (folders.presets);
    if (! deleted)
    {
        // What it failed to delete stays; the reason is the library's when it cannot be written.
        const bool readOnly = ! isWritableFolder (folders.presets)
            || (pack.isDirectory() && ! isWritableFolder (pack));
        return { readOnly ? Status::readOnly : Status::failed, pack, deletion->stoppedImports };
    }

    // Runs only once the folder is gone, so a pack that could not be deleted keeps its thumbnails.
    for (const auto& thumbnail : folders.picturesOf (folders.thumbnails(), pack.getFileName()))
        thumbnail.deleteFile();

    return { Status::done, {}, deletion->stoppedImports };
}

PackResult renamePack (const LibraryFolders& folders, const juce::File& pack,
                       const juce::String& typedName)
{
    if (! folders.isPack (pack))
        return { Status::notAPack, {} };

    const auto newName = renamedPackName (typedName);
    // The name is checked as it will be used, after the removal of characters: "Dr. Bob's" is
    // judged as "Dr Bobs", and a name of dots alone would have nothing left.
    if (! isValidTypedName (newName))
        return { Status::invalidName, {} };

    const auto target = folders.packNamed (newName);
    if (target == pack)
        return { Status::sameFolder, pack };

    // Also catches the pack itself under another letter case where the file system folds it.
    if (target.exists())
        return { Status::exists, target };

    const auto oldThumbnails = folders.picturesOf (folders.thumbnails(), pack.getFileName());

    // Has to run before the move, as the file names are read from the old folder and paired with
    // the paths they are about to get.
    for (const auto& preset :
         pack.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        ColourTags::makeRoomFor (target.getChildFile (preset.getFileName()), folders.tags());

    const bool moved = moveFolder (pack, target);
    // Both paths are forgotten whatever the outcome: when the plain rename fails, moveFolder
    // copies and deletes, and may have changed either folder.
    for (const auto& changed : { pack, target, folders.presets })
        LibraryCache::shared().forget (changed);
    if (! moved)
        return { Status::failed, pack };

    // A tag is keyed by the pack's name: the presets take theirs along. Those in folders further
    // down keep their keys.
    for (const auto& preset :
         target.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        ColourTags::moveTag (pack.getChildFile (preset.getFileName()), preset, folders.tags());

    for (const auto& thumbnail : oldThumbnails)
    {
        const auto moved =
            folders.thumbnails().getChildFile (newName + thumbnail.getFileExtension());
        // Going from "A" to "B", "A.png" is copied to "B.png" and then deleted. If the copy fails,
        // the old thumbnail stays and the rename still counts as done.
        if (moved != folders.fallbackThumbnail()
            && copyFileReplacing (thumbnail, moved, maxPackImageBytes))
            thumbnail.deleteFile();
    }

    return { Status::done, target };
}

} // namespace zr5
