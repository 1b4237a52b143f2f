#pragma once

#include "presets/LibraryFolders.h"

namespace zr5
{

/** The colour-tag file of a preset: in "custom_tags", named by the preset's folder name, one
    blank and the preset's file name.
*/
juce::File tagFileFor (const LibraryFolders& folders, const juce::File& preset);

/** Gives a preset the default tag "g" when it has no tag file; an existing tag stays. Returns
    false when a missing tag file could not be written.
*/
bool writeDefaultTagIfMissing (const LibraryFolders& folders, const juce::File& preset);

/** Gives every ".kivo" file anywhere under the presets folder the default tag where it has none.

    Runs at every editor opening, so it lists the tag folder once instead of asking the file
    system about each preset, and it never follows a symbolic link into a folder (no link
    cycles). Returns the number of tag files written.
*/
int writeDefaultTags (const LibraryFolders& folders);

} // namespace zr5
