/*
 * Turns slider movement into arpeggiator numbers and text: snapStep settles a drag on a step, the
 * For functions scale a proportion of 0 to 1 into a setting, and the readout functions turn a
 * value into words. The For functions do not round, so a stepped setting can be fractional until
 * stepOf rounds it to pick a name.
 */
#include "editor/arp/ArpStripMapping.h"

#include "editor/ReadoutFormat.h"

#include <cmath>

namespace zr5::ArpStripMapping
{

double snapStep (double value, int numSteps, int width, int height, double positionOfValue)
{
    const auto steps = juce::jmax (numSteps, 2);
    const auto cells = 2 * steps - 1;

    if (height >= width / cells)
    {
        const auto lower = std::floor (value);
        return (lower + 1.0 - value) >= (value - lower) ? lower : lower + 1.0;
    }

    // Squares and gaps of equal width alternate, 2 * steps - 1 cells in all. With 3 steps in 100 x
    // 10 pixels the row runs from 25 to 75.
    const auto left = width * 0.5 - cells * height * 0.5;
    const auto right = left + cells * height;
    if (positionOfValue <= left)
        return 0.0;
    if (positionOfValue >= right)
        return steps - 1;

    // The limit lies in the middle of the gap after square i: 40 and 60 in that example, so
    // position 40 gives step 0 and 41 gives step 1.
    for (int i = 0; i < steps; ++i)
        if (left + 1.5 * height + 2.0 * height * i >= positionOfValue)
            return i;
    return steps - 1;
}

namespace
{
// Clamping to last keeps the result a valid index for the name tables when the value lies outside
// them.
int stepOf (float value, int last)
{
    return juce::jlimit (0, last, ReadoutFormat::roundHalfAway (value));
}
// The free rate: 0..1 without steps.
const juce::NormalisableRange<float> speedRange { 0.0f, 1.0f };
} // namespace

float patternFor (double proportion)
{
    return (float) (juce::jlimit (0.0, 1.0, proportion) * 2.0);
}

float rangeFor (double proportion)
{
    return (float) (juce::jlimit (0.0, 1.0, proportion) * 2.0);
}

float speedFor (double proportion)
{
    return speedRange.snapToLegalValue ((float) proportion);
}

float speedSyncFor (double proportion)
{
    return (float) (juce::jlimit (0.0, 1.0, proportion) * 9.0);
}

juce::String onOffReadout (bool on)
{
    return juce::String ("ARP: ") + (on ? "ON" : "OFF");
}

juce::String syncReadout (bool on)
{
    return juce::String ("ARP SYNC: ") + (on ? "ON" : "OFF");
}

juce::String patternReadout (float pattern)
{
    static const char* const names[] { "UP", "DOWN", "UP/DOWN" };
    return juce::String ("MOTION: ") + names[stepOf (pattern, 2)];
}

juce::String rangeReadout (float range)
{
    return "OCTAVES: " + juce::String (stepOf (range, 2) + 1);
}

juce::String speedReadout (double proportion)
{
    return "SPEED: " + ReadoutFormat::twoDigit (proportion);
}

juce::String speedSyncReadout (float speedSync)
{
    static const char* const names[] { "1/4d", "1/4",   "1/4t", "1/8d", "1/8",
                                       "1/8t", "1/16d", "1/16", "1/32", "1/64" };
    return juce::String ("SPEED: ") + names[stepOf (speedSync, 9)];
}

} // namespace zr5::ArpStripMapping
