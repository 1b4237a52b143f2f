#pragma once

#include "engine/dsp/LFO.h"
#include "engine/dsp/ReverbLineTable.h"
#include "engine/dsp/WideLanes.h"

#include <array>
#include <atomic>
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
    ReverbUnit.cpp includes this. */
namespace zr5::reverbLanes
{
/** The table's depths and base delays, each in a row of its own. */
struct LineColumns
{
    std::array<double, 8> depth, base;
};

inline const LineColumns& lineColumns() noexcept
{
    static const LineColumns columns = []
    {
        LineColumns c;
        for (size_t k = 0; k < c.depth.size(); ++k)
        {
            c.depth[k] = reverbLineTable[k].depthSeconds;
            c.base[k] = reverbLineTable[k].baseDelaySeconds;
        }
        return c;
    }();
    return columns;
}

#if defined(__SSE2__)
/** What the line targets need with the chaos ramp at rest: lineTarget()'s factors. */
struct RestingLines
{
    const LFO& shape;
    double scale, chaosFactor;
    const double *depth, *base;
};

/** lineTarget() of four lines from their LFO values, two lines to a register of doubles. */
struct NarrowTargets
{
    explicit NarrowTargets (const RestingLines& r)
        : lines (r)
        , scale (_mm_set1_pd (r.scale))
        , chaos (_mm_set1_pd (r.chaosFactor))
        , magnitude (_mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)))
    {
    }

    __m128 operator() (__m128 v, size_t k) const noexcept
    {
        const auto two = [&] (__m128 x, size_t at) // lanes at, at + 1 from x's low half
        {
            const __m128d y =
                _mm_add_pd (_mm_mul_pd (_mm_mul_pd (_mm_mul_pd (scale, _mm_cvtps_pd (x)),
                                                    _mm_loadu_pd (lines.depth + at)),
                                        chaos),
                            _mm_loadu_pd (lines.base + at));
            return _mm_cvtpd_ps (_mm_and_pd (y, magnitude));
        };
        return _mm_movelh_ps (two (v, k), two (_mm_movehl_ps (v, v), k + 2));
    }

    const RestingLines& lines;
    __m128d scale, chaos, magnitude;
};

/** Stores step i's targets of lines 4h .. 4h + 3 at targets[i]. */
struct StoreTargets
{
    void operator() (size_t i, size_t h, __m128 target) noexcept
    {
        _mm_storeu_ps (&targets[i][4 * h], target);
    }

    std::array<float, 8>* targets;
};

/** The line targets of count steps with the chaos ramp at rest, four lines at a time, each lane
    the scalar operations: LFO::valueAt() on its 8.24 phase (the fraction is the low 24 bits
    times 2^-24), then toTargets, lineTarget() in double precision; sink takes step i's
    targets of lines 4h .. 4h + 3. */
template <typename Targets, typename Sink>
inline __attribute__ ((always_inline)) void
stepRestingLanes (const RestingLines& lines, std::uint32_t* phases, const std::uint32_t* increments,
                  int count, const Targets& toTargets, Sink& sink) noexcept
{
    const __m128i fractionBits = _mm_set1_epi32 (0xffffff);
    const __m128 fractionScale = _mm_set1_ps (0x1p-24f), oneF = _mm_set1_ps (1.0f);
    __m128i phase[2], increment[2];
    for (size_t h = 0; h < 2; ++h)
    {
        phase[h] = _mm_loadu_si128 ((const __m128i*) &phases[4 * h]);
        increment[h] = _mm_loadu_si128 ((const __m128i*) &increments[4 * h]);
    }

    // A phase stays on one pair of table entries for dozens of steps: the pairs are fetched
    // again only when a lane's entry index changes.
    __m128i entryIndex[2] = { _mm_set1_epi32 (-1), _mm_set1_epi32 (-1) };
    __m128 entries0[2] {}, entries1[2] {};

    for (size_t i = 0; i < (size_t) count; ++i)
        for (size_t h = 0; h < 2; ++h)
        {
            const __m128i at = _mm_srli_epi32 (phase[h], 24);
            if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (at, entryIndex[h])) != 0xffff)
            {
                alignas (16) std::uint32_t index[4];
                _mm_store_si128 ((__m128i*) index, at);
                const auto entry = [&] (int lane, int next)
                { return lines.shape.tableEntry ((int) index[lane] + next); };
                entries0[h] = _mm_setr_ps (entry (0, 0), entry (1, 0), entry (2, 0), entry (3, 0));
                entries1[h] = _mm_setr_ps (entry (0, 1), entry (1, 1), entry (2, 1), entry (3, 1));
                entryIndex[h] = at;
            }
            const __m128 t0 = entries0[h], t1 = entries1[h];
            const __m128 f = _mm_mul_ps (_mm_cvtepi32_ps (_mm_and_si128 (phase[h], fractionBits)),
                                         fractionScale);
            const __m128 v = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (oneF, f), t0), _mm_mul_ps (f, t1));
            phase[h] = _mm_add_epi32 (phase[h], increment[h]);

            sink (i, h, toTargets (v, 4 * h));
        }

    for (size_t h = 0; h < 2; ++h)
        _mm_storeu_si128 ((__m128i*) &phases[4 * h], phase[h]);
}

#if ZR5_REVERB_WIDE_LANES
/** NarrowTargets with four lines to a register of doubles. */
struct WideTargets
{
    __attribute__ ((target ("avx"))) explicit WideTargets (const RestingLines& r)
        : scale (_mm256_set1_pd (r.scale))
        , chaos (_mm256_set1_pd (r.chaosFactor))
        , magnitude (_mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL)))
        , depth { _mm256_loadu_pd (r.depth), _mm256_loadu_pd (r.depth + 4) }
        , base { _mm256_loadu_pd (r.base), _mm256_loadu_pd (r.base + 4) }
    {
    }

    __attribute__ ((target ("avx"))) __m128 operator() (__m128 v, size_t k) const noexcept
    {
        const size_t h = k / 4;
        const __m256d y = _mm256_add_pd (
            _mm256_mul_pd (_mm256_mul_pd (_mm256_mul_pd (scale, _mm256_cvtps_pd (v)), depth[h]),
                           chaos),
            base[h]);
        return _mm256_cvtpd_ps (_mm256_and_pd (y, magnitude));
    }

    __m256d scale, chaos, magnitude, depth[2], base[2];
};

inline __attribute__ ((target ("avx"))) void stepRestingLinesWide (const RestingLines& lines,
                                                                   std::uint32_t* phases,
                                                                   const std::uint32_t* increments,
                                                                   std::array<float, 8>* targets,
                                                                   int count) noexcept
{
    StoreTargets store { targets };
    stepRestingLanes (lines, phases, increments, count, WideTargets (lines), store);
}

/** Steps the followers of ReverbUnit::followLineTimes() right behind the targets. */
struct FollowTargets
{
    __attribute__ ((target ("avx"))) void operator() (size_t, size_t h, __m128 target) noexcept
    {
        const __m256d from = _mm256_cvtps_pd (smoothed[h]);
        const __m256d step =
            _mm256_mul_pd (_mm256_sub_pd (from, _mm256_cvtps_pd (target)), _mm256_set1_pd (0.001));
        smoothed[h] = _mm256_cvtpd_ps (_mm256_sub_pd (from, step));
    }

    __m128 smoothed[2];
};

/** ReverbUnit::followLineTimes()'s steps, four lines to a register of doubles: each lane is
    DelayLineUnit::followTime(), its result rounded to float before the next step. */
inline __attribute__ ((target ("avx"))) void
followLinesWide (std::array<float, 8>* times, std::array<float, 8>& smoothed, int count) noexcept
{
    const __m256d rate = _mm256_set1_pd (0.001);
    __m128 s[2] = { _mm_loadu_ps (&smoothed[0]), _mm_loadu_ps (&smoothed[4]) };
    for (size_t i = 0; i < (size_t) count; ++i)
        for (size_t h = 0; h < 2; ++h)
        {
            const __m256d from = _mm256_cvtps_pd (s[h]);
            const __m256d to = _mm256_cvtps_pd (_mm_loadu_ps (&times[i][4 * h]));
            s[h] = _mm256_cvtpd_ps (
                _mm256_sub_pd (from, _mm256_mul_pd (_mm256_sub_pd (from, to), rate)));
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
/** Each step's followers, then its slots at them. */
template <typename Plan>
struct FollowAndPlace
{
    __attribute__ ((target ("avx"))) void operator() (size_t i, size_t h, __m128 target) noexcept
    {
        follow (i, h, target);
        place (i, h, follow.smoothed[h]);
    }

    FollowTargets follow;
    PlaceLanes<Plan> place;
};

/** followLinesWide() and placeLanes() in one pass over count steps, the followers from smoothed
    on through the targets times[0 .. count): a step's followers, then its slots, so that the
    followers' chain through the chunk overlaps the slots' work. Returns whether every read
    stays behind the chunk's writes. */
template <typename Plan>
__attribute__ ((target ("avx"))) bool
followAndPlaceLanesWide (const std::array<float, 8>* times, std::array<float, 8>& smoothed,
                         Plan& plan, int count, float rate, int length) noexcept
{
    FollowAndPlace<Plan> sink { { { _mm_loadu_ps (&smoothed[0]), _mm_loadu_ps (&smoothed[4]) } },
                                PlaceLanes<Plan> (plan, count, rate, length) };
    for (size_t i = 0; i < (size_t) count; ++i)
        for (size_t h = 0; h < 2; ++h)
            sink (i, h, _mm_loadu_ps (&times[i][4 * h]));
    _mm_storeu_ps (&smoothed[0], sink.follow.smoothed[0]);
    _mm_storeu_ps (&smoothed[4], sink.follow.smoothed[1]);
    return sink.place.allBehind();
}

/** placeLanes() in the processor's AVX encoding, which spares the SSE2 one its copies. */
template <typename Plan>
__attribute__ ((target ("avx"))) bool placeLanesWide (Plan& plan, const std::array<float, 8>* times,
                                                      int count, float rate, int length) noexcept
{
    return placeLanes (plan, times, count, rate, length);
}
#endif

inline std::atomic<bool> wideLanesAllowed { true };

/** Whether the line steps run four doubles to a register: the processor has AVX and no test
    has turned it off. */
inline bool wideLanes() noexcept
{
#if ZR5_REVERB_WIDE_LANES
    return processorFeatures().avx && wideLanesAllowed.load (std::memory_order_relaxed);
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

/** ReverbUnit::readLines() four lines at a time, each lane the scalar step; a line's recursion
    runs along the chunk in its lane. Both halves of the lines step in the one loop, so that
    their recursions, each a chain through the chunk, overlap. */
template <typename Plan>
inline __attribute__ ((always_inline)) void
readLanes (const Plan& plan, const std::array<float*, 8>& data, std::array<float, 8>* outputs,
           int count, float gain, float pole) noexcept
{
    const __m128 gainV = _mm_set1_ps (gain), poleV = _mm_set1_ps (pole);
    const __m128 nine = _mm_set1_ps (0.9f), oneF = _mm_set1_ps (1.0f);
    __m128 y[2] = { _mm_loadu_ps (&outputs[0][0]), _mm_loadu_ps (&outputs[0][4]) };
    for (size_t i = 0; i < (size_t) count; ++i)
        for (size_t g = 0; g < 2; ++g)
        {
            const size_t h = 4 * g;
            const float *l0 = data[h], *l1 = data[h + 1], *l2 = data[h + 2], *l3 = data[h + 3];
            const int* a = &plan.i0[i][h];
            const int* b = &plan.i1[i][h];
            const __m128 s0 = _mm_setr_ps (l0[a[0]], l1[a[1]], l2[a[2]], l3[a[3]]);
            const __m128 s1 = _mm_setr_ps (l0[b[0]], l1[b[1]], l2[b[2]], l3[b[3]]);
            const __m128 f = _mm_loadu_ps (&plan.fraction[i][h]);
            const __m128 read = _mm_mul_ps (
                nine, _mm_add_ps (_mm_mul_ps (f, s1), _mm_mul_ps (_mm_sub_ps (oneF, f), s0)));
            y[g] = flushTinyLanes (_mm_sub_ps (_mm_mul_ps (gainV, read), _mm_mul_ps (poleV, y[g])));
            _mm_storeu_ps (&outputs[i + 1][h], y[g]);
        }
}

#if ZR5_REVERB_WIDE_LANES
/** readLanes() in the processor's AVX encoding, which gathers a register with fewer steps. */
template <typename Plan>
__attribute__ ((target ("avx"))) void
readLanesWide (const Plan& plan, const std::array<float*, 8>& data, std::array<float, 8>* outputs,
               int count, float gain, float pole) noexcept
{
    readLanes (plan, data, outputs, count, gain, pole);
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
