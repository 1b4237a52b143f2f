#pragma once

#include "engine/dsp/WideLanes.h"

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The line steps take four doubles to a register where the processor has AVX (without FMA, so
// that every product and sum rounds as the scalar steps round them).
#if defined(__SSE2__) && defined(__GNUC__)
#define ZR5_REVERB_WIDE_LANES 1
#include <immintrin.h>
#else
#define ZR5_REVERB_WIDE_LANES 0
#endif

/** The lane kernels of ReverbUnit's line steps and tank passes: each lane does exactly the
    scalar step of its line or sample, four lanes to an SSE2 register, and where the processor
    has AVX the same operations in its encoding or with four doubles to a register. Only
    ReverbUnit's own sources (ReverbUnit.cpp, ReverbUnitPasses.cpp) include this. */
namespace zr5::reverbLanes
{
#if defined(__SSE2__)
#if ZR5_REVERB_WIDE_LANES
/** DelayLineUnit::followTime() (not rearmed) on four lanes: the followers s a step towards the
    targets to, in double, rounded to float. */
inline __attribute__ ((target ("avx"), always_inline)) __m128 followWide (__m128 s,
                                                                          __m256d to) noexcept
{
    const __m256d from = _mm256_cvtps_pd (s);
    return _mm256_cvtpd_ps (
        _mm256_sub_pd (from, _mm256_mul_pd (_mm256_sub_pd (from, to), _mm256_set1_pd (0.001))));
}

/** x >= length ? x - length : x, lane by lane, on whole numbers held as floats. */
inline __attribute__ ((target ("avx"), always_inline)) __m256 wrapBackWide (__m256 x,
                                                                            __m256 length) noexcept
{
    return _mm256_sub_ps (x, _mm256_and_ps (_mm256_cmp_ps (x, length, _CMP_GE_OQ), length));
}

/** ReverbUnit::followLineTimes()'s steps, four lines to a register of doubles: each lane is
    DelayLineUnit::followTime(), its result rounded to float before the next step. */
inline __attribute__ ((target ("avx"))) void
followLinesWide (std::array<float, 8>* times, std::array<float, 8>& smoothed, int count) noexcept
{
    __m128 s[2] = { _mm_loadu_ps (&smoothed[0]), _mm_loadu_ps (&smoothed[4]) };
    for (size_t i = 0; i < (size_t) count; ++i)
        for (size_t h = 0; h < 2; ++h)
        {
            s[h] = followWide (s[h], _mm256_cvtps_pd (_mm_loadu_ps (&times[i][4 * h])));
            _mm_storeu_ps (&times[i][4 * h], s[h]);
        }
    _mm_storeu_ps (&smoothed[0], s[0]);
    _mm_storeu_ps (&smoothed[4], s[1]);
}
#endif

/** ReverbUnit::placeLineSteps() four lines at a time, one step of four lines to a call; each
    operation is the one the scalar step takes, lane by lane. */
template <typename Plan>
struct PlaceLanes
{
    __attribute__ ((always_inline)) PlaceLanes (Plan& p, int count, float rate, int length) noexcept
        : plan (p)
        , rateV (_mm_set1_ps (rate))
        , longest (_mm_set1_ps ((float) (length - 1)))
        , lengthF (_mm_set1_ps ((float) length))
        // A delay of at least count + 2 samples reads at least count + 1 slots back from the
        // one it writes, both taps, however the read position rounds (its error stays below
        // 1/128 of a sample); one at most length - 4 keeps the wrapped position off the slot
        // written. That holds the reads behind the chunk's writes, which ReverbUnit's scalar
        // steps check slot by slot.
        , nearest (_mm_set1_ps ((float) (count + 2)))
        , farthest (_mm_set1_ps ((float) (length - 4)))
        , lengthI (_mm_set1_epi32 (length))
        , lastI (_mm_set1_epi32 (length - 1))
        , w { _mm_loadu_si128 ((const __m128i*) &p.firstWrite[0]),
              _mm_loadu_si128 ((const __m128i*) &p.firstWrite[4]) }
        , behind (_mm_set1_epi32 (-1))
    {
    }

    /** x >= length ? x - length : x */
    __attribute__ ((always_inline)) __m128i wrapBack (__m128i x) const noexcept
    {
        return _mm_sub_epi32 (x, _mm_and_si128 (_mm_cmpgt_epi32 (x, lastI), lengthI));
    }

    /** Step i of lines 4h .. 4h + 3 at their smoothed times. */
    __attribute__ ((always_inline)) void operator() (size_t i, size_t h, __m128 times) noexcept
    {
        const __m128 zero = _mm_setzero_ps(), beyond = _mm_set1_ps (44100.0f);
        const __m128i one = _mm_set1_epi32 (1), zeroI = _mm_setzero_si128();
        const size_t at = 4 * h;

        __m128 delay = _mm_mul_ps (times, rateV);
        delay = _mm_and_ps (delay,
                            _mm_and_ps (_mm_cmpge_ps (delay, zero), _mm_cmplt_ps (delay, beyond)));
        delay = _mm_min_ps (longest, delay); // std::min (delay, longest)

        __m128 position = _mm_sub_ps (_mm_cvtepi32_ps (w[h]), delay);
        const __m128 below = _mm_cmplt_ps (position, zero);
        position = _mm_or_ps (_mm_and_ps (below, _mm_add_ps (position, lengthF)),
                              _mm_andnot_ps (below, position));

        __m128i i0 = _mm_cvttps_epi32 (position);
        const __m128 fraction = _mm_sub_ps (position, _mm_cvtepi32_ps (i0));
        i0 = wrapBack (i0);
        i0 = _mm_andnot_si128 (_mm_cmplt_epi32 (i0, zeroI), i0);
        const __m128i i1 = wrapBack (_mm_add_epi32 (i0, one));

        _mm_storeu_si128 ((__m128i*) &plan.i0[i][at], i0);
        _mm_storeu_si128 ((__m128i*) &plan.i1[i][at], i1);
        _mm_storeu_ps (&plan.fraction[i][at], fraction);

        behind = _mm_and_si128 (behind,
                                _mm_castps_si128 (_mm_and_ps (_mm_cmpge_ps (delay, nearest),
                                                              _mm_cmple_ps (delay, farthest))));

        w[h] = wrapBack (_mm_add_epi32 (w[h], one));
    }

    /** Whether every read placed so far stays behind the chunk's writes. */
    __attribute__ ((always_inline)) bool allBehind() const noexcept
    {
        return _mm_movemask_epi8 (behind) == 0xffff;
    }

    Plan& plan;
    const __m128 rateV, longest, lengthF, nearest, farthest;
    const __m128i lengthI, lastI;
    __m128i w[2];
    __m128i behind;
};

/** PlaceLanes over count steps at the smoothed times[0 .. count). */
template <typename Plan>
inline __attribute__ ((always_inline)) bool placeLanes (Plan& plan,
                                                        const std::array<float, 8>* times,
                                                        int count, float rate, int length) noexcept
{
    PlaceLanes<Plan> place (plan, count, rate, length);
    for (size_t i = 0; i < (size_t) count; ++i)
        for (size_t h = 0; h < 2; ++h)
            place (i, h, _mm_loadu_ps (&times[i][4 * h]));
    return place.allBehind();
}

#if ZR5_REVERB_WIDE_LANES
/** placeLanes() in the processor's AVX encoding, which spares the SSE2 one its copies. */
template <typename Plan>
__attribute__ ((target ("avx"))) bool placeLanesWide (Plan& plan, const std::array<float, 8>* times,
                                                      int count, float rate, int length) noexcept
{
    return placeLanes (plan, times, count, rate, length);
}
#endif

#if ZR5_REVERB_WIDE_LANES
/** The lines' time targets on straight lines: step i of line k at
    |start[k] + step[k] x (offset + i)|, rounded to a float. */
struct StraightTargets
{
    const double *start, *step;
    int offset;
};

/** ReverbUnit::followAndPlaceStraight() with the eight lines in the lanes of AVX registers: each
    lane takes the scalar operations, the targets and followers four doubles to a register, the
    slots eight floats to one (worked out as floats, exact whole numbers, and turned into
    integers at the end); the second slots only where some read wraps round the end of its
    line (paired reads do not look at them). Asks of the caller that every step's delay lies in
    [count + 2, length - 4], where DelayLineUnit::storageReadAt()'s limits change nothing. */
template <typename Plan>
__attribute__ ((target ("avx"))) bool
followAndPlaceStraightWide (Plan& plan, const StraightTargets& lines,
                            std::array<float, 8>& smoothed, int count, float rate,
                            int length) noexcept
{
    const __m256d magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
    const __m256d start[2] { _mm256_loadu_pd (lines.start), _mm256_loadu_pd (lines.start + 4) };
    const __m256d step[2] { _mm256_loadu_pd (lines.step), _mm256_loadu_pd (lines.step + 4) };
    __m128 s[2] { _mm_loadu_ps (&smoothed[0]), _mm_loadu_ps (&smoothed[4]) };

    const __m256 rateV = _mm256_set1_ps (rate), lengthF = _mm256_set1_ps ((float) length);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
    __m256 write = _mm256_cvtepi32_ps (_mm256_loadu_si256 ((const __m256i*) &plan.firstWrite[0]));
    const __m256 lastSlot = _mm256_set1_ps ((float) (length - 1));
    __m256 atLastSlot = _mm256_setzero_ps();

    for (size_t i = 0; i < (size_t) count; ++i)
    {
        const __m256d along = _mm256_set1_pd ((double) (lines.offset + (int) i));
        for (size_t h = 0; h < 2; ++h)
        {
            const __m256d target =
                _mm256_and_pd (_mm256_add_pd (start[h], _mm256_mul_pd (step[h], along)), magnitude);
            s[h] = followWide (s[h], _mm256_cvtps_pd (_mm256_cvtpd_ps (target)));
        }

        const __m256 times = _mm256_insertf128_ps (_mm256_castps128_ps256 (s[0]), s[1], 1);
        __m256 position = _mm256_sub_ps (write, _mm256_mul_ps (times, rateV));
        position = _mm256_add_ps (
            position, _mm256_and_ps (_mm256_cmp_ps (position, zero, _CMP_LT_OQ), lengthF));

        const __m256 whole = _mm256_round_ps (position, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        _mm256_storeu_ps (&plan.fraction[i][0], _mm256_sub_ps (position, whole));
        const __m256 i0 = wrapBackWide (whole, lengthF);
        atLastSlot = _mm256_or_ps (atLastSlot, _mm256_cmp_ps (i0, lastSlot, _CMP_EQ_OQ));
        _mm256_storeu_si256 ((__m256i*) &plan.i0[i][0], _mm256_cvttps_epi32 (i0));

        write = _mm256_add_ps (write, one);
        write = wrapBackWide (write, lengthF);
    }

    _mm_storeu_ps (&smoothed[0], s[0]);
    _mm_storeu_ps (&smoothed[4], s[1]);
    if (_mm256_movemask_ps (atLastSlot) == 0)
        return true;

    // Some read wraps round the end of its line: the second slots, which paired reads leave
    // alone, written out.
    for (size_t i = 0; i < (size_t) count; ++i)
        for (size_t k = 0; k < 8; ++k)
        {
            const int next = plan.i0[i][k] + 1;
            plan.i1[i][k] = next >= length ? next - length : next;
        }
    return false;
}
#endif

#if ZR5_REVERB_WIDE_LANES
/** The reads of count storage steps at one delay from the slot firstWrite on:
    DelayLineUnit::storageReadAt()'s slots and fraction, eight steps to an AVX register, each
    lane the scalar operations (the positions worked out as floats, exact whole numbers where
    they are slots). Where eight steps read eight slots in a row, as they do unless their
    positions' rounding or the end of the line breaks the run, the run takes one load. Asks that
    the delay lies in [count + 2, length - 4], where the limits change nothing and no read meets
    a slot written by the steps (the reads may then come first). */
inline __attribute__ ((target ("avx"))) void readRunWide (const float* line, int firstWrite,
                                                          float delay, int length, int count,
                                                          float* reads) noexcept
{
    const __m256 lengthF = _mm256_set1_ps ((float) length), zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps (1.0f), delayV = _mm256_set1_ps (delay);
    const __m256 steps = _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
    __m256 write =
        wrapBackWide (_mm256_add_ps (_mm256_set1_ps ((float) firstWrite), steps), lengthF);
    size_t i = 0;
    for (; i + 8 <= (size_t) count; i += 8)
    {
        __m256 position = _mm256_sub_ps (write, delayV);
        position = _mm256_add_ps (
            position, _mm256_and_ps (_mm256_cmp_ps (position, zero, _CMP_LT_OQ), lengthF));
        const __m256 whole = _mm256_round_ps (position, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256 f = _mm256_sub_ps (position, whole);
        const __m256 i0 = wrapBackWide (whole, lengthF);

        alignas (32) float first[8];
        _mm256_store_ps (first, i0);
        const auto start = (int) first[0];
        const __m256 run = _mm256_add_ps (_mm256_set1_ps (first[0]), steps);
        __m256 s0, s1;
        if (_mm256_movemask_ps (_mm256_cmp_ps (i0, run, _CMP_EQ_OQ)) == 0xff && start + 8 < length)
        {
            s0 = _mm256_loadu_ps (line + start);
            s1 = _mm256_loadu_ps (line + start + 1);
        }
        else
        {
            alignas (32) float second[8];
            _mm256_store_ps (second, wrapBackWide (_mm256_add_ps (i0, one), lengthF));
            const auto at = [&] (const float* slots, int j) { return line[(int) slots[j]]; };
            s0 = _mm256_setr_ps (at (first, 0), at (first, 1), at (first, 2), at (first, 3),
                                 at (first, 4), at (first, 5), at (first, 6), at (first, 7));
            s1 = _mm256_setr_ps (at (second, 0), at (second, 1), at (second, 2), at (second, 3),
                                 at (second, 4), at (second, 5), at (second, 6), at (second, 7));
        }
        _mm256_storeu_ps (
            reads + i,
            _mm256_add_ps (_mm256_mul_ps (f, s1), _mm256_mul_ps (_mm256_sub_ps (one, f), s0)));
        write = wrapBackWide (_mm256_add_ps (write, _mm256_set1_ps (8.0f)), lengthF);
    }

    // The steps left over one at a time, as the scalar steps take them.
    int w = firstWrite + (int) i;
    w = w >= length ? w - length : w;
    for (; i < (size_t) count; ++i)
    {
        float position = (float) w - delay;
        position = position < 0.0f ? position + (float) length : position;
        int i0 = (int) position;
        const float f = position - (float) i0;
        i0 = i0 >= length ? i0 - length : i0;
        const int i1 = i0 + 1 >= length ? i0 + 1 - length : i0 + 1;
        reads[i] = f * line[i1] + (1.0f - f) * line[i0];
        w = w + 1 >= length ? 0 : w + 1;
    }
}
#endif

#if ZR5_REVERB_WIDE_LANES
/** Eight rows of the eight lines turned round: columns[k] holds line k of rows[0 .. 8). */
inline __attribute__ ((target ("avx"), always_inline)) void
turnEight (const std::array<float, 8>* rows, __m256* columns) noexcept
{
    __m256 r[8];
    for (size_t n = 0; n < 8; ++n)
        r[n] = _mm256_loadu_ps (&rows[n][0]);

    // Pairs, then quads within the halves, then the halves.
    const __m256 t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps (r[4], r[5]), t5 = _mm256_unpackhi_ps (r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps (r[6], r[7]), t7 = _mm256_unpackhi_ps (r[6], r[7]);
    const __m256 u0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 u1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 u2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 u3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 u4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 u5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 u6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 u7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
    columns[0] = _mm256_permute2f128_ps (u0, u4, 0x20);
    columns[1] = _mm256_permute2f128_ps (u1, u5, 0x20);
    columns[2] = _mm256_permute2f128_ps (u2, u6, 0x20);
    columns[3] = _mm256_permute2f128_ps (u3, u7, 0x20);
    columns[4] = _mm256_permute2f128_ps (u0, u4, 0x31);
    columns[5] = _mm256_permute2f128_ps (u1, u5, 0x31);
    columns[6] = _mm256_permute2f128_ps (u2, u6, 0x31);
    columns[7] = _mm256_permute2f128_ps (u3, u7, 0x31);
}

/** ReverbUnit::tanksOf() for the first count / 8 * 8 samples, eight samples to a register, each
    lane ReverbUnit::tankAfter()'s operations. Returns the samples done. */
inline __attribute__ ((target ("avx"))) int tanksWide (const float* inputs,
                                                       const std::array<float, 8>* outputs,
                                                       float* tanks, int count) noexcept
{
    const __m256 quarter = _mm256_set1_ps (0.25f), half = _mm256_set1_ps (0.5f);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        __m256 columns[8];
        turnEight (outputs + i, columns);
        __m256 e = _mm256_setzero_ps();
        for (const __m256 x : columns)
            e = _mm256_mul_ps (quarter, _mm256_add_ps (e, x));
        _mm256_storeu_ps (tanks + i,
                          _mm256_mul_ps (half, _mm256_add_ps (_mm256_loadu_ps (inputs + i), e)));
    }
    return i;
}

/** ReverbUnit::addOutputs() for the first count / 8 * 8 samples, eight samples to a register:
    each lane sums the even (odd) lines from the first on, as the scalar sum does. Returns the
    samples done. */
inline __attribute__ ((target ("avx"))) int addOutputsWide (const std::array<float, 8>* outputs,
                                                            const float* wetLeft,
                                                            const float* wetRight, float* left,
                                                            float* right, int count) noexcept
{
    const __m256 scale = _mm256_set1_ps (1.6f);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        __m256 y[8];
        turnEight (outputs + i, y);
        const __m256 l = _mm256_add_ps (_mm256_add_ps (_mm256_add_ps (y[0], y[2]), y[4]), y[6]);
        const __m256 r = _mm256_add_ps (_mm256_add_ps (_mm256_add_ps (y[1], y[3]), y[5]), y[7]);
        _mm256_storeu_ps (
            left + i,
            _mm256_add_ps (
                _mm256_loadu_ps (left + i),
                _mm256_mul_ps (_mm256_mul_ps (scale, _mm256_loadu_ps (wetLeft + i)), l)));
        _mm256_storeu_ps (
            right + i,
            _mm256_add_ps (
                _mm256_loadu_ps (right + i),
                _mm256_mul_ps (_mm256_mul_ps (scale, _mm256_loadu_ps (wetRight + i)), r)));
    }
    return i;
}
#endif

#if ZR5_REVERB_WIDE_LANES
/** ReverbUnit::writeFeeds() for the first count / 8 * 8 samples: eight samples of the eight lines
    at a time, turned round so that each line's eight slots in a row take one store where they do
    not wrap round the end of the line. Returns the samples written. */
inline __attribute__ ((target ("avx"))) int writeFeedsWide (const int* firstWrite,
                                                            const std::array<float, 8>* feeds,
                                                            float* const* data, int length,
                                                            int count) noexcept
{
    // Mostly no line's writes wrap in the chunk: then each row goes where it goes without a look.
    const int whole = count / 8 * 8;
    bool wraps = false;
    float* at[8];
    for (size_t k = 0; k < 8; ++k)
    {
        wraps = wraps || firstWrite[k] + whole > length;
        at[k] = data[k] + firstWrite[k];
    }

    int i = 0;
    for (; i < whole; i += 8)
    {
        __m256 columns[8];
        turnEight (feeds + i, columns);

        if (! wraps)
        {
#pragma GCC unroll 8
            for (size_t k = 0; k < 8; ++k)
                _mm256_storeu_ps (at[k] + i, columns[k]);
            continue;
        }

        for (size_t k = 0; k < 8; ++k)
        {
            const int first = firstWrite[k] + i;
            if (first + 8 <= length)
                _mm256_storeu_ps (at[k] + i, columns[k]);
            else
                for (int n = 0; n < 8; ++n)
                    data[k][(first + n) % length] = feeds[(size_t) (i + n)][k];
        }
    }
    return i;
}
#endif

#if ZR5_REVERB_WIDE_LANES
/** The input's two filters of a chunk whose pre-delay reads (reads) are known: the low-pass of
    left, written into the pre-delay's line from slot write on and into written, and the
    high-pass of 0.9 x reads into tankInput. The two filters take lanes 0 and 1 of one register,
    each lane Biquad::processSample()'s operations. */
template <typename Filter>
__attribute__ ((target ("avx"))) void
inputFiltersWide (Filter& lowPass, Filter& highPass, const float* left, const float* reads,
                  float* line, int write, int length, float* written, float* tankInput,
                  int count) noexcept
{
    const auto pair = [] (float a, float b) { return _mm_setr_ps (a, b, 0.0f, 0.0f); };
    const __m128 b0 = pair (lowPass.b0, highPass.b0), b1 = pair (lowPass.b1, highPass.b1);
    const __m128 b2 = pair (lowPass.b2, highPass.b2), a1 = pair (lowPass.a1, highPass.a1);
    const __m128 a2 = pair (lowPass.a2, highPass.a2), nine = _mm_set1_ps (0.9f);
    __m128 s1 = pair (lowPass.s1, highPass.s1), s2 = pair (lowPass.s2, highPass.s2);

    for (size_t i = 0; i < (size_t) count; ++i)
    {
        const __m128 x =
            _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_mul_ss (nine, _mm_load_ss (reads + i)));
        const __m128 y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        s1 = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (b1, x), s2), _mm_mul_ps (a1, y));
        s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));

        _mm_store_ss (line + write, y);
        _mm_store_ss (written + i, y);
        _mm_store_ss (tankInput + i, _mm_movehdup_ps (y));
        write = write + 1 >= length ? 0 : write + 1;
    }

    alignas (16) float states[2][4];
    _mm_store_ps (states[0], s1);
    _mm_store_ps (states[1], s2);
    lowPass.s1 = states[0][0];
    highPass.s1 = states[0][1];
    lowPass.s2 = states[1][0];
    highPass.s2 = states[1][1];
}
#endif

/** Whether the line steps take AVX registers: the processor has AVX and no test has capped the
    instruction set below it. */
inline bool wideLanes() noexcept
{
#if ZR5_REVERB_WIDE_LANES
    return avxLanes();
#else
    return false;
#endif
}
#endif

#if defined(__SSE2__)
/** flushTiny() lane by lane: a magnitude below 1e-25 gives +0, anything else (NaN too) stays. */
inline __m128 flushTinyLanes (__m128 x) noexcept
{
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    return _mm_and_ps (x, _mm_cmpnlt_ps (_mm_and_ps (x, magnitude), _mm_set1_ps (1e-25f)));
}

#if ZR5_REVERB_WIDE_LANES
/** flushTinyLanes() on eight lanes. */
inline __attribute__ ((target ("avx"), always_inline)) __m256 flushTinyWide (__m256 x) noexcept
{
    const __m256 magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    return _mm256_and_ps (
        x, _mm256_cmp_ps (_mm256_and_ps (x, magnitude), _mm256_set1_ps (1e-25f), _CMP_NLT_UQ));
}
#endif

/** ReverbUnit::readLines() four lines at a time, each lane the scalar step; a line's recursion
    runs along the chunk in its lane. Both halves of the lines step in the one loop, so that
    their recursions, each a chain through the chunk, overlap. With paired (every second slot the
    one after its first) each line's two slots come in one load of a pair. */
template <bool paired, typename Plan>
inline __attribute__ ((always_inline)) void
readLanes (const Plan& plan, const std::array<float*, 8>& data, std::array<float, 8>* outputs,
           int count, float gain, float pole) noexcept
{
    const __m128 gainV = _mm_set1_ps (gain), poleV = _mm_set1_ps (pole);
    const __m128 nine = _mm_set1_ps (0.9f), oneF = _mm_set1_ps (1.0f);
    const auto pair = [] (const float* at)
    { return _mm_castsi128_ps (_mm_loadl_epi64 ((const __m128i*) at)); };
    __m128 y[2] = { _mm_loadu_ps (&outputs[0][0]), _mm_loadu_ps (&outputs[0][4]) };
    for (size_t i = 0; i < (size_t) count; ++i)
        for (size_t g = 0; g < 2; ++g)
        {
            const size_t h = 4 * g;
            const float *l0 = data[h], *l1 = data[h + 1], *l2 = data[h + 2], *l3 = data[h + 3];
            const int* a = &plan.i0[i][h];
            __m128 s0, s1;
            if constexpr (paired)
            {
                const __m128 p01 = _mm_movelh_ps (pair (l0 + a[0]), pair (l1 + a[1]));
                const __m128 p23 = _mm_movelh_ps (pair (l2 + a[2]), pair (l3 + a[3]));
                s0 = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (2, 0, 2, 0));
                s1 = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (3, 1, 3, 1));
            }
            else
            {
                const int* b = &plan.i1[i][h];
                s0 = _mm_setr_ps (l0[a[0]], l1[a[1]], l2[a[2]], l3[a[3]]);
                s1 = _mm_setr_ps (l0[b[0]], l1[b[1]], l2[b[2]], l3[b[3]]);
            }
            const __m128 f = _mm_loadu_ps (&plan.fraction[i][h]);
            const __m128 read = _mm_mul_ps (
                nine, _mm_add_ps (_mm_mul_ps (f, s1), _mm_mul_ps (_mm_sub_ps (oneF, f), s0)));
            y[g] = flushTinyLanes (_mm_sub_ps (_mm_mul_ps (gainV, read), _mm_mul_ps (poleV, y[g])));
            _mm_storeu_ps (&outputs[i + 1][h], y[g]);
        }
}

#if ZR5_REVERB_WIDE_LANES
/** readLanes() with all eight lines in one AVX register: each lane takes the same float
    operations as the SSE2 lanes, so both give the same bits. With paired each line's two slots
    come in one load of a pair, two lines' pairs to a half register. */
template <bool paired, typename Plan>
__attribute__ ((target ("avx"))) void
readLanesWide (const Plan& plan, const std::array<float*, 8>& data, std::array<float, 8>* outputs,
               int count, float gain, float pole) noexcept
{
    const __m256 gainV = _mm256_set1_ps (gain), poleV = _mm256_set1_ps (pole);
    const __m256 nine = _mm256_set1_ps (0.9f), oneF = _mm256_set1_ps (1.0f);
    const float *l0 = data[0], *l1 = data[1], *l2 = data[2], *l3 = data[3];
    const float *l4 = data[4], *l5 = data[5], *l6 = data[6], *l7 = data[7];
    // Lines k and k + 1's pairs side by side: [k's first, k's second, k + 1's first, ...].
    const auto pairs = [] (const float* a, const float* b)
    {
        const __m128 low = _mm_castsi128_ps (_mm_loadl_epi64 ((const __m128i*) a));
        return _mm_loadh_pi (low, (const __m64*) b);
    };
    __m256 y = _mm256_loadu_ps (&outputs[0][0]);
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        const int* a = &plan.i0[i][0];
        __m256 s0, s1;
        if constexpr (paired)
        {
            const __m256 p0 =
                _mm256_insertf128_ps (_mm256_castps128_ps256 (pairs (l0 + a[0], l1 + a[1])),
                                      pairs (l4 + a[4], l5 + a[5]), 1);
            const __m256 p1 =
                _mm256_insertf128_ps (_mm256_castps128_ps256 (pairs (l2 + a[2], l3 + a[3])),
                                      pairs (l6 + a[6], l7 + a[7]), 1);
            s0 = _mm256_shuffle_ps (p0, p1, _MM_SHUFFLE (2, 0, 2, 0));
            s1 = _mm256_shuffle_ps (p0, p1, _MM_SHUFFLE (3, 1, 3, 1));
        }
        else
        {
            const int* b = &plan.i1[i][0];
            s0 = _mm256_setr_ps (l0[a[0]], l1[a[1]], l2[a[2]], l3[a[3]], l4[a[4]], l5[a[5]],
                                 l6[a[6]], l7[a[7]]);
            s1 = _mm256_setr_ps (l0[b[0]], l1[b[1]], l2[b[2]], l3[b[3]], l4[b[4]], l5[b[5]],
                                 l6[b[6]], l7[b[7]]);
        }
        const __m256 f = _mm256_loadu_ps (&plan.fraction[i][0]);
        const __m256 read = _mm256_mul_ps (
            nine,
            _mm256_add_ps (_mm256_mul_ps (f, s1), _mm256_mul_ps (_mm256_sub_ps (oneF, f), s0)));
        y = _mm256_sub_ps (_mm256_mul_ps (gainV, read), _mm256_mul_ps (poleV, y));
        y = flushTinyWide (y);
        _mm256_storeu_ps (&outputs[i + 1][0], y);
    }
}
#endif

#if ZR5_REVERB_WIDE_LANES
/** ReverbUnit::feedsOf() with the eight lines of a sample in one AVX register, each lane the
    scalar step. */
inline __attribute__ ((target ("avx"))) void feedsWide (const float* tanks, const float* feedback,
                                                        const std::array<float, 8>* outputs,
                                                        std::array<float, 8>* feeds,
                                                        int count) noexcept
{
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        const __m256 x = _mm256_mul_ps (
            _mm256_sub_ps (_mm256_set1_ps (tanks[i]), _mm256_loadu_ps (&outputs[i][0])),
            _mm256_set1_ps (feedback[i]));
        _mm256_storeu_ps (&feeds[i + 1][0], flushTinyWide (x));
    }
}
#endif

/** Rows [0 .. 4) of four lines from four rows of values, turned into one register per line. */
inline void transposeRows (const std::array<float, 8>* rows, size_t h, __m128* lanes) noexcept
{
    __m128 r0 = _mm_loadu_ps (&rows[0][h]), r1 = _mm_loadu_ps (&rows[1][h]);
    __m128 r2 = _mm_loadu_ps (&rows[2][h]), r3 = _mm_loadu_ps (&rows[3][h]);
    _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
    lanes[0] = r0;
    lanes[1] = r1;
    lanes[2] = r2;
    lanes[3] = r3;
}
#endif

} // namespace zr5::reverbLanes
