#pragma once

#include <xmmintrin.h>

namespace zr5
{

/** The one-pole low-pass of the choruses and the drives: y := 0.39483434 x + 0.60516566 y, unity
    gain at DC. The lane versions of those stages take the same two coefficients.
*/
namespace OnePoleLowPass
{
constexpr float inputGain = 0.39483434f;
constexpr float stateGain = 0.60516566f;

/** One sample through the filter whose state is y; returns the new state. */
inline float step (float& y, float x) noexcept
{
    y = inputGain * x + stateGain * y;
    return y;
}

/** One sample through four filters side by side, each lane with step()'s operations, so a lane
    gives the scalar step's value to the bit. Always inlined, so it takes the encoding of the loop
    it is in (the AVX builds of the drive's and chorus's loops). */
#if defined(__GNUC__)
__attribute__ ((always_inline))
#endif
inline __m128
step (__m128& y, __m128 x) noexcept
{
    y = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (inputGain), x),
                    _mm_mul_ps (_mm_set1_ps (stateGain), y));
    return y;
}
} // namespace OnePoleLowPass

} // namespace zr5
