#include "marlit/InputBandLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace marlit
{

void InputBandLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* stage : { &leftHighPass, &rightHighPass, &leftLowPass, &rightLowPass })
        stage->prepare (spec.sampleRate);

    // Lane order: left high-pass, right high-pass, left low-pass, right low-pass.
    const std::array<LadderStage::Coefficients, 4> stages { leftHighPass.getCoefficients(),
                                                            rightHighPass.getCoefficients(),
                                                            leftLowPass.getCoefficients(),
                                                            rightLowPass.getCoefficients() };
    auto& c = coefficients;
    for (size_t lane = 0; lane < 4; ++lane)
    {
        const auto& stage = stages[lane];
        c.a1.values[lane] = stage.a1;
        c.b0.values[lane] = stage.b0;
        c.b1.values[lane] = stage.b1;
        c.drive.values[lane] = stage.drive;
        c.gain.values[lane] = stage.gain;
        c.drive2.values[lane] = stage.drive2;
        c.gain2.values[lane] = stage.gain2;
        c.comp.values[lane] = stage.comp;
        c.feedback.values[lane] = stage.feedback;
        for (size_t k = 0; k < 5; ++k)
            c.mix[k].values[lane] = stage.mix[k];
    }

    reset();
}

void InputBandLimiter::reset() noexcept
{
    for (auto* stage : { &leftHighPass, &leftLowPass, &rightHighPass, &rightLowPass })
        stage->reset();
    state = {};
}

const InputBandLimiter::SaturationTable& InputBandLimiter::saturationTable()
{
    // The points juce::dsp::LookupTableTransform computes for LadderStage's table, and its guard
    // point (a copy of the last) as the last point's neighbour.
    static const SaturationTable table = []
    {
        constexpr auto minimum = LadderStage::tableMinimum, maximum = LadderStage::tableMaximum;
        constexpr auto count = LadderStage::tablePoints;
        const auto tanhAt = [] (size_t i)
        {
            const float x =
                juce::jlimit (minimum, maximum,
                              juce::jmap ((float) i, 0.0f, (float) (count - 1), minimum, maximum));
            return std::tanh (x);
        };

        SaturationTable points {};
        for (size_t i = 0; i < count; ++i)
        {
            const float value = tanhAt (i);
            const float next = i + 1 < count ? tanhAt (i + 1) : value;
            points[i] = { value, next - value };
        }
        return points;
    }();
    return table;
}

#if defined(__SSE2__) && defined(__x86_64__)

namespace
{
/** Four floats, one per lane, and the operations the stages use, each lane on its own. */
struct Vec4
{
    __m128 v;

    static Vec4 of (float x) noexcept { return { _mm_set1_ps (x) }; }
    static Vec4 zero() noexcept { return { _mm_setzero_ps() }; }

    /** A lane mask: all bits set in the lanes that are on. */
    static Vec4 mask (bool l0, bool l1, bool l2, bool l3) noexcept
    {
        return { _mm_castsi128_ps (_mm_setr_epi32 (-(int) l0, -(int) l1, -(int) l2, -(int) l3)) };
    }

    /** Lanes 0 and 1 from two values, 2 and 3 zero. */
    static Vec4 pair (float x0, float x1) noexcept
    {
        return { _mm_unpacklo_ps (_mm_set_ss (x0), _mm_set_ss (x1)) };
    }

    float lane2() const noexcept { return _mm_cvtss_f32 (_mm_movehl_ps (v, v)); }
    float lane3() const noexcept
    {
        return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3)));
    }
};

Vec4 operator+ (Vec4 a, Vec4 b) noexcept
{
    return { _mm_add_ps (a.v, b.v) };
}
Vec4 operator- (Vec4 a, Vec4 b) noexcept
{
    return { _mm_sub_ps (a.v, b.v) };
}
Vec4 operator* (Vec4 a, Vec4 b) noexcept
{
    return { _mm_mul_ps (a.v, b.v) };
}

/** Lanes 0 and 1 of a, then lanes 0 and 1 of b. */
Vec4 lowHalves (Vec4 a, Vec4 b) noexcept
{
    return { _mm_movelh_ps (a.v, b.v) };
}

/** a in the lanes the mask has on, b in the others. */
Vec4 select (Vec4 mask, Vec4 a, Vec4 b) noexcept
{
    return { _mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v)) };
}

/** The framework table's processSample on each lane, with its arithmetic: the input limited to the
    table's range, index = scaler x input + offset, its whole part and fraction, value + fraction x
    step. */
class Saturation
{
public:
    explicit Saturation (const InputBandLimiter::TablePoint* tablePoints) noexcept
        : points (tablePoints)
    {
    }

    Vec4 operator() (Vec4 x) const noexcept
    {
        // jlimit's limits, a NaN passing through as it does there (maxps and minps return their
        // second operand when one is a NaN).
        const Vec4 limited { _mm_min_ps (maximum.v, _mm_max_ps (minimum.v, x.v)) };
        const Vec4 index = scaler * limited + offset;
        const __m128i whole = _mm_cvttps_epi32 (index.v);
        const Vec4 fraction = index - Vec4 { _mm_cvtepi32_ps (whole) };

        // The index is 0 to 127 whole; a NaN (truncated to INT_MIN) stays inside the table too
        // and its fraction makes the result a NaN, as the framework's table makes it.
        const __m128i point = _mm_and_si128 (whole, _mm_set1_epi32 ((int) pointMask));
        const auto low = (std::uint64_t) _mm_cvtsi128_si64 (point);
        const auto high = (std::uint64_t) _mm_cvtsi128_si64 (_mm_unpackhi_epi64 (point, point));
        const __m128 p0 = load (low & 0xffffffffu), p1 = load (low >> 32);
        const __m128 p2 = load (high & 0xffffffffu), p3 = load (high >> 32);

        const __m128 points01 = _mm_unpacklo_ps (p0, p1); // value0 value1 step0 step1
        const __m128 points23 = _mm_unpacklo_ps (p2, p3);
        const Vec4 value { _mm_movelh_ps (points01, points23) };
        const Vec4 step { _mm_movehl_ps (points23, points01) };
        return value + fraction * step;
    }

private:
    static constexpr auto pointMask = LadderStage::tablePoints - 1;
    static_assert ((LadderStage::tablePoints & pointMask) == 0);

    __m128 load (std::uint64_t i) const noexcept
    {
        return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (points + i)));
    }

    // As juce::dsp::LookupTableTransform::initialise computes them.
    static constexpr float scalerValue = (float) (LadderStage::tablePoints - 1)
        / (LadderStage::tableMaximum - LadderStage::tableMinimum);
    const Vec4 minimum = Vec4::of (LadderStage::tableMinimum);
    const Vec4 maximum = Vec4::of (LadderStage::tableMaximum);
    const Vec4 scaler = Vec4::of (scalerValue);
    const Vec4 offset = Vec4::of (-LadderStage::tableMinimum * scalerValue);
    const InputBandLimiter::TablePoint* points;
};
} // namespace

template <bool leftOnly>
void InputBandLimiter::processLanes (float* left, float* right, size_t n) noexcept
{
    const auto load = [] (const Lanes& lanes)
    { return Vec4 { _mm_load_ps (lanes.values.data()) }; };
    const auto& c = coefficients;
    const Vec4 a1 = load (c.a1), b0 = load (c.b0), b1 = load (c.b1);
    const Vec4 drive = load (c.drive), gain = load (c.gain), drive2 = load (c.drive2),
               gain2 = load (c.gain2), comp = load (c.comp), feedback = load (c.feedback);
    const Vec4 m0 = load (c.mix[0]), m1 = load (c.mix[1]), m2 = load (c.mix[2]),
               m3 = load (c.mix[3]), m4 = load (c.mix[4]);
    const Saturation saturation (saturationTable().data());

    Vec4 s[5];
    for (size_t k = 0; k < 5; ++k)
        s[k] = load (state[k]);

    // LadderStage::processSample on every lane; lanes off in the mask keep their state.
    const auto step = [&] (Vec4 x, bool masked, Vec4 mask)
    {
        const Vec4 dx = gain * saturation (drive * x);
        const Vec4 a = dx + feedback * (gain2 * saturation (drive2 * s[4]) - dx * comp);

        const Vec4 b = b1 * s[0] + a1 * s[1] + b0 * a;
        const Vec4 cc = b1 * s[1] + a1 * s[2] + b0 * b;
        const Vec4 d = b1 * s[2] + a1 * s[3] + b0 * cc;
        const Vec4 e = b1 * s[3] + a1 * s[4] + b0 * d;
        const Vec4 y = a * m0 + b * m1 + cc * m2 + d * m3 + e * m4;

        if (masked)
        {
            s[0] = select (mask, a, s[0]);
            s[1] = select (mask, b, s[1]);
            s[2] = select (mask, cc, s[2]);
            s[3] = select (mask, d, s[3]);
            s[4] = select (mask, e, s[4]);
        }
        else
        {
            s[0] = a;
            s[1] = b;
            s[2] = cc;
            s[3] = d;
            s[4] = e;
        }
        return y;
    };

    const Vec4 highPassLanes = Vec4::mask (true, ! leftOnly, false, false);
    const Vec4 lowPassLanes = Vec4::mask (false, false, true, ! leftOnly);
    const Vec4 allLanes = Vec4::mask (true, ! leftOnly, true, ! leftOnly);

    const auto input = [&] (size_t i) { return Vec4::pair (left[i], leftOnly ? 0.0f : right[i]); };
    const auto output = [&] (size_t i, Vec4 y)
    {
        left[i] = y.lane2();
        if constexpr (! leftOnly)
            right[i] = y.lane3();
    };

    // Step t runs sample t through the high-passes and sample t - 2 through the low-passes, whose
    // input is the high-passes' output of two steps before.
    Vec4 older = Vec4::zero(), old = Vec4::zero();
    const auto advance = [&] (Vec4 y)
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
        output (t - 2, y);
        advance (y);
    }

    for (; t < n + 2; ++t)
    {
        const Vec4 y = step (lowHalves (Vec4::zero(), older), true, lowPassLanes);
        output (t - 2, y);
        advance (y);
    }

    for (size_t k = 0; k < 5; ++k)
        _mm_store_ps (state[k].values.data(), s[k].v);
}

void InputBandLimiter::process (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto n = block.getNumSamples();

    if (block.getNumChannels() == 1)
        processLanes<true> (block.getChannelPointer (0), nullptr, n);
    else if (block.getNumChannels() > 1)
        processLanes<false> (block.getChannelPointer (0), block.getChannelPointer (1), n);
}

#else

void InputBandLimiter::process (juce::dsp::AudioBlock<float> block) noexcept
{
    // Without the vector unit, stage by stage.
    const auto n = block.getNumSamples();
    if (block.getNumChannels() >= 1)
    {
        auto* left = block.getChannelPointer (0);
        for (size_t i = 0; i < n; ++i)
            left[i] = leftLowPass.processSample (leftHighPass.processSample (left[i]));
    }

    if (block.getNumChannels() > 1)
    {
        auto* right = block.getChannelPointer (1);
        for (size_t i = 0; i < n; ++i)
            right[i] = rightLowPass.processSample (rightHighPass.processSample (right[i]));
    }
}

#endif

} // namespace marlit
