#include "engine/fx/DriveShaper.h"

#include "engine/dsp/TanhViaExp.h"

#include <cmath>

#include <emmintrin.h>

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
    }
    else
    {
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
    }

    filters.clearIfNotFinite();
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

void DriveShaper::runFiltersAlone (Filters& f, const float* samples, int numSamples) noexcept
{
    if (numSamples < 3)
    {
        for (int i = 0; i < numSamples; ++i)
            f.process (samples[i]);
        return;
    }

    // The three low-passes a sample apart in the lanes of one register: at step i the first
    // takes sample i, the second sample i - 1, the third sample i - 2, each lane the scalar
    // step. Filling the lanes and emptying them are the scalar steps themselves.
    // The blocker's states in locals, which no read of the samples can be taken to see.
    float blockerInput = f.blockerInput, blockerOutput = f.blockerOutput;
    const auto blockerStep = [&blockerInput, &blockerOutput] (float lowPass3) noexcept
    { Filters::blockStep (blockerInput, blockerOutput, lowPass3); };

    const float first = OnePoleLowPass::step (f.lowPass1, samples[0]);
    OnePoleLowPass::step (f.lowPass2, first);
    OnePoleLowPass::step (f.lowPass1, samples[1]);

    __m128 states = _mm_setr_ps (f.lowPass1, f.lowPass2, f.lowPass3, 0.0f);
    for (int i = 2; i < numSamples; ++i)
    {
        const __m128 inputs =
            _mm_or_ps (_mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (states), 4)),
                       _mm_load_ss (samples + i));
        OnePoleLowPass::step (states, inputs);
        blockerStep (_mm_cvtss_f32 (_mm_movehl_ps (states, states)));
    }

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, states);
    f.lowPass1 = lanes[0];
    f.lowPass2 = lanes[1];
    f.lowPass3 = lanes[2];
    blockerStep (OnePoleLowPass::step (f.lowPass3, f.lowPass2));
    OnePoleLowPass::step (f.lowPass2, f.lowPass1);
    blockerStep (OnePoleLowPass::step (f.lowPass3, f.lowPass2));
    f.blockerInput = blockerInput;
    f.blockerOutput = blockerOutput;
}

void DriveShaper::processAtRest (float* samples, int numSamples) noexcept
{
    // Resting ramps give their targets at every step, and the curves' norms depend on the drive
    // alone; the filters run in a local copy, which the samples' stores cannot be taken to move.
    auto f = filters;
    const float m = modeRamp.getTargetValue();
    const float d = driveRamp.getTargetValue();

    if (d == 1.0f)
        runFiltersAlone (f, samples, numSamples);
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
