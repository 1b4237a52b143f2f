#pragma once

// Scans of a block's row of values against one value (four at a time where SSE2 is there) or
// against another row: the checks that decide whether a block can take a path of its own (a row
// at rest, a gate that skips every sample, a pass that repeats an earlier one).

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace zr5
{

/** True when some values[i] equals value (equal) or differs from it (! equal). A value that is no
    number equals none and differs from every one, as the comparison operators have it. */
template <bool equal>
bool anyCompares (const float* values, float value, int numSamples) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128 v = _mm_set1_ps (value);
    __m128 found = _mm_setzero_ps();
    for (; i + 4 <= numSamples; i += 4)
    {
        const __m128 x = _mm_loadu_ps (values + i);
        found = _mm_or_ps (found, equal ? _mm_cmpeq_ps (x, v) : _mm_cmpneq_ps (x, v));
    }
    if (_mm_movemask_ps (found) != 0)
        return true;
#endif
    for (; i < numSamples; ++i)
        if (equal ? values[i] == value : values[i] != value)
            return true;

    return false;
}

/** True when every values[i] equals value (none is no number). A row that differs at its first
    value is not scanned: most rows asked whether they are silent are not. */
inline bool allEqualTo (const float* values, float value, int numSamples) noexcept
{
    if (numSamples > 0 && ! (values[0] == value))
        return false;

    return ! anyCompares<false> (values, value, numSamples);
}

/** True when every values[i] equals values[0] (an empty row included). */
inline bool allEqual (const float* values, int numSamples) noexcept
{
    return numSamples <= 0 || allEqualTo (values, values[0], numSamples);
}

/** True when the two rows hold the same bits (0 and -0 differ, as their tangents do). */
inline bool sameBits (const float* a, const float* b, int numSamples) noexcept
{
    return std::memcmp (a, b, sizeof (float) * (size_t) numSamples) == 0;
}

inline bool sameBits (float a, float b) noexcept
{
    return sameBits (&a, &b, 1);
}

/** True when every values[i] is smaller in size than level (none is no number): a row quiet
    below a level. */
inline bool allBelow (const float* values, float level, int numSamples) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128 sign = _mm_set1_ps (-0.0f), limit = _mm_set1_ps (level);
    __m128 loud = _mm_setzero_ps();
    for (; i + 4 <= numSamples; i += 4)
    {
        const __m128 size = _mm_andnot_ps (sign, _mm_loadu_ps (values + i));
        loud = _mm_or_ps (loud, _mm_cmpnlt_ps (size, limit));
    }
    if (_mm_movemask_ps (loud) != 0)
        return false;
#endif
    for (; i < numSamples; ++i)
        if (! (std::abs (values[i]) < level))
            return false;

    return true;
}

/** True when no values[i] equals value. */
inline bool noneEqualTo (const float* values, float value, int numSamples) noexcept
{
    return ! anyCompares<true> (values, value, numSamples);
}

} // namespace zr5
