#pragma once

#include "marlit/FloatLanes.h"
#include "marlit/LadderStage.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>

namespace marlit
{

/** The first stage of the effect chain: removes sub-sonic content and the very top of the spectrum.

    Two 12 dB ladder filters per channel (the framework's, as LadderStage computes them), a
    high-pass and then a low-pass, with fixed settings. The two channels differ slightly on purpose
   (19 / 22000 Hz on the left, 18 / 22010 Hz on the right), so a mono signal spread to stereo is not
   filtered identically.

    The four filters run side by side as the lanes of one four-wide vector, each lane with
    LadderStage's arithmetic in LadderStage's order, so every output is LadderStage's to the bit;
    each saturation is computed for the four lanes at once.
    Each filter's feedback waits on its previous sample; side by side, the four wait together. The
    low-pass lanes run two samples behind the high-pass lanes, so the high-pass output they take is
    ready well before they need it.
*/
class InputBandLimiter
{
public:
    InputBandLimiter() = default;

    /** Prepares the four stages; spec.numChannels is the number of channels a block may have. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the filters' memory. */
    void reset() noexcept;

    /** Clears the filters' memory when a state is not a finite number: once after each run of
        process() or processFrames(). */
    void clearIfNotFinite() noexcept;

    /** Filters channel 0 with the left pair and channel 1 with the right pair, in place; channels
        from index 2 on pass untouched. Any block length.
    */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    /** Filters a stereo run, or with right null a mono one, and hands each filtered frame on as
        next (index, left, right) instead of storing it (right 0 when mono), in sample order. The
        input is read ahead of the frames handed on (at most two samples), so next may write the
        frame back in place.
    */
    template <typename Next>
    void processFrames (const float* left, const float* right, size_t numSamples,
                        Next&& next) noexcept
    {
        processFrames<false> (left, right, numSamples, next);
    }

    /** processFrames(), with wide the two saturations of a sample in one eight-lane vector: in
        code built for AVX one register, the same bits. Always inlined, so it takes the caller's
        instruction set. */
    template <bool wide, typename Next>
    inline __attribute__ ((always_inline)) void
    processFrames (const float* left, const float* right, size_t numSamples, Next&& next) noexcept;

    /** Corner frequencies in Hz. */
    static constexpr float leftHighPassHz = 19.0f;
    static constexpr float rightHighPassHz = 18.0f;
    static constexpr float leftLowPassHz = 22000.0f;
    static constexpr float rightLowPassHz = 22010.0f;

private:
    /** One value per lane: left high-pass, right high-pass, left low-pass, right low-pass. */
    struct alignas (16) Lanes
    {
        std::array<float, 4> values {};
    };

    /** The stages' constants, lane by lane. */
    struct LaneCoefficients
    {
        Lanes a1, b0, b1, inputDrive, inputLow, inputHigh, feedbackDrive, inputGain, feedbackGain,
            inputToLast, feedbackToLast;
        std::array<Lanes, 3> mix;
    };

    template <bool leftOnly, bool wide, typename Next>
    inline __attribute__ ((always_inline)) void
    processLanes (const float* left, const float* right, size_t numSamples, Next&& next) noexcept;

    LadderStage leftHighPass { LadderStage::Mode::highPass12, leftHighPassHz, 0.1f };
    LadderStage leftLowPass { LadderStage::Mode::lowPass12, leftLowPassHz, 0.005f };
    LadderStage rightHighPass { LadderStage::Mode::highPass12, rightHighPassHz, 0.09f };
    LadderStage rightLowPass { LadderStage::Mode::lowPass12, rightLowPassHz, 0.006f };

    LaneCoefficients coefficients;
    std::array<Lanes, 5> state {};
};

//==============================================================================
template <bool wide, typename Next>
void InputBandLimiter::processFrames (const float* left, const float* right, size_t numSamples,
                                      Next&& next) noexcept
{
#if MARLIT_FLOAT_LANES
    if (right == nullptr)
        processLanes<true, wide> (left, right, numSamples, next);
    else
        processLanes<false, wide> (left, right, numSamples, next);
#else
    // Without the vector unit, one stage after the other.
    for (size_t i = 0; i < numSamples; ++i)
    {
        const float l = leftLowPass.processSample (leftHighPass.processSample (left[i]));
        const float r = right != nullptr
            ? rightLowPass.processSample (rightHighPass.processSample (right[i]))
            : 0.0f;
        next (i, l, r);
    }
#endif
}

#if MARLIT_FLOAT_LANES
template <bool leftOnly, bool wide, typename Next>
void InputBandLimiter::processLanes (const float* left, const float* right, size_t n,
                                     Next&& next) noexcept
{
    using lanes::Vec4;
    const auto load = [](const Lanes& l) __attribute__ ((always_inline))
    {
        return Vec4::load (l.values.data());
    };
    const auto& c = coefficients;
    const Vec4 a1 = load (c.a1), b0 = load (c.b0), b1 = load (c.b1);
    const Vec4 inputDrive = load (c.inputDrive), inputLow = load (c.inputLow),
               inputHigh = load (c.inputHigh), feedbackDrive = load (c.feedbackDrive),
               inputGain = load (c.inputGain), feedbackGain = load (c.feedbackGain),
               inputToLast = load (c.inputToLast), feedbackToLast = load (c.feedbackToLast);
    const Vec4 m0 = load (c.mix[0]), m1 = load (c.mix[1]), m2 = load (c.mix[2]);
    const auto saturate = [](Vec4 x) __attribute__ ((always_inline))
    {
        return LadderStage::saturate (x, [] (float v) { return Vec4::of (v); });
    };

    // The input's and the feedback's saturations: two four-lane vectors, or one of eight lanes.
    const auto saturateBoth = [&saturate](Vec4 x, Vec4 y, Vec4 & sx, Vec4 & sy)
        __attribute__ ((always_inline))
    {
        if constexpr (wide)
        {
            // A float as a constant: each operation takes it into every lane.
            lanes::Float8 both;
            lanes::join (x, y, both);
            LadderStage::saturate (both, both, [] (float v) { return v; });
            sx = lanes::half<false> (both);
            sy = lanes::half<true> (both);
        }
        else
        {
            sx = saturate (x);
            sy = saturate (y);
        }
    };

    Vec4 s0 = load (state[0]), s1 = load (state[1]), s2 = load (state[2]), s3 = load (state[3]),
         s4 = load (state[4]);

    // LadderStage::processSample on every lane; lanes off in the mask keep their state.
    const auto step = [&](Vec4 x, bool masked, Vec4 mask) __attribute__ ((always_inline))
    {
        Vec4 in, fed;
        saturateBoth (inputDrive * limit (x, inputLow, inputHigh), feedbackDrive * s4, in, fed);

        const Vec4 stage1 = b1 * s0 + a1 * s1;
        const Vec4 stage2 = b1 * s1 + a1 * s2;
        const Vec4 stage3 = b1 * s2 + a1 * s3;
        const Vec4 stage4 = b1 * s3 + a1 * s4;
        const Vec4 last = stage4 + b0 * (stage3 + b0 * (stage2 + b0 * stage1));

        const Vec4 a = inputGain * in + feedbackGain * fed;
        const Vec4 b = stage1 + b0 * a;
        const Vec4 cc = stage2 + b0 * b;
        const Vec4 d = stage3 + b0 * cc;
        const Vec4 e = (last + inputToLast * in) + feedbackToLast * fed;
        const Vec4 y = a * m0 + b * m1 + cc * m2;

        if (masked)
        {
            s0 = select (mask, a, s0);
            s1 = select (mask, b, s1);
            s2 = select (mask, cc, s2);
            s3 = select (mask, d, s3);
            s4 = select (mask, e, s4);
        }
        else
        {
            s0 = a;
            s1 = b;
            s2 = cc;
            s3 = d;
            s4 = e;
        }
        return y;
    };

    const Vec4 highPassLanes = Vec4::mask (true, ! leftOnly, false, false);
    const Vec4 lowPassLanes = Vec4::mask (false, false, true, ! leftOnly);
    const Vec4 allLanes = Vec4::mask (true, ! leftOnly, true, ! leftOnly);

    const auto input = [&](size_t i) __attribute__ ((always_inline))
    {
        if constexpr (leftOnly)
            return Vec4::pair (left[i], 0.0f);
        else
            return Vec4::pair (left[i], right[i]);
    };
    const auto handOn = [&](size_t i, Vec4 y) __attribute__ ((always_inline))
    {
        if constexpr (leftOnly)
            next (i, y.lane2(), 0.0f);
        else
            next (i, y.lane2(), y.lane3());
    };

    // Step t runs sample t through the high-passes and sample t - 2 through the low-passes, whose
    // input is the high-passes' output of two steps before.
    Vec4 older = Vec4::zero(), old = Vec4::zero();
    const auto advance = [&](Vec4 y) __attribute__ ((always_inline))
    {
        older = old;
        old = y;
    };

    size_t t = 0;
    for (; t < std::min (n, (size_t) 2); ++t)
        advance (step (lowHalves (input (t), older), true, highPassLanes));

    for (; t < 2; ++t) // a block of fewer than two samples: no lane has one here
        advance (Vec4::zero());

    for (; t < n; ++t)
    {
        const Vec4 y = step (lowHalves (input (t), older), leftOnly, allLanes);
        handOn (t - 2, y);
        advance (y);
    }

    for (; t < n + 2; ++t)
    {
        const Vec4 y = step (lowHalves (Vec4::zero(), older), true, lowPassLanes);
        handOn (t - 2, y);
        advance (y);
    }

    s0.store (state[0].values.data());
    s1.store (state[1].values.data());
    s2.store (state[2].values.data());
    s3.store (state[3].values.data());
    s4.store (state[4].values.data());
}
#endif

} // namespace marlit
