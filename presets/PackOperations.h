#pragma once

#include "presets/LibraryFolders.h"

namespace zr5
{

/** Creating, renaming, deleting and picturing packs: folders directly inside the presets folder.

    A pack owns the pictures named exactly after it (name without extension equal to the pack's
    name): its thumbnail in "thumbnails" and its custom image in "custom". Other packs' pictures
    and the fallback thumbnail are never touched. Every replacement copies first and deletes the
    old file only once the copy is in place.
*/

/** Largest pack image accepted, in bytes. */
constexpr juce::int64 maxPackImageBytes = 10'000'000;

struct PackResult
{
    enum class Status
    {
        done,
        invalidName, ///< the name cannot be a pack folder
        notAPack,    ///< the folder is not a pack of the library (any more)
        sameFolder,  ///< a rename that leads back to the pack itself
        exists,      ///< a rename onto another pack
        failed       ///< the file system refused
    };

    Status status = Status::failed;
    juce::File pack; ///< the pack created or renamed to
};

/** The text a prompt shows for a refused pack operation, empty for done. */
juce::String packResultMessage (PackResult::Status status);

/** Creates the pack folder of the typed name (an existing pack keeps its presets) and gives it
    the next default picture of "generic" as its thumbnail, advancing the counter "img.kivo".
    Without default pictures it makes no thumbnail and leaves the counter alone.
*/
PackResult createPack (const LibraryFolders& folders, const juce::String& typedName);

/** Deletes a pack folder with its content and the pack's thumbnails. Symbolic links inside it
    are removed, never followed. Returns true when the folder is gone.
*/
bool deletePack (const LibraryFolders& folders, const juce::File& pack);

/** Renames a pack to the typed name with every "." and "'" removed, moving its thumbnails. A
    name that leads back to the pack itself or onto another pack is refused and nothing changes.
*/
PackResult renamePack (const LibraryFolders& folders, const juce::File& pack,
                       const juce::String& typedName);

enum class PackImageCheck
{
    accepted,
    tooBig, ///< larger than maxPackImageBytes
    missing ///< not an existing PNG or JPEG file
};

/** True for an existing file with a PNG or JPEG extension (".png", ".jpg", ".jpeg", any case). */
bool isPackImageFile (const juce::File& file);

/** Whether a picked file can become a pack image. */
PackImageCheck checkPackImage (const juce::File& image);

/** Makes a copy of the image the pack's only custom image, named after the pack with the
    image's extension. The picked file is never lost, also when it is one of the pack's own
    custom images. Returns false (and leaves the pictures as they were) on failure.
*/
bool setPackImage (const LibraryFolders& folders, const juce::File& pack, const juce::File& image);

} // namespace zr5
