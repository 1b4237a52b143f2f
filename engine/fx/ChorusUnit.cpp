#include "engine/fx/ChorusUnit.h"

#include "engine/dsp/RandomSeedJump.h"
#include "engine/dsp/RowScan.h"
#include "engine/dsp/WideLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>
#if defined(__GNUC__)
#include <immintrin.h>
#endif

namespace zr5
{

ChorusUnit::ChorusUnit (float sampleRate, juce::int64 seed)
    : delays { { { sampleRate, 1, 0.5f, 7.0f },
                 { sampleRate, 0, 0.5f, 7.0f },
                 { sampleRate, 0, 0.83f, 7.0f },
                 { sampleRate, 1, 0.83f, 7.0f } } }
    , random (seed)
{
    chaosRamp.reset ((int) std::floor (0.08 * sampleRate));
    depthRamp.reset ((int) std::floor (0.12 * sampleRate));
}

void ChorusUnit::setLfoSteps (float firstPair, float secondPair) noexcept
{
    delays[0].setLfoStep (firstPair);
    delays[1].setLfoStep (firstPair);
    delays[2].setLfoStep (secondPair);
    delays[3].setLfoStep (secondPair);
}

bool ChorusUnit::process (juce::AudioBuffer<float>& buffer, bool silentInput) noexcept
{
    if (buffer.getNumChannels() < 2)
        return true;

    depthRamp.setTargetValue (amount.load (std::memory_order_relaxed));
    if (depthRamp.getNextValue() <= 0.0f)
        return true;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const int n = buffer.getNumSamples();

    if (canSkipSilence (left, right, n, silentInput))
    {
        skipSilence (n);
        return true;
    }

    countSilentInputs (left, right, n);

    // The delays run side by side over a stretch of the block, then the filters after them.
    constexpr int stretch = mixStretch;
    alignas (16) float lines[4 * stretch];

    for (int start = 0; start < n; start += stretch)
    {
        const int length = std::min (stretch, n - start);
        float* const l = left + start;
        float* const r = right + start;
        const float* const inputs[4] { l, r, l, r };
        ChorusDelay::processFour (delays, inputs, lines, length);

        if (! depthRamp.isSmoothing())
        {
            mixLinesAtRest (lines, l, r, length);
            continue;
        }

        auto filters = ChorusVoiceFilters::load (lineBlockers, outputBlockers, lowPassStates);
        for (int i = 0; i < length; ++i)
        {
            const __m128 w = filters.process (_mm_load_ps (lines + 4 * i));
            const float wL = _mm_cvtss_f32 (w);
            const float wR = _mm_cvtss_f32 (_mm_shuffle_ps (w, w, _MM_SHUFFLE (1, 1, 1, 1)));

            const double dL = depthRamp.getNextValue();
            l[i] = (float) (l[i] + 0.22 * (1.8 * wL * dL));
            const double dR = depthRamp.getNextValue();
            r[i] = (float) (r[i] + 0.22 * (1.8 * wR * dR));
        }
        filters.store (lineBlockers, outputBlockers, lowPassStates);
    }

    widen (left, right, n, depthRamp.getNextValue(), 1.5f);
    clearIfNotFinite (left, right, n);
    return false;
}

void ChorusUnit::clearIfNotFinite (const float* left, const float* right, int numSamples) noexcept
{
    // Every sample written into the rings is in the block's output too (dry plus wet).
    ChorusDelay::Chain chain { delays, lineBlockers, outputBlockers };
    if (allFiniteIn (left, (size_t) numSamples) && allFiniteIn (right, (size_t) numSamples)
        && chain.hasFiniteStates() && allFinite (lowPassStates[0], lowPassStates[1]))
        return;

    chain.clearSignals();
    lowPassStates = {};
    silentInputs = 0;
}

namespace
{
/** The filters' steps over lines (the four delays' outputs side by side), the low-passes'
    outputs into wets as left-right pairs. */
inline __attribute__ ((always_inline)) void runFilterSteps (ChorusVoiceFilters& states,
                                                            const float* lines, float* wets,
                                                            int numSamples) noexcept
{
    // In a copy of its own, which the stores into wets cannot touch.
    ChorusVoiceFilters f = states;
    for (int i = 0; i < numSamples; ++i)
        _mm_storel_pi (reinterpret_cast<__m64*> (wets + 2 * i),
                       f.process (_mm_load_ps (lines + 4 * i)));
    states = f;
}

void runFilters (ChorusVoiceFilters& f, const float* lines, float* wets, int numSamples) noexcept
{
    runFilterSteps (f, lines, wets, numSamples);
}

#if defined(__GNUC__)
/** runFilters() in the processor's AVX encoding, which spares the SSE2 one its copies. */
__attribute__ ((target ("avx"))) void runFiltersWide (ChorusVoiceFilters& f, const float* lines,
                                                      float* wets, int numSamples) noexcept
{
    runFilterSteps (f, lines, wets, numSamples);
}

/** dry + 0.22 (1.8 wet x depth) in double for both channels, four samples at a time in AVX
    registers of doubles: wets holds the wet parts as left-right pairs. Returns the samples done
    (numSamples / 4 x 4). */
__attribute__ ((target ("avx"))) int addWetsWide (const float* wets, float* left, float* right,
                                                  int numSamples, double depthValue) noexcept
{
    const __m256d depth = _mm256_set1_pd (depthValue), scale = _mm256_set1_pd (1.8);
    const __m256d share = _mm256_set1_pd (0.22);
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        const __m128 l = _mm_loadu_ps (left + i), r = _mm_loadu_ps (right + i);
        __m128 outs[2];
        for (int h = 0; h < 2; ++h)
        {
            const __m256d wet = _mm256_mul_pd (
                _mm256_mul_pd (scale, _mm256_cvtps_pd (_mm_load_ps (wets + 2 * i + 4 * h))), depth);
            const __m256d dry =
                _mm256_cvtps_pd (h == 0 ? _mm_unpacklo_ps (l, r) : _mm_unpackhi_ps (l, r));
            outs[h] = _mm256_cvtpd_ps (_mm256_add_pd (dry, _mm256_mul_pd (share, wet)));
        }
        _mm_storeu_ps (left + i, _mm_shuffle_ps (outs[0], outs[1], _MM_SHUFFLE (2, 0, 2, 0)));
        _mm_storeu_ps (right + i, _mm_shuffle_ps (outs[0], outs[1], _MM_SHUFFLE (3, 1, 3, 1)));
    }
    return i;
}
#endif
} // namespace

void ChorusUnit::mixLinesAtRest (const float* lines, float* left, float* right,
                                 int numSamples) noexcept
{
    // The two channels side by side in the low lanes of a register, each doing the filters'
    // float operations and its sum in double as the per-sample loop does; the resting depth is
    // its target at every step.
    auto chain = ChorusVoiceFilters::load (lineBlockers, outputBlockers, lowPassStates);
    const __m128d depth = _mm_set1_pd ((double) depthRamp.getTargetValue());
    jassert (numSamples <= mixStretch);
    alignas (16) float wets[2 * mixStretch];

#if defined(__GNUC__)
    if (avx2Lanes())
        runFiltersWide (chain, lines, wets, numSamples);
    else
#endif
        runFilters (chain, lines, wets, numSamples);

    // The wet parts added after the filters' chain, each sum as the per-sample loop takes it.
    int i = 0;
#if defined(__GNUC__)
    if (avx2Lanes())
        i = addWetsWide (wets, left, right, numSamples, (double) depthRamp.getTargetValue());
#endif
    for (; i < numSamples; ++i)
    {
        const __m128 low2 =
            _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (wets + 2 * i)));
        const __m128d wet = _mm_mul_pd (_mm_mul_pd (_mm_set1_pd (1.8), _mm_cvtps_pd (low2)), depth);
        const __m128d dry = _mm_setr_pd ((double) left[i], (double) right[i]);
        const __m128 out = _mm_cvtpd_ps (_mm_add_pd (dry, _mm_mul_pd (_mm_set1_pd (0.22), wet)));
        left[i] = _mm_cvtss_f32 (out);
        right[i] = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1));
    }

    chain.store (lineBlockers, outputBlockers, lowPassStates);
}

void ChorusUnit::countSilentInputs (const float* left, const float* right, int numSamples) noexcept
{
    // Zeros (of either sign) in both channels: one more sample of silence in the rings; any other
    // sample starts the count again.
    auto isSilent = [left, right] (int i) noexcept
    {
        std::uint32_t lBits, rBits;
        std::memcpy (&lBits, left + i, sizeof (lBits));
        std::memcpy (&rBits, right + i, sizeof (rBits));
        return ((lBits | rBits) & 0x7fffffffu) == 0;
    };

    int trailing = 0;
    while (trailing < numSamples && isSilent (numSamples - 1 - trailing))
        ++trailing;

    silentInputs = trailing == numSamples ? silentInputs + numSamples : trailing;
}

bool ChorusUnit::canSkipSilence (const float* left, const float* right, int numSamples,
                                 bool silentInput) const noexcept
{
    // Once every ring has been written zeros for its whole length and every filter rests at 0,
    // a block of silence comes out as silence.
    if (silentInputs < delays[0].getSize() || silentInputs < delays[2].getSize())
        return false;

    if (depthRamp.isSmoothing() || chaosRamp.isSmoothing()
        || chaosRamp.getTargetValue() != chaos.load (std::memory_order_relaxed))
        return false;

    for (const auto& delay : delays)
        if (! delay.isSilent())
            return false;

    for (const auto& b : lineBlockers)
        if (b.previousInput != 0.0f || b.previousOutput != 0.0f)
            return false;

    for (const auto& b : outputBlockers)
        if (b.previousInput != 0.0f || b.previousOutput != 0.0f)
            return false;

    for (const float state : lowPassStates)
        if (state != 0.0f)
            return false;

    return silentInput
        || (allEqualTo (left, 0.0f, numSamples) && allEqualTo (right, 0.0f, numSamples));
}

void ChorusUnit::skipSilence (int numSamples) noexcept
{
    // The triangles, positions and the widener's random flutter move on; the ramps rest.
    ChorusDelay::skipSilentSamples (delays, numSamples);

    skipDraws (random, (juce::uint64) numSamples);

    silentInputs += numSamples;
}

void ChorusUnit::widen (float* left, float* right, int numSamples, float width,
                        float sideFactor) noexcept
{
    chaosRamp.setTargetValue (chaos.load (std::memory_order_relaxed));

    const float keep = 1.0f - width;
    auto widenSample = [=] (float& l, float& r, float sideGain, float midGain) noexcept
    {
        const float mid = 0.5f * (l + r);
        const float side = 0.5f * (l - r);
        const float wideSide = sideGain * (side * sideFactor);
        const float narrowMid = mid * midGain;

        l = width * (narrowMid + wideSide) + keep * l;
        r = width * (narrowMid - wideSide) + keep * r;
    };

    // The generator's seed in a local, drawn from inline.
    auto seed = random.getSeed();

    if (chaosRamp.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float c1 = chaosRamp.getNextValue();
            const float draw = nextFloatFrom (seed);
            const float sideGain = (0.125f * std::abs (draw) + 2.0f) * c1 + 1.0f;
            widenSample (left[i], right[i], sideGain, 1.0f - chaosRamp.getNextValue());
        }
        random.setSeed (seed);
        return;
    }

    // A resting ramp gives its target at every step. At chaos 0 the side gain
    // (0.125 |r| + 2) x 0 + 1 is exactly 1 for every draw r in 0 .. 1: the draws only move on.
    const float c = chaosRamp.getTargetValue();
    const float midGain = 1.0f - c;

    if (c == 0.0f)
    {
        skipDraws (random, (juce::uint64) numSamples);
        for (int i = 0; i < numSamples; ++i)
            widenSample (left[i], right[i], 1.0f, midGain);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float draw = nextFloatFrom (seed);
        widenSample (left[i], right[i], (0.125f * std::abs (draw) + 2.0f) * c + 1.0f, midGain);
    }
    random.setSeed (seed);
}

} // namespace zr5
