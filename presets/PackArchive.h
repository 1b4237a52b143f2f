#pragma once

#include "presets/LibraryFolders.h"

namespace zr5
{

/** ".zkivo" pack archives: a ZIP of a pack's presets and its custom image, every entry deflated
    at level 9 under its bare file name. The pack is named after the archive file.

    Archives come from anywhere, so an import never unpacks blindly: it reads the entries one by
    one and takes only plain ".kivo", ".png" and ".jpg" files of a bare name, each streamed
    within its size limit, into its own pack folder and the pack's own custom image.
*/

/** Largest preset entry an import takes, in bytes. */
constexpr juce::int64 maxArchivedPresetBytes = 1 << 20;

/** Largest image entry an import takes, in bytes. */
constexpr juce::int64 maxArchivedImageBytes = 10'000'000;

/** Most bytes one archive may unpack to in all. */
constexpr juce::int64 maxArchiveBytes = 200'000'000;

/** The files an export puts into the archive, in order: the pack's own ".kivo" files (exact
    extension, sorted by name, no links), then its custom image if it has one (no link either).
*/
juce::Array<juce::File> packArchiveEntries (const LibraryFolders& folders, const juce::File& pack);

/** Writes the pack's archive into the folder as <pack name>.zkivo, replacing an archive of that
    name only once the new one is complete. Returns the archive, or an empty File on failure.
*/
juce::File exportPackArchive (const LibraryFolders& folders, const juce::File& pack,
                              const juce::File& destinationFolder);

/** What an import did. */
struct PackImport
{
    juce::File pack; ///< the pack folder filled, empty when the archive was refused
    int presets = 0; ///< presets taken
    int images = 0;  ///< images taken (at most one)
    int skipped = 0; ///< entries left out: other types, folders, links, bad names, too large,
                     ///< images that are no picture that shows (PackImages)
};

/** Merges an archive into the pack named after it (created if missing): its presets replace
    presets of the same file name and get the default tag where they have none; its first image
    that is a picture that shows becomes the pack's custom image (storePackImage), scaled down
    to what the browser draws; an image that is not leaves the pack's image as it was. An archive
   that gives no valid pack name, or a pack path that is not a folder, is refused. Works in a
   scratch folder of its own, removed afterwards.
*/
PackImport importPackArchive (const LibraryFolders& folders, const juce::File& archive);

/** Imports the archives a file chooser returned, in its order, up to the first result that is
    empty or missing; folders among them are passed over. Returns the pack of every archive that
    was taken, in import order, a pack as often as archives went into it.
*/
juce::Array<juce::File> importPackArchives (const LibraryFolders& folders,
                                            const juce::Array<juce::File>& chosen);

} // namespace zr5
