#include "standalone/WindowPlacement.h"

namespace zr5
{

namespace
{
const DisplayArea* displayOverlappingMost (juce::Rectangle<int> rect,
                                           const std::vector<DisplayArea>& displays)
{
    // Ties go to the later display, as the framework's own display lookup does.
    int maxArea = -1;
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

const DisplayArea* mainDisplay (const std::vector<DisplayArea>& displays)
{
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
        if (const auto* display =
                displayOverlappingMost ({ storedX, storedY, width, height }, displays))
        {
            const auto limits = display->userArea;
            const auto x = juce::jlimit (
                limits.getX(), juce::jmax (limits.getX(), limits.getRight() - width), storedX);
            const auto y = juce::jlimit (
                limits.getY(), juce::jmax (limits.getY(), limits.getBottom() - height), storedY);
            return { x, y, width, height };
        }

        return { storedX, storedY, width, height };
    }

    if (const auto* display = mainDisplay (displays))
    {
        const auto area = display->userArea;
        return { area.getCentreX() - width / 2, area.getCentreY() - height / 2, width, height };
    }

    return { 0, 0, width, height };
}

std::vector<DisplayArea> currentDisplayAreas()
{
    std::vector<DisplayArea> areas;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back ({ display.totalArea, display.userArea, display.isMain });

    return areas;
}

} // namespace zr5
