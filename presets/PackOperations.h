#pragma once

#include "presets/LibraryFolders.h"
#include "presets/PackImages.h"

namespace zr5
{

/** Creating, renaming and deleting packs: folders directly inside the presets folder (their
    custom images: PackImages.h).

    A pack owns the pictures named exactly after it (name without extension equal to the pack's
    name): its thumbnail in "thumbnails" and its custom image in "custom". Other packs' pictures
    and the fallback thumbnail are never touched. Every replacement copies first and deletes the
    old file only once the copy is in place.
*/

struct PackResult
{
    enum class Status
    {
        done,
        invalidName, ///< the name cannot be a pack folder
        notAPack,    ///< the folder is not a pack of the library (any more)
        sameFolder,  ///< a rename that leads back to the pack itself
        exists,      ///< a rename onto another pack
        readOnly,    ///< the library (or the pack) cannot be written
        importGoing, ///< an import into the pack did not stop in time
        failed       ///< the file system refused
    };

    Status status = Status::failed;
    juce::File pack;        ///< the pack created or renamed to
    int stoppedImports = 0; ///< a deletion: imports into the pack that it stopped first
};

/** The text a prompt shows for a refused pack operation, empty for done. */
juce::String packResultMessage (PackResult::Status status);

/** Creates the pack folder of the typed name (an existing pack keeps its presets) and gives it
    the next default picture of "generic" as its thumbnail, advancing the counter "img.kivo".
    Without default pictures it makes no thumbnail and leaves the counter alone.
*/
PackResult createPack (const LibraryFolders& folders, const juce::String& typedName);

/** How long a deletion waits for the imports into its pack to stop, in milliseconds: an import
    stops after the entry it is at, a picture's decoding at most.
*/
constexpr int importStopWaitMs = 10000;

/** Deletes a pack folder with its content and the pack's thumbnails. Symbolic links inside it
    are removed, never followed. Imports into the pack are stopped first and waited for
    (PackImports), and none starts meanwhile. Done when the folder is gone; else why not:
    notAPack, readOnly, importGoing, or failed for files that could not be removed.
*/
PackResult deletePack (const LibraryFolders& folders, const juce::File& pack);

/** Renames a pack to the typed name with every "." and "'" removed, moving its thumbnails. A
    name that leads back to the pack itself or onto another pack is refused and nothing changes.
*/
PackResult renamePack (const LibraryFolders& folders, const juce::File& pack,
                       const juce::String& typedName);

} // namespace zr5
