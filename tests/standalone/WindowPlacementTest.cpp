// Where the standalone window opens from its stored position.

#include "standalone/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace zr5;

namespace
{

struct PlacementCase
{
    const char* name;
    int storedX, storedY;
    juce::Rectangle<int> expected;
};

// Main display 1920 x 1080 with a 40-pixel panel at the top; a second one to its right.
const std::vector<DisplayArea> twoDisplays {
    { { 0, 0, 1920, 1080 }, { 0, 40, 1920, 1040 }, true },
    { { 1920, 0, 1280, 1024 }, { 1920, 0, 1280, 1024 }, false },
};

TEST (WindowPlacement, StoredPositionsAreKeptInViewAndMissingOnesCentre)
{
    constexpr int w = 838, h = 360;
    const PlacementCase cases[] = {
        { "nothing stored",
          unsetWindowPosition,
          unsetWindowPosition,
          { 960 - w / 2, 560 - h / 2, w, h } },
        { "only x stored", 100, unsetWindowPosition, { 960 - w / 2, 560 - h / 2, w, h } },
        { "only y stored", unsetWindowPosition, 100, { 960 - w / 2, 560 - h / 2, w, h } },
        { "on the main display", 100, 200, { 100, 200, w, h } },
        { "under the top panel", 100, 10, { 100, 40, w, h } },
        { "on the second display", 2000, 100, { 2000, 100, w, h } },
        { "hanging off the second display", 3000, 900, { 3200 - w, 1024 - h, w, h } },
        // Overlapping no display, the window comes back on the last one.
        { "left of every display", -5000, 300, { 1920, 300, w, h } },
        { "below every display", 500, 4000, { 1920, 1024 - h, w, h } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (placeWindow (c.storedX, c.storedY, w, h, twoDisplays), c.expected) << c.name;
}

TEST (WindowPlacement, AWindowLargerThanTheDisplayKeepsItsTopLeftInView)
{
    const std::vector<DisplayArea> small { { { 0, 0, 800, 600 }, { 0, 0, 800, 600 }, true } };
    EXPECT_EQ (placeWindow (300, 300, 1000, 700, small), juce::Rectangle<int> (0, 0, 1000, 700));
    EXPECT_EQ (placeWindow (unsetWindowPosition, unsetWindowPosition, 1000, 700, small),
               juce::Rectangle<int> (-100, -50, 1000, 700));
}

} // namespace
