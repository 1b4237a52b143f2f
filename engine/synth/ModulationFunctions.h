#pragma once

#include "engine/dsp/RampFill.h"
#include "engine/synth/EngineParameters.h"
#include "engine/synth/ModulationBuffers.h"

#include <cmath>

namespace zr5::modulation
{

/** The small functions the modulation streams' loops and passes share. */
using Mod = ModulationBuffers;
using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

inline float load (EngineParameters::Value value) noexcept
{
    return value->load (std::memory_order_relaxed);
}

/** FM depth 0..1: the distance of "FM" from its centre, doubled. */
inline float fmDepthFor (float fm) noexcept
{
    const double x = (double) fm;
    return (float) (x <= 0.5 ? (0.5 - x) * 2.0 : (x - 0.5) * 2.0);
}

inline float powerOfTwo (double exponent) noexcept
{
    return (float) std::exp2 (exponent);
}

// 1.16 is the single-precision constant; one unit of LFO moves the cutoff by 1.16^12.
inline float cutoffPower (double exponent) noexcept
{
    return (float) std::pow ((double) 1.16f, exponent);
}

/** The cutoff factor of the LFO's filter ramp. */
inline float lfoCutoff (float l) noexcept
{
    return cutoffPower ((double) l * 16.0 * 0.75);
}

/** Oscillator 1's frequency factor of the LFO's pitch ramp. */
inline float lfoPitch (float o) noexcept
{
    return cutoffPower ((double) o * 0.25);
}

/** The share of the resonance that leaves the filter's output. */
inline float resonanceCurve (float r) noexcept
{
    return (float) std::pow ((double) r, 1.2);
}

inline float selfOscTargetFor (float resonance) noexcept
{
    return resonance >= 0.95f ? 1.0f : 0.0f;
}

/** Whether a ramp rests through a block that sets it to these targets sample by sample (null:
    every target 0): it is not smoothing and each target equals the one it has, so no setting
    is a step.
*/
inline bool restsThrough (const Ramp& ramp, const float* targets, int numSamples) noexcept
{
    if (ramp.isSmoothing())
        return false;

    const float target = ramp.getTargetValue();
    if (targets == nullptr)
        return target == 0.0f;

    for (int i = 0; i < numSamples; ++i)
        if (! (targets[i] == target))
            return false;

    return true;
}

} // namespace zr5::modulation
