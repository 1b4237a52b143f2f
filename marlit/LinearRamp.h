#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace marlit
{

/** The per-sample linear ramp every smoothed value of the effect chain uses.

    reset (steps) sets the length and lands on the target; setTargetValue starts a ramp of that many
    steps from the current value (a length of 0 jumps); each getNextValue moves one step and ends
    exactly on the target.
*/
using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/** Steps of a ramp of the given length: floor (seconds x sample rate). */
inline int rampSteps (double seconds, double sampleRate) noexcept
{
    return (int) std::floor (seconds * sampleRate);
}

} // namespace marlit
