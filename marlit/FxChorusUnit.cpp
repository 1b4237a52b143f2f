#include "marlit/FxChorusUnit.h"

#include "engine/dsp/FiniteState.h"
#include "engine/dsp/RampFill.h"
#include "engine/dsp/RowScan.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace marlit
{

namespace
{
constexpr float voiceGain = 1.8f * 0.22f;

} // namespace

FxChorusUnit::FxChorusUnit (float sampleRate)
    : lines { { { sampleRate, 1, 0.5f, 7.0f },
                { sampleRate, 0, 0.5f, 7.0f },
                { sampleRate, 0, 0.83f, 7.0f },
                { sampleRate, 1, 0.83f, 7.0f } } }
{
    depthRamp.reset (rampSteps (0.12, sampleRate));
    depthRamp.setCurrentAndTargetValue (0.0f);
}

void FxChorusUnit::setLfoSteps (float firstPair, float secondPair) noexcept
{
    lines[0].setLfoStep (firstPair);
    lines[1].setLfoStep (firstPair);
    lines[2].setLfoStep (secondPair);
    lines[3].setLfoStep (secondPair);
}

void FxChorusUnit::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    if (numChannels != 1 && numChannels != 2)
        return;

    const float target = depth.load (std::memory_order_relaxed);
    if (target != depthRamp.getTargetValue())
        depthRamp.setTargetValue (target);

    resting = false;
    if (! (depthRamp.getNextValue() > 0.0f))
        return;

    const int n = buffer.getNumSamples();
    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels == 2 ? buffer.getWritePointer (1) : left;

    const bool quietIn = zr5::allBelow (left, restLevel, n)
        && (right == left || zr5::allBelow (right, restLevel, n));
    if (restsWhenQuiet && quietIn && canRest())
    {
        rest (n);
        return;
    }

    // The four lines run side by side over a stretch of the block (lines 1 and 3 on the left
    // input, 2 and 4 on the right), then their filters and the sums sample by sample, the left
    // and the right voice's side by side in one register.
    constexpr int stretch = 64;
    alignas (16) float lineOutputs[4 * stretch];

    alignas (16) float depths[2 * stretch];
    auto filters = zr5::ChorusVoiceFilters::load (lineBlockers, outputBlockers, lowPassStates);
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    __m128 peaks = _mm_setzero_ps();

    for (int start = 0; start < n; start += stretch)
    {
        const int length = std::min (stretch, n - start);
        float* const l = left + start;
        float* const r = right + start;
        const float* const inputs[4] { l, r, l, r };
        zr5::ChorusDelay::processFour (lines, inputs, lineOutputs, length);

        // The depth steps twice a frame, once for each voice's addition.
        zr5::fillFromRamp (depthRamp, depths, 2 * length);

        for (int i = 0; i < length; ++i)
        {
            const __m128 voices = filters.process (_mm_load_ps (lineOutputs + 4 * i));
            peaks = _mm_max_ps (peaks, _mm_and_ps (voices, magnitude));

            // On one channel both voices land on it, the right on top of the left.
            float& other = numChannels == 2 ? r[i] : l[i];
            l[i] += _mm_cvtss_f32 (voices) * voiceGain * depths[2 * i];
            other += _mm_cvtss_f32 (_mm_shuffle_ps (voices, voices, _MM_SHUFFLE (1, 1, 1, 1)))
                * voiceGain * depths[2 * i + 1];
        }
    }

    filters.store (lineBlockers, outputBlockers, lowPassStates);
    alignas (16) float peakLanes[4];
    _mm_store_ps (peakLanes, peaks);
    const float voicePeak = std::max (peakLanes[0], peakLanes[1]);

    if (numChannels == 2)
        widen (left, right, n, depthRamp.getNextValue(), 1.5f);

    const bool quiet = quietIn && voicePeak < restLevel;
    quietSamples = quiet ? std::min (lines[0].getSize() + 1, quietSamples + n) : 0;
    clearIfNotFinite (left, right, n);
}

void FxChorusUnit::clearIfNotFinite (const float* left, const float* right, int numSamples) noexcept
{
    // Every sample written into the rings is in the block's output too (dry plus voices).
    zr5::ChorusDelay::Chain chain { lines, lineBlockers, outputBlockers };
    if (zr5::allFiniteIn (left, (size_t) numSamples)
        && zr5::allFiniteIn (right, (size_t) numSamples) && chain.hasFiniteStates()
        && zr5::allFiniteIn (lowPassStates.data(), lowPassStates.size()))
        return;

    chain.clearSignals();
    lowPassStates = {};
    quietSamples = 0;
}

bool FxChorusUnit::canRest() const noexcept
{
    // A depth ramp at rest stays where it is however many steps the block would have taken.
    return quietSamples > lines[0].getSize() && ! depthRamp.isSmoothing();
}

void FxChorusUnit::rest (int numSamples) noexcept
{
    if (! resting)
    {
        // Quiet filters for longer than a ring hold nothing a listener could hear.
        const auto clear = [] (auto& blockers)
        {
            for (auto& blocker : blockers)
                blocker.previousInput = blocker.previousOutput = 0.0f;
        };
        clear (lineBlockers);
        clear (outputBlockers);
        lowPassStates = {};
    }

    zr5::ChorusDelay::skipSilentSamples (lines, numSamples);
    resting = true;
}

void FxChorusUnit::widen (float* left, float* right, int numSamples, float width,
                          float sideFactor) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float side = (left[i] - right[i]) * 0.5f * sideFactor;
        const float mid = (left[i] + right[i]) * 0.5f;
        left[i] = (mid + side) * width + (1.0f - width) * left[i];
        right[i] = (mid - side) * width + (1.0f - width) * right[i];
    }
}

} // namespace marlit
