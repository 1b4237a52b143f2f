#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zr5
{

/** numSamples of a ramp's getNextValue(): step by step while it smooths, then its target. */
inline void fillFromRamp (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp,
                          float* out, int numSamples) noexcept
{
    int i = 0;
    for (; i < numSamples && ramp.isSmoothing(); ++i)
        out[i] = ramp.getNextValue();

    if (i < numSamples)
        juce::FloatVectorOperations::fill (out + i, ramp.getTargetValue(), numSamples - i);
}

} // namespace zr5
