// Where the standalone window opens from its stored position, and how it is kept inside the
// display's user area.

#include "standalone/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace zr5;

namespace
{

// The expected rectangle includes the size, so a case also fails if placing the window resizes it.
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
    // Centring uses the user area: 1920 / 2 is 960 and 40 + 1040 / 2 is 560, which puts the corner
    // at 541, 380. One coordinate without the other counts as nothing stored. On the second
    // display 3000 + 838 passes the right edge at 3200, so x becomes 2362.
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
    // Pulling the right edge in would put x at 800 - 1000 = -200; the left edge takes precedence,
    // so x is 0, and likewise y.
    EXPECT_EQ (placeWindow (300, 300, 1000, 700, small), juce::Rectangle<int> (0, 0, 1000, 700));
    // A centred window keeps its negative corner: (800 - 1000) / 2 is -100 and (600 - 700) / 2 is
    // -50.
    EXPECT_EQ (placeWindow (unsetWindowPosition, unsetWindowPosition, 1000, 700, small),
               juce::Rectangle<int> (-100, -50, 1000, 700));
}

TEST (WindowPlacement, AWindowTooLargeForItsRoomShrinksInProportionAndMovesInside)
{
    // The main display's user area; a title bar of 30 and a frame of 4 around the content.
    const juce::Rectangle<int> area (0, 40, 1920, 1040);
    const juce::BorderSize<int> border (30, 4, 4, 4);
    // Width to height of the content, without the frame. The frame adds 8 to the width and 34 to
    // the height, so 2174 x 836 makes a window of 2182 x 870.
    const auto ratio = 2174.0 / 836.0;
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* name;
        R window;
        double aspectRatio;
        HeldEdges held;
        R expected;
    };
    // Sizes round down. At 1920 wide the content has 1912, which gives 735 in height and 769 with
    // the frame. From y 700 there are 380 pixels left: 346 of content allow a width of 899, and
    // the height worked out again from that is 345, so the window is 907 x 379. Grown to the left,
    // the right edge stays at 1200 while x moves to 0.
    const Case cases[] = {
        { "fits", { 100, 100, 1314, 536 }, ratio, {}, { 100, 100, 1314, 536 } },
        { "largest size on a narrower screen",
          { 0, 40, 2182, 870 },
          ratio,
          {},
          { 0, 40, 1920, 769 } },
        { "grown to the right from x 306",
          { 306, 100, 2182, 870 },
          ratio,
          { true, true },
          { 306, 100, 1614, 651 } },
        { "grown to the left past the edge",
          { -300, 100, 1500, 600 },
          ratio,
          { false, true, true, false },
          { 0, 100, 1200, 492 } },
        { "grown down past the bottom",
          { 100, 700, 1314, 600 },
          ratio,
          { true, true },
          { 100, 700, 907, 379 } },
        { "without proportions each side shrinks alone",
          { 0, 40, 2500, 1200 },
          0.0,
          {},
          { 0, 40, 1920, 1040 } },
        { "a place off the display, size kept",
          { 2600, 900, 1314, 536 },
          ratio,
          {},
          { 606, 544, 1314, 536 } },
    };

    for (const auto& c : cases)
    {
        const auto fitted = fitWindowIntoArea (c.window, border, c.aspectRatio, area, c.held);
        EXPECT_EQ (fitted, c.expected) << c.name;
        // Checked apart from the expected values, so a wrong number in the table cannot hide a
        // window that leaves the area.
        EXPECT_TRUE (area.contains (fitted)) << c.name;
    }

    // An empty area stands for no display: the window comes back unchanged instead of shrinking to
    // nothing.
    EXPECT_EQ (fitWindowIntoArea ({ 0, 0, 5000, 5000 }, border, ratio, {}), R (0, 0, 5000, 5000))
        << "no display";
}

} // namespace
