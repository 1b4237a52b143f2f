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

void DriveShaper::process (juce::dsp::AudioBlock<float> block, float modeTarget) noexcept
{
    auto* samples = block.getChannelPointer (0);
    const auto n = (int) block.getNumSamples();

    modeRamp.setTargetValue (modeTarget);
    driveRamp.getNextValue();

    // Silence into filters at rest, with both ramps at rest: every sample would stay as it is
    // and every state at 0.
    driveRamp.setTargetValue (driveValue->load (std::memory_order_relaxed));
    if (! modeRamp.isSmoothing() && ! driveRamp.isSmoothing() && isAtRest()
        && juce::FloatVectorOperations::findMinAndMax (samples, n) == juce::Range<float>())
        return;

    for (int i = 0; i < n; ++i)
    {
        driveRamp.setTargetValue (driveValue->load (std::memory_order_relaxed));
        const float m = modeRamp.getNextValue();
        const float d = driveRamp.getNextValue();
        const float x = samples[i];

        lowPass1 = 0.39483434f * x + 0.60516566f * lowPass1;
        lowPass2 = 0.39483434f * lowPass1 + 0.60516566f * lowPass2;
        lowPass3 = 0.39483434f * lowPass2 + 0.60516566f * lowPass3;

        blockerOutput = lowPass3 - blockerInput + 0.959f * blockerOutput;
        blockerInput = lowPass3;

        // At drive 1 the shaped copy is weighted by 0: only the filter states move on.
        if (d == 1.0f)
            continue;

        const double v = (double) (blockerOutput * d);
        const double hard = tanhViaExp (3.6 * v) * 0.94 / std::tanh (3.6 * (double) d);
        const double soft =
            v >= 0.0 ? tanhViaExp (0.085 * v) * 0.94 / std::tanh (0.085 * (double) d) : hard;

        const auto a = (float) hard;
        const auto b = (float) soft;
        const double added = ((double) d - 1.0) * 0.01 * (0.8 * a * (1.0 - m) + b * m);
        samples[i] = (float) (x + added);
    }
}

} // namespace zr5
