#include "engine/fx/DriveShaper.h"

#include "engine/dsp/TanhViaExp.h"

#include <cmath>

namespace zr5
{

void DriveShaper::prepare (double sampleRate) noexcept
{
    driveRamp.reset ((int) std::floor (0.1 * sampleRate));
    driveRamp.setTargetValue (1.0f);
    modeRamp.reset ((int) std::floor (0.1 * sampleRate));
}

bool DriveShaper::process (juce::dsp::AudioBlock<float> block, float modeTarget,
                           bool silentInput) noexcept
{
    auto* samples = block.getChannelPointer (0);
    const auto n = (int) block.getNumSamples();

    modeRamp.setTargetValue (modeTarget);
    driveRamp.getNextValue();

    // Silence into filters at rest, with both ramps at rest: every sample would stay as it is
    // and every state at 0.
    driveRamp.setTargetValue (driveValue->load (std::memory_order_relaxed));
    if (! modeRamp.isSmoothing() && ! driveRamp.isSmoothing() && filters.isAtRest()
        && (silentInput
            || juce::FloatVectorOperations::findMinAndMax (samples, n) == juce::Range<float>()))
        return true;

    if (! modeRamp.isSmoothing() && ! driveRamp.isSmoothing())
    {
        processAtRest (samples, n);
        return false;
    }

    for (int i = 0; i < n; ++i)
    {
        driveRamp.setTargetValue (driveValue->load (std::memory_order_relaxed));
        const float m = modeRamp.getNextValue();
        const float d = driveRamp.getNextValue();
        const float shaped = filters.process (samples[i]);

        // At drive 1 the shaped copy is weighted by 0: only the filter states move on.
        if (d == 1.0f)
            continue;

        samples[i] = shape (samples[i], shaped, d, m, std::tanh (3.6 * (double) d),
                            std::tanh (0.085 * (double) d));
    }
    return false;
}

float DriveShaper::shape (float x, float shaped, float d, float m, double hardNorm,
                          double softNorm) noexcept
{
    const double v = (double) (shaped * d);
    const double hard = tanhViaExp (3.6 * v) * 0.94 / hardNorm;
    const double soft = v >= 0.0 ? tanhViaExp (0.085 * v) * 0.94 / softNorm : hard;

    const auto a = (float) hard;
    const auto b = (float) soft;
    const double added = ((double) d - 1.0) * 0.01 * (0.8 * a * (1.0 - m) + b * m);
    return (float) (x + added);
}

void DriveShaper::processAtRest (float* samples, int numSamples) noexcept
{
    // Resting ramps give their targets at every step, and the curves' norms depend on the drive
    // alone; the filters run in a local copy, which the samples' stores cannot be taken to move.
    auto f = filters;
    const float m = modeRamp.getTargetValue();
    const float d = driveRamp.getTargetValue();

    if (d == 1.0f)
    {
        for (int i = 0; i < numSamples; ++i)
            f.process (samples[i]);
    }
    else
    {
        const double hardNorm = std::tanh (3.6 * (double) d);
        const double softNorm = std::tanh (0.085 * (double) d);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = shape (samples[i], f.process (samples[i]), d, m, hardNorm, softNorm);
    }

    filters = f;
}

} // namespace zr5
