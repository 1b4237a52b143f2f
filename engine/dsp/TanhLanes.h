#pragma once

// tanh (x) as 1 - 2 / (e^2x + 1), with the exponential computed here instead of by the library, so
// that four values can share one register. The exponential reduces its argument by multiples of
// ln 2 (Cody and Waite's two-part constant, so n ln 2 is exact), takes e^r from its Taylor series
// to the 12th power (|r| <= ln 2 / 2: the series' remainder is below 2e-16 of the result), summed
// in Estrin's order so the terms wait on few others, and scales by 2^n in the exponent's bits.
// The result is within 1e-15 of std::tanh everywhere.
//
// One lane and four lanes run the very same operations, in the same order and without fused
// multiply-adds, so a value is the same to the bit whichever way it was computed: a voice does
// not sound different when other voices share its register.

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#if defined(__GNUC__)
#define ZR5_LANES_INLINE inline __attribute__ ((always_inline))
#else
#define ZR5_LANES_INLINE inline
#endif

// Every function here is inlined or takes its vector by reference, so no vector crosses a call by
// value: the note that a vector argument's calling convention differs with AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zr5
{

/** Four doubles, four floats and four unsigned 64-bit integers to a vector (two SSE2 registers, or
   one AVX register in code built for it), and eight floats (two SSE2 registers, or one AVX). */
typedef double Double4 __attribute__ ((vector_size (32)));
typedef float Float4 __attribute__ ((vector_size (16)));
typedef float Float8 __attribute__ ((vector_size (32)));
typedef unsigned long long UInt4 __attribute__ ((vector_size (32)));

namespace tanhLanesDetail
{
template <typename V>
ZR5_LANES_INLINE V splat (double value) noexcept;

template <>
ZR5_LANES_INLINE double splat<double> (double value) noexcept
{
    return value;
}

template <>
ZR5_LANES_INLINE Double4 splat<Double4> (double value) noexcept
{
    return Double4 { value, value, value, value };
}

/** x limited to -limit..limit, x a double or a float or a vector of them and limit of its
    lanes' type; a value that is no number stays what it is. */
template <typename V, typename Limit>
ZR5_LANES_INLINE V clamp (V x, Limit limit) noexcept
{
    const V high = V {} + limit, low = V {} - limit;
    x = x > high ? high : x;
    return x < low ? low : x;
}

/** 2^n for the n that t holds as t = n + 1.5 * 2^52 (the rounding constant's bits plus n). */
/** (In unsigned arithmetic, which wraps where a t that is no number takes it: the result is then
    multiplied by no number anyway.) */
ZR5_LANES_INLINE double powerOfTwoFrom (double t, double roundingConstant) noexcept
{
    std::uint64_t bits, constantBits;
    std::memcpy (&bits, &t, sizeof (bits));
    std::memcpy (&constantBits, &roundingConstant, sizeof (constantBits));
    const std::uint64_t power = (bits - constantBits + 1023) << 52;
    double result;
    std::memcpy (&result, &power, sizeof (result));
    return result;
}

ZR5_LANES_INLINE Double4 powerOfTwoFrom (Double4 t, double roundingConstant) noexcept
{
    const Double4 constant = splat<Double4> (roundingConstant);
    const UInt4 power = ((UInt4) t - (UInt4) constant + 1023) << 52;
    return (Double4) power;
}
} // namespace tanhLanesDetail

namespace tanhLanesDetail
{
#if defined(__x86_64__) || defined(__i386__)
/** x rounded to the nearest whole number, ties to even, by an instruction of AVX: inlined where
    the caller is built for it. The vector passes by reference, whose calling convention is the
    same with AVX and without. */
__attribute__ ((target ("avx"))) inline void roundByInstruction (Double4& x) noexcept
{
    x = (Double4) _mm256_round_pd ((__m256d) x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}
#endif

/** x rounded to the nearest whole number, ties to even, for |x| < 2^51: by an instruction in
    code built for AVX (byInstruction), by adding and taking away 1.5 * 2^52 elsewhere; both give
    the same value. */
template <bool byInstruction, typename V>
ZR5_LANES_INLINE V roundToWhole (V x, double roundingConstant) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (byInstruction)
    {
        roundByInstruction (x);
        return x;
    }
    else
#endif
        return (x + roundingConstant) - roundingConstant;
}

/** e^x for -700 <= x <= 700; outside, a value that the caller must not use. */
template <bool roundByInstruction, typename V>
ZR5_LANES_INLINE V expWithinLimits (V x) noexcept
{
    constexpr double log2e = 1.4426950408889634, roundingConstant = 6755399441055744.0;
    constexpr double ln2High = 6.93147180369123816490e-01, ln2Low = 1.90821492927058770002e-10;

    // n = x / ln 2 rounded to the nearest whole number, and r = x - n ln 2.
    const V n = roundToWhole<roundByInstruction> (x * log2e, roundingConstant);
    const V t = n + roundingConstant;
    const V r = (x - n * ln2High) - n * ln2Low;

    // e^r = sum of r^k / k! for k = 0..12, in Estrin's order.
    const V r2 = r * r;
    const V r4 = r2 * r2;
    const V r8 = r4 * r4;
    const V p01 = 1.0 + r;
    const V p23 = 0.5 + r * (1.0 / 6.0);
    const V p45 = (1.0 / 24.0) + r * (1.0 / 120.0);
    const V p67 = (1.0 / 720.0) + r * (1.0 / 5040.0);
    const V p89 = (1.0 / 40320.0) + r * (1.0 / 362880.0);
    const V p1011 = (1.0 / 3628800.0) + r * (1.0 / 39916800.0);
    const V q03 = p01 + r2 * p23;
    const V q47 = p45 + r2 * p67;
    const V q811 = p89 + r2 * p1011;
    const V s07 = q03 + r4 * q47;
    const V s812 = q811 + r4 * (1.0 / 479001600.0);
    const V er = s07 + r8 * s812;

    return er * powerOfTwoFrom (t, roundingConstant);
}
} // namespace tanhLanesDetail

/** e^x for -700 <= x <= 700 (outside, the value at the nearer limit), in one lane or four. */
template <typename V>
ZR5_LANES_INLINE V expLanes (V x) noexcept
{
    return tanhLanesDetail::expWithinLimits<false> (tanhLanesDetail::clamp (x, 700.0));
}

/** tanh (x) in one lane or four: within 1e-15 of std::tanh, exactly +-1 beyond +-350, and a
    value that is no number stays no number. */
template <typename V>
ZR5_LANES_INLINE V tanhLanes (V x) noexcept
{
    return 1.0 - 2.0 / (expLanes (2.0 * x) + 1.0);
}

/** tanhLanes (x) from 2x, to the bit, in four lanes: the limits apply to the result instead of
    to the exponential's argument, so that they add nothing to the wait on a chain that runs
    through the value. roundByInstruction is for code built for AVX. */
template <bool roundByInstruction>
ZR5_LANES_INLINE Double4 tanhFromTwice (Double4 twiceX) noexcept
{
    using namespace tanhLanesDetail;
    const Double4 y = 1.0 - 2.0 / (expWithinLimits<roundByInstruction> (twiceX) + 1.0);

    // Beyond the limits tanhLanes() gives exactly +-1: 1 - 2 / (e^700 + 1) rounds to 1, and
    // 1 - 2 / (e^-700 + 1) to -1.
    const Double4 one = splat<Double4> (1.0), limit = splat<Double4> (700.0);
    const Double4 beyond = twiceX > limit ? one : -one;
    return (twiceX > limit) | (twiceX < -limit) ? beyond : y;
}

} // namespace zr5

#pragma GCC diagnostic pop
