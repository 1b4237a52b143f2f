#pragma once

#include <juce_core/juce_core.h>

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

} // namespace zr5
