#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace zr5
{

/** One display as the standalone window's placement sees it. */
struct DisplayArea
{
    juce::Rectangle<int> totalArea, userArea;
    bool isMain = false;
};

/** The value "windowX" and "windowY" read as when nothing is stored. */
constexpr int unsetWindowPosition = -100;

/** Where the standalone window opens, given its stored position and its size.

    With both coordinates stored (neither is unsetWindowPosition) the window goes there, clamped
    into the user area of the display its rectangle overlaps most, so a window last seen on a
    display that is gone comes back into view. Otherwise it is centred on the main display's
    user area. With no display at all the stored or origin position is kept.
*/
juce::Rectangle<int> placeWindow (int storedX, int storedY, int width, int height,
                                  const std::vector<DisplayArea>& displays);

/** The desktop's displays, in the framework's order. */
std::vector<DisplayArea> currentDisplayAreas();

} // namespace zr5
