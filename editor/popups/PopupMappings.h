#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** What the LFO fade and chaos popups show and store, from their slider's position p (0..1). */
namespace PopupMappings
{
/** "FADE SPEED: nn" */
juce::String fadeReadout (double proportion);

/** "CHAOS: nn": the slider position, not the stored amount (CHAOS: 99 stands for 0.65). */
juce::String chaosReadout (double proportion);

/** The chaos amount a position stores: 0.65 x p^(1 / 0.66), 0 .. 0.65. */
float chaosAmountFor (double proportion);

/** The position that maps back to a chaos amount (amounts outside 0..0.65 are clipped). */
double chaosProportionFor (float amount);
} // namespace PopupMappings

} // namespace zr5
