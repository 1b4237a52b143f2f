/*
 * Pins down the plain functions behind the strip's sliders, without building a component. They
 * work in three stages: a value or mouse position snaps to a step, a slider position from 0 to 1
 * becomes a stored setting, and a setting becomes the readout text. Expected numbers are compared
 * exactly.
 */
#include "editor/arp/ArpStripMapping.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{

using namespace ArpStripMapping;

TEST (ArpStripMapping, StepsSnapAsTheSliderIsDrawn)
{
    struct Case
    {
        int steps, width, height;
        // The narrow rows vary value and leave position at 0; the wide rows do the reverse, with
        // position in pixels from the slider's left edge.
        double value, position, expected;
    };
    // Squares are parted by gaps of their own width, so 3 steps take 5 widths and 10 steps take
    // 19. At 200 x 10 the row is 50 px wide and centred, which puts its start at (200 - 50) / 2 =
    // 75.
    const Case table[] = {
        // Too narrow for squares of its height (51 / 5 = 10 <= 10): the nearest step, ties down.
        { 3, 51, 10, 0.5, 0.0, 0.0 },
        { 3, 51, 10, 0.51, 0.0, 1.0 },
        { 3, 51, 10, 1.5, 0.0, 1.0 },
        { 3, 51, 10, 1.9, 0.0, 2.0 },
        { 10, 103, 10, 4.4, 0.0, 4.0 },
        { 10, 103, 10, 8.6, 0.0, 9.0 },
        // 200 x 10 with 3 steps: squares from 75 to 125 (steps at 75, 95, 115).
        { 3, 200, 10, 0.0, 20.0, 0.0 },
        { 3, 200, 10, 0.0, 75.0, 0.0 },
        { 3, 200, 10, 0.0, 80.0, 0.0 },
        { 3, 200, 10, 0.0, 90.0, 0.0 }, // the first boundary, mid-gap
        { 3, 200, 10, 0.0, 91.0, 1.0 },
        { 3, 200, 10, 0.0, 110.0, 1.0 },
        { 3, 200, 10, 0.0, 111.0, 2.0 },
        { 3, 200, 10, 0.0, 125.0, 2.0 },
        { 3, 200, 10, 0.0, 190.0, 2.0 },
    };
    for (const auto& c : table)
        EXPECT_EQ (snapStep (c.value, c.steps, c.width, c.height, c.position), c.expected)
            << c.steps << " steps " << c.width << "x" << c.height << " value " << c.value << " at "
            << c.position;
}

TEST (ArpStripMapping, SliderPositionsBecomeSettings)
{
    EXPECT_EQ (patternFor (0.0), 0.0f);
    EXPECT_EQ (patternFor (0.5), 1.0f);
    EXPECT_EQ (patternFor (1.0), 2.0f);
    EXPECT_EQ (rangeFor (0.5), 1.0f);
    // Speed has no steps; a value above 1 is held at 1.
    EXPECT_EQ (speedFor (1.7), 1.0f);
    // Ten divisions are numbered 0 to 9, so the position is scaled by 9.
    EXPECT_EQ (speedSyncFor (4.0 / 9.0), 4.0f);
    EXPECT_EQ (speedSyncFor (1.0), 9.0f);
}

TEST (ArpStripMapping, ReadoutTexts)
{
    EXPECT_EQ (onOffReadout (true), "ARP: ON");
    EXPECT_EQ (onOffReadout (false), "ARP: OFF");
    EXPECT_EQ (syncReadout (true), "ARP SYNC: ON");
    EXPECT_EQ (syncReadout (false), "ARP SYNC: OFF");
    const char* motions[] { "MOTION: UP", "MOTION: DOWN", "MOTION: UP/DOWN" };
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_EQ (patternReadout ((float) v), motions[v]);
        EXPECT_EQ (rangeReadout ((float) v), "OCTAVES: " + juce::String (v + 1));
    }
    // The display runs to 99 so that two digits suffice: 0.05 x 99 = 4.95 rounds to 05.
    EXPECT_EQ (speedReadout (0.05), "SPEED: 05");
    EXPECT_EQ (speedReadout (0.0), "SPEED: 00");
    EXPECT_EQ (speedReadout (0.5), "SPEED: 50") << "49.5 goes up";
    const char* divisions[] { "1/4d", "1/4",   "1/4t", "1/8d", "1/8",
                              "1/8t", "1/16d", "1/16", "1/32", "1/64" };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (speedSyncReadout ((float) i), juce::String ("SPEED: ") + divisions[i]);
    EXPECT_EQ (speedSyncReadout (42.0f), "SPEED: 1/64") << "out of range values are clipped";
}

} // namespace
} // namespace zr5
