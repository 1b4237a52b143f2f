/*
 * Formats the popups' readouts and converts chaos amounts to and from slider positions through one
 * shared range, which keeps the two directions inverse.
 */
#include "editor/popups/PopupMappings.h"

#include "editor/ReadoutFormat.h"

#include <cmath>

namespace zr5::PopupMappings
{

namespace
{
const juce::NormalisableRange<float>& chaosRange()
{
    // The skew below 1 gives small amounts more travel: position 0.5 yields about 0.227, not
    // 0.325. The zero interval means no snapping.
    static const juce::NormalisableRange<float> range (0.0f, 0.65f, 0.0f, 0.66f, false);
    return range;
}
} // namespace

juce::String fadeReadout (double proportion)
{
    return "FADE SPEED: " + ReadoutFormat::twoDigit (proportion);
}

juce::String chaosReadout (double proportion)
{
    return "CHAOS: " + ReadoutFormat::twoDigit (proportion);
}

float chaosAmountFor (double proportion)
{
    return chaosRange().convertFrom0to1 ((float) juce::jlimit (0.0, 1.0, proportion));
}

double chaosProportionFor (float amount)
{
    return chaosRange().convertTo0to1 (juce::jlimit (0.0f, 0.65f, amount));
}

} // namespace zr5::PopupMappings
