#pragma once

#include "presets/LibraryFolders.h"

namespace zr5
{

/** File writes for imports of many small files: each file is written in one call and closed,
    without the flush to disk that the framework's output stream makes on closing (an import of a
    thousand presets would otherwise wait for the disk a thousand times). Safe to call from any
    thread: nothing here touches shared state.
*/

/** Creates the file with this content; fails, changing nothing, when an entry of that name is
    already there. A failed write removes the file it created.
*/
bool writeNewFile (const juce::File& file, const void* data, size_t size);

/** Puts this content in place of the target: written into a hidden file beside it that then
    replaces it in one step, so the target is always either the old file or the whole new one.
*/
bool replaceFileWith (const juce::File& target, const void* data, size_t size);

/** True when the folder can be written into, as the system itself answers it: not on a
    read-only volume and writable by this process (the framework takes every folder as writable
    for root, even on a read-only volume).
*/
bool isWritableFolder (const juce::File& folder);

/** Removes from every pack the hidden partial files of replaceFileWith that a write cut short
    (a crash, a host killed mid-import) left behind: regular files named exactly as it names them
    (".part-" and a thread's number in lower-case hex), never a user's file or link that merely
    begins so. Only those untouched for a minute go: a
    write still running in another instance is left alone. Reads the folders through the
    process's LibraryCache, so that it costs nothing where nothing is left. Returns how many were
    removed.
*/
int removeLeftoverPartials (const LibraryFolders& folders);

} // namespace zr5
