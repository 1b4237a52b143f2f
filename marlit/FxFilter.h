#pragma once

#include "marlit/LinearRamp.h"
#include "marlit/TwoParameterStage.h"

#include "engine/dsp/RationalTanh.h"
#include "engine/dsp/SineTable.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <emmintrin.h>

namespace marlit
{

using zr5::rationalTanh;

/** The resonant low-pass: two cascaded bilinear two-pole sections, the second with a tanh inside
    its feedback (rationalTanh()), so the output stays within about +-1 however hard the resonance
   rings.

    From RESONANCE 0.94 on, the output crossfades to a sine at the cutoff frequency, read from the
    shared sine table, at 0.15 of full scale: the filter "self-oscillates". Filter states are
    doubles. The cutoff is kept below the Nyquist frequency (at most 0.45 x the sample rate), so
    rates of 36 kHz and below stay stable with the 18 kHz default.
*/
class FxFilter : public TwoParameterStage<FxFilter>
{
public:
    /** @param cutoff     CUTOFF's plain value in Hz, 60 to 18000, read every block
        @param resonance  RESONANCE's plain value, 0.1 to 1, read every block
    */
    using TwoParameterStage::TwoParameterStage;

    /** Stores the rate (Hz), sets the ramp lengths and clears the filter states. */
    void prepare (double sampleRate);

    /** Clears the filter states. */
    void reset() noexcept;

    /** The halves of process() and the work of a block at rest, as TwoParameterStage
        describes. */
    bool beginBlock() noexcept;
    void processBegun (juce::dsp::AudioBlock<float> block, bool blockAtRest) noexcept;
    class AtRest;
    AtRest atRest (size_t numChannels) noexcept;
    void end (const AtRest& work) noexcept;

    /** The damping k of both sections for a resonance: max (2 (1 - r), 0.001), r at least 0.25. */
    static double dampingFor (float resonance) noexcept;

    /** The highest cutoff in Hz the filter runs at, for a sample rate in Hz. */
    static float maxCutoffFor (float sampleRate) noexcept { return 0.45f * sampleRate; }

    /** Resonance from which the output turns into the sine. */
    static constexpr double selfOscillationThreshold = 0.94;

    /** Frequency in Hz above which the sine stops rising on a one-channel block. */
    static constexpr float monoSineLimitHz = 11951.0f;

private:
    struct Section
    {
        double s1 = 0.0, s2 = 0.0;
    };

    struct Coefficients
    {
        double b0 = 0.0, b1 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    void updateCoefficients (float cutoffHz, float r) noexcept;
    /** Clears the states (and the sine's phase) when one is not a finite number. */
    void clearIfNotFinite() noexcept;
    /** A block while no ramp moves: coefficients, sine rate and crossfade fixed. */
    void processAtRest (juce::dsp::AudioBlock<float> block) noexcept;
    float nextSine (float frequencyHz) noexcept;

    const std::atomic<float>& cutoff() const noexcept { return *first; }
    const std::atomic<float>& resonance() const noexcept { return *second; }

    // Left channel first: section 1, then section 2.
    std::array<Section, 4> sections;
    Coefficients coefficients;
    float coefficientsCutoff = -1.0f, coefficientsResonance = -1.0f;

    float sineReadIndex = 0.0f, sinePhase = 0.0f, sineIncrement = 0.0f;

    LinearRamp cutoffRamp { 18000.0f };
    LinearRamp selfOscRamp { 0.0f };
    LinearRamp resonanceRamp { 0.25f };

    static constexpr float tableSize = (float) zr5::sineTableSize;

    static float wrapIntoTable (float phase) noexcept
    {
        while (phase >= tableSize)
            phase -= tableSize;
        return phase;
    }

    /** Both sections on one sample of a channel's pair, in two halves around the tanh: the
        first section, returning its output y1 (rounded to float) and the tanh's argument... */
    static double beforeTanh (const Coefficients& c, Section& first, const Section& second,
                              double x, double& y1) noexcept
    {
        const double y = c.b0 * x + first.s1;
        first.s1 = c.b1 * x + first.s2 - c.a1 * y;
        first.s2 = c.b0 * x - c.a2 * y;
        y1 = (double) (float) y;
        return c.b0 * y1 + second.s1;
    }

    /** ... and the second section's states from y1 and the tanh, its output y2. */
    static void afterTanh (const Coefficients& c, Section& second, double y1, double y2) noexcept
    {
        second.s1 = c.b1 * y1 + second.s2 - c.a1 * y2;
        second.s2 = c.b0 * y1 - c.a2 * y2;
    }

    static double filterSample (const Coefficients& c, Section& first, Section& second,
                                double x) noexcept
    {
        double y1;
        const double y2 = rationalTanh (beforeTanh (c, first, second, x, y1));
        afterTanh (c, second, y1, y2);
        return y2;
    }

public:
    /** The at-rest block's coefficients, sine rate and crossfade, with the filter states and the
        sine's phase held by value. */
    class AtRest
    {
    public:
        /** The states a run of frames changes: the sections' by channel, left in the low lane,
            and the sine's phase. Held in a local of the loop (pairs() before it, keep() after),
            they stay in registers from frame to frame; in the work, which calls outside the loop
            see, they would go to memory and back each frame. */
        struct Pairs
        {
            __m128d firstS1, firstS2, secondS1, secondS2;
            float sineReadIndex, sinePhase;
        };

        Pairs pairs() const noexcept
        {
            return { _mm_load_pd (firstS1),  _mm_load_pd (firstS2), _mm_load_pd (secondS1),
                     _mm_load_pd (secondS2), sineReadIndex,         sinePhase };
        }

        void keep (const Pairs& p) noexcept
        {
            _mm_store_pd (firstS1, p.firstS1);
            _mm_store_pd (firstS2, p.firstS2);
            _mm_store_pd (secondS1, p.secondS1);
            _mm_store_pd (secondS2, p.secondS2);
            sineReadIndex = p.sineReadIndex;
            sinePhase = p.sinePhase;
        }

        /** One frame of a two-channel block: both channels' sections side by side, left in
            the low lane, each lane beforeTanh() and afterTanh() with the same operations. */
        void process (Pairs& p, float& left, float& right) const noexcept
        {
            const __m128d b0 = _mm_load_pd (pairs_.b0), b1 = _mm_load_pd (pairs_.b1),
                          a1 = _mm_load_pd (pairs_.a1), a2 = _mm_load_pd (pairs_.a2);
            const __m128d x = _mm_set_pd ((double) right, (double) left);

            const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), p.firstS1);
            p.firstS1 = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (b1, x), p.firstS2), _mm_mul_pd (a1, y));
            p.firstS2 = _mm_sub_pd (_mm_mul_pd (b0, x), _mm_mul_pd (a2, y));
            const __m128d y1 = _mm_cvtps_pd (_mm_cvtpd_ps (y));
            const __m128d y2 = rationalTanh (_mm_add_pd (_mm_mul_pd (b0, y1), p.secondS1));

            p.secondS1 =
                _mm_sub_pd (_mm_add_pd (_mm_mul_pd (b1, y1), p.secondS2), _mm_mul_pd (a1, y2));
            p.secondS2 = _mm_sub_pd (_mm_mul_pd (b0, y1), _mm_mul_pd (a2, y2));

            if (! sineHeard)
            {
                // No sine in the output: the filtered pair as it is, the sine's phase moving on.
                advanceSine (p.sineReadIndex, p.sinePhase, sineIncrement);
                const __m128 out = _mm_cvtpd_ps (y2);
                left = _mm_cvtss_f32 (out);
                right = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
                return;
            }

            const double sine =
                0.15 * (double) (fade * nextSine (p.sineReadIndex, p.sinePhase, sineIncrement));
            alignas (16) double filtered[2];
            _mm_store_pd (filtered, y2);
            left = (float) (sine + dryWeight * filtered[0]);
            right = (float) (sine + dryWeight * filtered[1]);
        }

        /** One sample of a one-channel block (the left lane). */
        float process (float x) noexcept
        {
            Section first { firstS1[0], firstS2[0] }, second { secondS1[0], secondS2[0] };
            const double filtered = filterSample (coefficients, first, second, x);
            firstS1[0] = first.s1;
            firstS2[0] = first.s2;
            secondS1[0] = second.s1;
            secondS2[0] = second.s2;
            if (! sineHeard)
            {
                advanceSine (sineReadIndex, sinePhase, sineIncrement);
                return (float) filtered;
            }
            const double sine =
                0.15 * (double) (fade * nextSine (sineReadIndex, sinePhase, sineIncrement));
            return (float) (sine + dryWeight * filtered);
        }

    private:
        friend class FxFilter;

        /** The phase of nextSine() moved on without the table's read: at fade 0 the sine adds
            zero, and the output is the filtered value itself. */
        static void advanceSine (float& readIndex, float& phase, float increment) noexcept
        {
            readIndex = phase;
            phase = wrapIntoTable (phase + increment);
        }

        /** FxFilter::nextSine at the block's fixed rate. */
        static float nextSine (float& readIndex, float& phase, float increment) noexcept
        {
            readIndex = wrapIntoTable (phase);
            phase = wrapIntoTable (phase + increment);
            const auto index = std::min ((size_t) readIndex, (size_t) zr5::sineTableSize - 1);
            return zr5::sineTable[index];
        }

        Coefficients coefficients;
        /** The coefficients twice each, one for each channel's lane. */
        struct
        {
            alignas (16) double b0[2], b1[2], a1[2], a2[2];
        } pairs_;
        /** The sections' states by channel: index 0 left, 1 right. */
        alignas (16) double firstS1[2], firstS2[2], secondS1[2], secondS2[2];
        float fade, sineReadIndex, sinePhase, sineIncrement;
        double dryWeight;
        /** Whether the sine is in the output: the fade is above 0. */
        bool sineHeard;
    };
};

} // namespace marlit
