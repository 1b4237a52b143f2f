#pragma once

#include "presets/LibraryFolders.h"

namespace zr5
{

/** The lists the preset browser shows: the packs, and the rows of the selected packs.

    Folders and colour tags are read through the process's LibraryCache: a folder that has not
    changed since it was last listed is not read again. Lists are sorted in path order: full path
    text compared character by character with each character upper-cased, a path that is a prefix
    of another first. Equality is the file system's own (exact on Linux), so two packs whose names
    differ only in letter case are two packs.
*/
namespace PresetListing
{
/** Negative, zero or positive as a sorts before, with or after b in path order. */
int comparePaths (const juce::File& a, const juce::File& b);

/** Path order, with paths that differ only in letter case ordered by their exact text: the order
    every listing comes out in, whatever order the disk gives.
*/
int comparePathsExactly (const juce::File& a, const juce::File& b);

/** Sorts files in path order; paths that differ only in letter case by their exact text. */
void sortInPathOrder (juce::Array<juce::File>& files);

/** The direct children of a folder of one kind (juce::File::findFiles or findDirectories) whose
    names match the wildcard ignoring case, hidden ones skipped, in path order.
*/
juce::Array<juce::File> listFolder (const juce::File& folder, int whatToFind,
                                    const juce::String& wildcard);

/** The pack list: the factory packs that exist in their fixed order (hidden ones included),
    then every other visible folder of the presets folder in path order.
*/
juce::Array<juce::File> buildPackList (const LibraryFolders& folders);

/** What narrows the preset list. */
struct Query
{
    juce::String searchText;     ///< empty: every preset of the packs
    bool colourFilterOn = false; ///< list only presets tagged with filterLetter
    juce::String filterLetter;
};

/** The wildcard of a listing: "*.kivo", or "*" + search text + "*.kivo" while searching. */
juce::String presetWildcard (const juce::String& searchText);

/** The preset list of the given packs: each pack's folder row followed by its presets.

    Without a search the INIT preset comes first, whether or not it exists. A search lists the
    matching presets of every pack (a pack without any keeps its folder row) and then the INIT
    preset when its name matches; no other file of the settings folder is ever listed. With the
    colour filter on, only existing folders and the existing presets tagged with the filter letter
    (whose names contain the search text) stay; those are regrouped by folder path, each folder
    row right before its own presets, the INIT preset after every pack.
*/
juce::Array<juce::File> buildPresetList (const juce::Array<juce::File>& packs, const Query& query,
                                         const LibraryFolders& folders);

/** The presets of one folder under the same search and colour filter, in path order. */
juce::Array<juce::File> listFolderPresets (const juce::File& folder, const Query& query,
                                           const LibraryFolders& folders);
} // namespace PresetListing

} // namespace zr5
