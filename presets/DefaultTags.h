#pragma once

#include "presets/LibraryFolders.h"

namespace zr5
{

/** Gives every ".kivo" file anywhere under the presets folder the default tag "g" where it has
    no tag file; existing tags stay.

    Runs at every editor opening, so it reads the folders and the tags through the process's
    LibraryCache (one question per folder when nothing has changed) instead of asking the file
    system about each preset, and it never follows a symbolic link into a folder (no link
    cycles). Returns the number of tag files written.
*/
int writeDefaultTags (const LibraryFolders& folders);

} // namespace zr5
