#include "engine/synth/VoiceFilter.h"

#include "engine/dsp/SineTable.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace zr5
{

namespace
{
constexpr float singlePi = 3.1415927f;
}

namespace
{
/** True when every cutoff[i] equals restingCutoff and every resonance[i] restingResonance (a
    value that is no number differs). */
bool resting (const float* cutoff, const float* resonance, float restingCutoff,
              float restingResonance, int numSamples) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128 c = _mm_set1_ps (restingCutoff), r = _mm_set1_ps (restingResonance);
    for (; i + 4 <= numSamples; i += 4)
        if (_mm_movemask_ps (_mm_or_ps (_mm_cmpneq_ps (_mm_loadu_ps (cutoff + i), c),
                                        _mm_cmpneq_ps (_mm_loadu_ps (resonance + i), r)))
            != 0)
            return false;
#endif
    for (; i < numSamples; ++i)
        if (cutoff[i] != restingCutoff || resonance[i] != restingResonance)
            return false;

    return true;
}
} // namespace

void VoiceFilter::prepare (float newSampleRate) noexcept
{
    filterSampleRate = newSampleRate;
    dcBlocker.lastInput = dcBlocker.lastOutput = 0.0f;
    outputSmoother.reset();
    lastCoefficientCutoff = -1.0f;
}

VoiceFilter::Coefficients VoiceFilter::coefficientsFor (float cutoff, float resonance,
                                                        float rate) noexcept
{
    const double k = std::tan ((double) singlePi * (double) cutoff / (double) rate);
    const double d = juce::jmax (2.0 * (1.0 - (double) resonance), 0.001);
    const double kk = k * k;
    const double n = 1.0 + d * k + kk;
    const double b0 = kk / n;
    return { b0, 2.0 * b0, 2.0 * (kk - 1.0) / n, (1.0 - d * k + kk) / n,
             cutoff * (float) sineTableSize / rate };
}

void VoiceFilter::ensureSize (int numSamples)
{
    if (numSamples <= size)
        return;

    size = numSamples;
    coefficients.realloc (4 * (size_t) numSamples);
    for (auto* row : { &toneSteps, &firstStage, &secondStage })
        row->realloc ((size_t) numSamples);
}

void VoiceFilter::renderFirstStage (const float* cutoff, const float* resonance,
                                    const float* source, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    renderCoefficients (cutoff, resonance, numSamples);

    runFirstStageRows (source, numSamples);
}

void VoiceFilter::runFirstStageRows (const float* source, int numSamples) noexcept
{
    // The first stage is linear and its own: its state stays in registers.
    if (rowStride == 0)
        runFirstStage<0> (source, numSamples);
    else
        runFirstStage<4> (source, numSamples);
}

void VoiceFilter::renderCoefficients (const float* cutoff, const float* resonance,
                                      int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    ensureSize (numSamples);
    double* c = coefficients.get();
    float* steps = toneSteps.get();

    // The coefficients, computed again only when cutoff or resonance moved; the tan calls do not
    // wait for the filter. A block where neither moves keeps one row for all its samples.
    auto now = current;
    float lastCutoff = lastCoefficientCutoff, lastResonance = lastCoefficientResonance;
    const float rate = filterSampleRate;
    rowStride = resting (cutoff, resonance, lastCutoff, lastResonance, numSamples) ? 0 : 1;

    for (int i = 0; i < (rowStride == 0 ? 1 : numSamples); ++i)
    {
        const float fc = cutoff[i], res = resonance[i];
        if (fc != lastCutoff || res != lastResonance)
        {
            lastCutoff = fc;
            lastResonance = res;

            now = coefficientsFor (fc, res, rate);
        }

        c[4 * i] = now.b0;
        c[4 * i + 1] = now.b1;
        c[4 * i + 2] = now.a1;
        c[4 * i + 3] = now.a2;
        steps[i] = now.toneStep;
    }

    current = now;
    lastCoefficientCutoff = lastCutoff;
    lastCoefficientResonance = lastResonance;
}

void VoiceFilter::copyCoefficientsFrom (const VoiceFilter& other, int numSamples) noexcept
{
    jassert (other.filterSampleRate == filterSampleRate && numSamples <= other.size);
    if (numSamples <= 0)
        return;

    ensureSize (numSamples);
    rowStride = other.rowStride;
    const int rows = rowStride == 0 ? 1 : numSamples;
    std::copy (other.coefficients.get(), other.coefficients.get() + 4 * rows, coefficients.get());
    std::copy (other.toneSteps.get(), other.toneSteps.get() + rows, toneSteps.get());
    current = other.current;
    lastCoefficientCutoff = other.lastCoefficientCutoff;
    lastCoefficientResonance = other.lastCoefficientResonance;
}

template <int stride>
void VoiceFilter::runFirstStage (const float* source, int numSamples) noexcept
{
    const double* c = coefficients.get();
    float* out = firstStage.get();
    double z1 = stage1z1, z2 = stage1z2;

    for (int i = 0; i < numSamples; ++i)
    {
        const double* ci = c + stride * i;
        const double x1 = (double) source[i];
        const double y1 = ci[0] * x1 + z1;
        z1 = ci[1] * x1 + z2 - ci[2] * y1;
        z2 = ci[0] * x1 - ci[3] * y1;
        out[i] = (float) y1;
    }

    stage1z1 = z1;
    stage1z2 = z2;
}

void VoiceFilter::renderOutput (const float* filterLevel, const float* toneLevel,
                                const float* amplitude, float* out, int numSamples) noexcept
{
    const float* steps = toneSteps.get();
    const float* filtered = secondStage.get();
    float phase = sinePhase, lastInput = dcBlocker.lastInput, lastOutput = dcBlocker.lastOutput;
    auto smoother = outputSmoother;

    for (int i = 0; i < numSamples; ++i)
    {
        // The tone at the cutoff frequency.
        const float readPosition = phase;
        phase = wrapTonePhase (phase + steps[rowStride * i]);
        const float tone = sineTable[(size_t) (int) readPosition];

        // Output level, DC blocker, smoother.
        const float level = (filtered[i] * filterLevel[i] + tone * toneLevel[i]) * amplitude[i];
        const float blocked = level - lastInput + 0.995f * lastOutput;
        lastInput = level;
        lastOutput = blocked;
        out[i] = smoother.process (blocked);
    }

    sinePhase = phase;
    dcBlocker.lastInput = lastInput;
    dcBlocker.lastOutput = lastOutput;
    outputSmoother = smoother;
}

bool VoiceFilter::isFinite() const noexcept
{
    return std::isfinite (stage1z1) && std::isfinite (stage1z2) && std::isfinite (stage2z1)
        && std::isfinite (stage2z2) && std::isfinite (dcBlocker.lastInput)
        && std::isfinite (dcBlocker.lastOutput) && std::isfinite (outputSmoother.getState())
        && std::isfinite (sinePhase);
}

void VoiceFilter::clearState() noexcept
{
    stage1z1 = stage1z2 = stage2z1 = stage2z2 = 0.0;
    dcBlocker.lastInput = dcBlocker.lastOutput = 0.0f;
    outputSmoother.reset();
    sinePhase = 0.0f;
    lastCoefficientCutoff = -1.0f;
}

} // namespace zr5
