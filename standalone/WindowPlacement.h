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

/** The edges of a window that stay where they are while it is fitted: those opposite the edges
    being dragged.
*/
struct HeldEdges
{
    bool left = false, top = false, right = false, bottom = false;
};

/** The window's bounds kept inside a display's user area, so that all of it stays in reach.

    A window larger than the room it has there shrinks: its content (the window less `border`)
    keeps its proportions (`aspectRatio`, width / height; 0 lets each side shrink alone). Along
    each axis the room runs from a held edge to the far side of the area (from the area's own
    edge for a held edge outside it), or across the whole area where no edge is held. The
    window then keeps its held edges and moves as far as needed into the area; a window that
    is still too large keeps its top left corner in the area. An empty area changes nothing.
*/
juce::Rectangle<int> fitWindowIntoArea (juce::Rectangle<int> window,
                                        const juce::BorderSize<int>& border, double aspectRatio,
                                        juce::Rectangle<int> area, HeldEdges held = {});

/** The desktop's displays, in the framework's order. */
std::vector<DisplayArea> currentDisplayAreas();

} // namespace zr5
