#pragma once

#include "engine/dsp/TanhLanes.h"

#include <emmintrin.h>

// The four-lane form takes and gives its vector by value but is always inlined, so no vector
// crosses a call: the note that a vector argument's calling convention differs with AVX does not
// apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zr5
{

/** tanh (x) as a ratio of two polynomials in x, with x clamped to +-9 first: within 5e-8 of the
    library tanh everywhere, odd, rising, never beyond +-1 and with a slope of exactly 1 at 0, so
    a filter that saturates with it keeps its small-signal cutoff and resonance to the bit. A
    feedback loop that waits on it waits for a few multiplications and one division instead of
    an exponential and a division. NaN stays NaN.

    The coefficients fit tanh (x) / x over 0..9, weighted toward the largest errors; beyond 9
    tanh stays within 3.1e-8 of 1. */
namespace rationalTanhDetail
{
constexpr double limit = 9.0;
constexpr double p1 = 0.13380271782820763, p2 = 0.0034947011260281265, p3 = 2.059504316321714e-05,
                 p4 = 1.3336469712783319e-08;
constexpr double q1 = 0.4671358929751272, q2 = 0.025873581515927183, q3 = 0.0003284206438846675,
                 q4 = 7.76883700715763e-07;

/** The ratio for an x already clamped; V is double or a vector of doubles, and every lane
    takes the same operations as one value alone. */
template <typename V>
inline V ratio (V x, V one, V c1, V c2, V c3, V c4, V d1, V d2, V d3, V d4) noexcept
{
    const V x2 = x * x, x4 = x2 * x2;
    const V numerator = (one + c1 * x2) + x4 * ((c2 + c3 * x2) + x4 * c4);
    const V denominator = (one + d1 * x2) + x4 * ((d2 + d3 * x2) + x4 * d4);
    return x * numerator / denominator;
}
} // namespace rationalTanhDetail

inline double rationalTanh (double x) noexcept
{
    using namespace rationalTanhDetail;
    x = x > limit ? limit : x;
    x = x < -limit ? -limit : x;
    return ratio (x, 1.0, p1, p2, p3, p4, q1, q2, q3, q4);
}

/** Two values side by side, each lane as rationalTanh (double) computes it. */
inline __m128d rationalTanh (__m128d x) noexcept
{
    using namespace rationalTanhDetail;
    // The minimum and maximum hand back their second operand where a lane is no number, so such
    // a lane stays what it is.
    x = _mm_max_pd (_mm_set1_pd (-limit), _mm_min_pd (_mm_set1_pd (limit), x));
    const auto s = [] (double v) { return _mm_set1_pd (v); };
    return ratio (x, s (1.0), s (p1), s (p2), s (p3), s (p4), s (q1), s (q2), s (q3), s (q4));
}

/** The value x clamped to +-9, in single precision, x a float or a vector of floats. */
template <typename V>
ZR5_LANES_INLINE V rationalTanhClamp (V x) noexcept
{
    return tanhLanesDetail::clamp (x, (float) rationalTanhDetail::limit);
}

/** tanh (x) - x in single precision for x within +-9 (the clamp above), x a float or a vector of
    floats, each lane as one value alone: the same ratio, its numerator less its denominator, so
    that the excess keeps its own digits where it is far smaller than x. x + rationalTanhExcess (x)
    then saturates with a slope of exactly 1 at 0, and lies within 3e-6 of tanh (x) (near the
    clamp the excess takes the digits of x). NaN stays NaN. */
template <typename V>
ZR5_LANES_INLINE V rationalTanhExcess (V x) noexcept
{
    using namespace rationalTanhDetail;
    constexpr float e1 = (float) (p1 - q1), e2 = (float) (p2 - q2), e3 = (float) (p3 - q3),
                    e4 = (float) (p4 - q4);
    const V x2 = x * x, x4 = x2 * x2;
    const V numerator = (e1 + e2 * x2) + x4 * (e3 + e4 * x2);
    const V denominator =
        (1.0f + (float) q1 * x2) + x4 * (((float) q2 + (float) q3 * x2) + x4 * (float) q4);
    return (x * x2) * numerator / denominator;
}

} // namespace zr5

#pragma GCC diagnostic pop
