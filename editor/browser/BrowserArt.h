#pragma once

#include "presets/LibraryFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** The preset browser's embedded art. */
namespace BrowserArt
{
/** Icon numbers of the browser's look-and-feel. */
enum Icon
{
    saveArrow = 1,
    loadArrow,
    nextTriangle, ///< grey 808080, not white
    previousTriangle,
    cross,
    createPack,
    shop,
    search,
    floppy,
    wasteBin,
    randomPreset,
    menuLines,
    numIcons = menuLines
};

/** A new drawable of an icon (1 to 12); an empty one for another number. */
std::unique_ptr<juce::Drawable> makeIcon (int number);

/** A new drawable of the pack rows' eye: open (show) or struck through (hide). */
std::unique_ptr<juce::Drawable> makeEye (bool open);

/** Writes the default pack pictures into the settings folder's "generic" and the picture of a
    pack without one as "thumbnails/_DEFAULT.png", wherever they are missing; files that exist
    are left as they are. Returns the number of files written.
*/
int installPictures (const LibraryFolders& folders);
} // namespace BrowserArt

} // namespace zr5
