/*
 * Works out window rectangles from plain display data, so that the arithmetic runs on any list of
 * DisplayArea values. One path picks the opening position from stored coordinates or the main
 * display; the other shrinks and shifts a window to suit one area. Both leave the final shift into
 * an area to movedInto. Only currentDisplayAreas asks the desktop.
 */
#include "standalone/WindowPlacement.h"

#include <cmath>

namespace zr5
{

namespace
{
const DisplayArea* displayOverlappingMost (juce::Rectangle<int> rect,
                                           const std::vector<DisplayArea>& displays)
{
    // Ties go to the later display, as the framework's own display lookup does.
    int maxArea = -1;
    // Stays null only for an empty list: the best area starts at -1, so even an overlap of 0
    // counts and a window off every display still gets one.
    const DisplayArea* found = nullptr;

    for (const auto& display : displays)
    {
        const auto overlap = display.totalArea.getIntersection (rect);
        const auto area = overlap.getWidth() * overlap.getHeight();

        if (area >= maxArea)
        {
            maxArea = area;
            found = &display;
        }
    }

    return found;
}

/** The rectangle moved as little as needed to lie inside the area; one too large for it keeps
    its top left corner there. */
juce::Rectangle<int> movedInto (juce::Rectangle<int> rect, juce::Rectangle<int> area)
{
    // The jmax keeps the upper limit from falling below the lower. In an area from 0 to 1000, a
    // width of 300 allows 0 to 700, so 900 becomes 700; a width of 1200 allows only 0.
    const auto x = juce::jlimit (
        area.getX(), juce::jmax (area.getX(), area.getRight() - rect.getWidth()), rect.getX());
    const auto y = juce::jlimit (
        area.getY(), juce::jmax (area.getY(), area.getBottom() - rect.getHeight()), rect.getY());
    return rect.withPosition (x, y);
}

/** The span a window may take along one axis: from its held start or end to the far side of
    the area, or the whole area. */
juce::Range<int> roomAlong (juce::Range<int> window, juce::Range<int> area, bool startHeld,
                            bool endHeld)
{
    // In an area from 0 to 1000, a held start at 200 leaves 200 to 1000, and one at -50 leaves the
    // whole area.
    if (startHeld && ! endHeld)
        return { area.clipValue (window.getStart()), area.getEnd() };

    if (endHeld && ! startHeld)
        return { area.getStart(), juce::jlimit (area.getStart(), area.getEnd(), window.getEnd()) };

    return area;
}

const DisplayArea* mainDisplay (const std::vector<DisplayArea>& displays)
{
    // The first display flagged as main wins; without a flag the first in the list stands in.
    for (const auto& display : displays)
        if (display.isMain)
            return &display;

    return displays.empty() ? nullptr : &displays.front();
}
} // namespace

juce::Rectangle<int> placeWindow (int storedX, int storedY, int width, int height,
                                  const std::vector<DisplayArea>& displays)
{
    const auto stored = storedX != unsetWindowPosition && storedY != unsetWindowPosition;

    if (stored)
    {
        const juce::Rectangle<int> window (storedX, storedY, width, height);

        if (const auto* display = displayOverlappingMost (window, displays))
            return movedInto (window, display->userArea);

        return { storedX, storedY, width, height };
    }

    if (const auto* display = mainDisplay (displays))
    {
        const auto area = display->userArea;
        // An 800 by 600 window in a user area of 1920 by 1040 at the origin opens at 560, 220.
        return { area.getCentreX() - width / 2, area.getCentreY() - height / 2, width, height };
    }

    return { 0, 0, width, height };
}

juce::Rectangle<int> fitWindowIntoArea (juce::Rectangle<int> window,
                                        const juce::BorderSize<int>& border, double aspectRatio,
                                        juce::Rectangle<int> area, HeldEdges held)
{
    if (area.isEmpty())
        return window;

    const auto roomX =
        roomAlong (window.getHorizontalRange(), area.getHorizontalRange(), held.left, held.right);
    const auto roomY =
        roomAlong (window.getVerticalRange(), area.getVerticalRange(), held.top, held.bottom);
    auto fitted = window;

    // A window that fits both rooms keeps its size, and its proportions are not touched.
    if (window.getWidth() > roomX.getLength() || window.getHeight() > roomY.getLength())
    {
        const auto content = border.subtractedFrom (window);
        // At least one pixel of content remains where the border alone fills the room.
        const auto roomWidth = juce::jmax (1, roomX.getLength() - border.getLeftAndRight());
        const auto roomHeight = juce::jmax (1, roomY.getLength() - border.getTopAndBottom());
        auto width = juce::jmin (content.getWidth(), roomWidth);
        auto height = juce::jmin (content.getHeight(), roomHeight);

        if (aspectRatio > 0.0)
        {
            // Rounded down both ways, so that a constrainer rounding to the ratio stays inside.
            width = juce::jmin (width, (int) std::floor (roomHeight * aspectRatio));
            // The height follows from the width alone. Content of 1000 by 500 at ratio 2 in a room
            // of 600 by 400 gets width 600, the smaller of 600 and 800, and then height 300.
            height = (int) std::floor (width / aspectRatio);
        }

        fitted.setSize (width + border.getLeftAndRight(), height + border.getTopAndBottom());
    }

    // setSize keeps the top left corner, so a held right or bottom edge has to be put back: with
    // the right edge at 900 and a new width of 600, x becomes 300.
    if (held.right && ! held.left)
        fitted.setX (roomX.getEnd() - fitted.getWidth());
    if (held.bottom && ! held.top)
        fitted.setY (roomY.getEnd() - fitted.getHeight());

    return movedInto (fitted, area);
}

std::vector<DisplayArea> currentDisplayAreas()
{
    std::vector<DisplayArea> areas;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back ({ display.totalArea, display.userArea, display.isMain });

    return areas;
}

} // namespace zr5
