#pragma once

// Four floats side by side in one SSE2 register (the x86-64 baseline), each lane computed on its
// own with the scalar operation of the same name: a lane's result has the bits the scalar code
// gives. Only what the input band limiter uses.

#if defined(__SSE2__) && defined(__x86_64__)
#define MARLIT_FLOAT_LANES 1
#include <emmintrin.h>
#else
#define MARLIT_FLOAT_LANES 0
#endif

#include <cstddef>
#include <cstdint>

#if MARLIT_FLOAT_LANES

namespace marlit::lanes
{

struct Vec4
{
    __m128 v;

    static Vec4 of (float x) noexcept { return { _mm_set1_ps (x) }; }
    static Vec4 zero() noexcept { return { _mm_setzero_ps() }; }
    static Vec4 load (const float* aligned) noexcept { return { _mm_load_ps (aligned) }; }
    void store (float* aligned) const noexcept { _mm_store_ps (aligned, v); }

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

inline Vec4 operator+ (Vec4 a, Vec4 b) noexcept
{
    return { _mm_add_ps (a.v, b.v) };
}
inline Vec4 operator- (Vec4 a, Vec4 b) noexcept
{
    return { _mm_sub_ps (a.v, b.v) };
}
inline Vec4 operator* (Vec4 a, Vec4 b) noexcept
{
    return { _mm_mul_ps (a.v, b.v) };
}

/** Lanes 0 and 1 of a, then lanes 0 and 1 of b. */
inline Vec4 lowHalves (Vec4 a, Vec4 b) noexcept
{
    return { _mm_movelh_ps (a.v, b.v) };
}

/** a in the lanes the mask has on, b in the others. */
inline Vec4 select (Vec4 mask, Vec4 a, Vec4 b) noexcept
{
    return { _mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v)) };
}

/** juce::dsp::LookupTableTransform<float>::processSample on each lane, with its arithmetic: the
    input limited to the table's range, index = scaler x input + offset, its whole part i and
    fraction f, then value[i] + f x step[i] (step[i] = value[i + 1] - value[i], the difference
    the framework's interpolation takes).

    @tparam points  the table's size, a power of two; points[i] holds value[i] and step[i]
*/
template <size_t numPoints>
class TableLookup
{
public:
    struct Point
    {
        float value, step;
    };

    /** The framework table's constants for an input range. */
    TableLookup (const Point* tablePoints, float minimumInput, float maximumInput) noexcept
        : minimum (Vec4::of (minimumInput))
        , maximum (Vec4::of (maximumInput))
        , scaler (Vec4::of ((float) (numPoints - 1) / (maximumInput - minimumInput)))
        , offset (
              Vec4::of (-minimumInput * ((float) (numPoints - 1) / (maximumInput - minimumInput))))
        , points (tablePoints)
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

        // The whole part is 0 to numPoints - 1; a NaN (truncated to INT_MIN) stays inside the
        // table too, and its fraction makes the result a NaN as the framework's table makes it.
        const __m128i point = _mm_and_si128 (whole, _mm_set1_epi32 ((int) (numPoints - 1)));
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
    static_assert (numPoints > 1 && (numPoints & (numPoints - 1)) == 0);

    __m128 load (std::uint64_t i) const noexcept
    {
        return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (points + i)));
    }

    const Vec4 minimum, maximum, scaler, offset;
    const Point* points;
};

} // namespace marlit::lanes

#endif
