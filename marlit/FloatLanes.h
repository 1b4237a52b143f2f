#pragma once

// Four floats side by side in one SSE2 register (the x86-64 baseline), each lane computed on its
// own with the scalar operation of the same name: a lane's result has the bits the scalar code
// gives; and eight, two such vectors in one, which code built for AVX holds in one register and
// other code in two. Only what the input band limiter uses.

#if defined(__SSE2__) && defined(__x86_64__)
#define MARLIT_FLOAT_LANES 1
#include "engine/dsp/TanhLanes.h"

#include <emmintrin.h>
#else
#define MARLIT_FLOAT_LANES 0
#endif

#if MARLIT_FLOAT_LANES

namespace marlit::lanes
{

/** Eight floats: the lanes of two Vec4 side by side, each lane with the operation of one. */
using zr5::Float8;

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
inline Vec4 operator/ (Vec4 a, Vec4 b) noexcept
{
    return { _mm_div_ps (a.v, b.v) };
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

/** x limited to low .. high in each lane, a lane that is no number staying no number (the
    maximum and the minimum hand back their second operand when one is no number). */
inline Vec4 limit (Vec4 x, Vec4 low, Vec4 high) noexcept
{
    return { _mm_min_ps (high.v, _mm_max_ps (low.v, x.v)) };
}

// The eight-lane vectors go by reference: a vector wider than the baseline's registers then
// crosses no call by value, whose convention differs with AVX.

/** a in lanes 0 to 3 and b in lanes 4 to 7. */
ZR5_LANES_INLINE void join (Vec4 a, Vec4 b, Float8& joined) noexcept
{
    joined = __builtin_shufflevector ((zr5::Float4) a.v, (zr5::Float4) b.v, 0, 1, 2, 3, 4, 5, 6, 7);
}

/** Lanes 0 to 3, or with high lanes 4 to 7. */
template <bool high>
ZR5_LANES_INLINE Vec4 half (const Float8& x) noexcept
{
    if constexpr (high)
        return { (__m128) __builtin_shufflevector (x, x, 4, 5, 6, 7) };
    else
        return { (__m128) __builtin_shufflevector (x, x, 0, 1, 2, 3) };
}

} // namespace marlit::lanes

#endif
