#include "marlit/FourLineSteps.h"

#include "engine/dsp/WideLanes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <immintrin.h>
#include <xmmintrin.h>

namespace marlit
{

namespace
{
/** A gliding chunk's reads from its run of slots (see readGliding()). */
struct GlideRun
{
    const float* run;
    float startDelay, delayStep, highest;
    float* reads;

    /** Samples from .. to - 1 (multiples of four), four at a time. */
    void read (int from, int to) const noexcept
    {
        const __m128 one = _mm_set1_ps (1.0f), step = _mm_set1_ps (delayStep),
                     start = _mm_set1_ps (startDelay), top = _mm_set1_ps (highest),
                     four = _mm_set1_ps (4.0f);
        __m128 steps =
            _mm_add_ps (_mm_set1_ps ((float) from), _mm_setr_ps (1.0f, 2.0f, 3.0f, 4.0f));
        for (int i = from; i < to; i += 4)
        {
            const __m128 delay = _mm_add_ps (start, _mm_mul_ps (steps, step));
            steps = _mm_add_ps (steps, four);

            // ceil (delay) for a positive delay: its whole part, one up where a fraction is left.
            const __m128 whole = _mm_cvtepi32_ps (_mm_cvttps_epi32 (delay));
            const __m128 c = _mm_add_ps (whole, _mm_and_ps (_mm_cmplt_ps (whole, delay), one));
            const __m128 fraction = _mm_sub_ps (c, delay);
            const __m128 lower = _mm_cmplt_ps (c, top);

            const __m128 r0 = _mm_loadu_ps (run + i), r1 = _mm_loadu_ps (run + i + 1),
                         r2 = _mm_loadu_ps (run + i + 2);
            const __m128 earlier = _mm_or_ps (_mm_and_ps (lower, r1), _mm_andnot_ps (lower, r0));
            const __m128 later = _mm_or_ps (_mm_and_ps (lower, r2), _mm_andnot_ps (lower, r1));
            _mm_storeu_ps (reads + i,
                           _mm_add_ps (_mm_mul_ps (fraction, later),
                                       _mm_mul_ps (_mm_sub_ps (one, fraction), earlier)));
        }
    }

    /** read (0, to) eight at a time (to a multiple of eight): the same operations on every lane,
        the same bits. */
    __attribute__ ((target ("avx"))) void readWide (int to) const noexcept
    {
        const __m256 one = _mm256_set1_ps (1.0f), step = _mm256_set1_ps (delayStep),
                     start = _mm256_set1_ps (startDelay), top = _mm256_set1_ps (highest),
                     eight = _mm256_set1_ps (8.0f);
        __m256 steps = _mm256_setr_ps (1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f);
        for (int i = 0; i < to; i += 8)
        {
            const __m256 delay = _mm256_add_ps (start, _mm256_mul_ps (steps, step));
            steps = _mm256_add_ps (steps, eight);

            const __m256 whole = _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (delay));
            const __m256 c = _mm256_add_ps (
                whole, _mm256_and_ps (_mm256_cmp_ps (whole, delay, _CMP_LT_OS), one));
            const __m256 fraction = _mm256_sub_ps (c, delay);
            const __m256 lower = _mm256_cmp_ps (c, top, _CMP_LT_OS);

            const __m256 r0 = _mm256_loadu_ps (run + i), r1 = _mm256_loadu_ps (run + i + 1),
                         r2 = _mm256_loadu_ps (run + i + 2);
            const __m256 earlier =
                _mm256_or_ps (_mm256_and_ps (lower, r1), _mm256_andnot_ps (lower, r0));
            const __m256 later =
                _mm256_or_ps (_mm256_and_ps (lower, r2), _mm256_andnot_ps (lower, r1));
            _mm256_storeu_ps (
                reads + i,
                _mm256_add_ps (_mm256_mul_ps (fraction, later),
                               _mm256_mul_ps (_mm256_sub_ps (one, fraction), earlier)));
        }
        _mm256_zeroupper();
    }
};
} // namespace

void FourLineSteps::place (zr5::DelayLineUnit::StorageClock* clocks,
                           const std::array<float, 8>* times, size_t firstLine, LineTaps* taps,
                           int count) noexcept
{
    // DelayLineUnit::followTime() and placeStep() for four lines at once, lane by lane the same
    // operations: the follower in double, the delay, the read position and its slots in float
    // and int.
    alignas (16) float smoothedIn[4], rates[4], lengthsMinusOne[4], lengthsAsFloat[4];
    alignas (16) std::int32_t lengths[4], writes[4], rearms[4];
    for (size_t k = 0; k < 4; ++k)
    {
        const auto& clock = clocks[k];
        smoothedIn[k] = clock.smoothedTime;
        rates[k] = clock.sampleRate;
        lengthsMinusOne[k] = (float) (clock.length - 1);
        lengthsAsFloat[k] = (float) clock.length;
        lengths[k] = clock.length;
        writes[k] = clock.writeIndex;
        rearms[k] = clock.rearm ? -1 : 0;
    }

    const auto loadInts = [] (const std::int32_t* v)
    { return _mm_load_si128 (reinterpret_cast<const __m128i*> (v)); };
    const __m128 rate = _mm_load_ps (rates), lastSlot = _mm_load_ps (lengthsMinusOne),
                 lengthF = _mm_load_ps (lengthsAsFloat), zero = _mm_setzero_ps(),
                 longest = _mm_set1_ps (44100.0f);
    const __m128 rearm = _mm_castsi128_ps (loadInts (rearms));
    const __m128i length = loadInts (lengths), one = _mm_set1_epi32 (1),
                  zeroInt = _mm_setzero_si128();
    const __m128d step = _mm_set1_pd (0.001);
    __m128 smoothed = _mm_load_ps (smoothedIn), delay = zero, position = zero;
    __m128i write = loadInts (writes);

    const auto select = [] (__m128 mask, __m128 a, __m128 b)
    { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };
    const auto selectInt = [] (__m128i mask, __m128i a, __m128i b)
    { return _mm_or_si128 (_mm_and_si128 (mask, a), _mm_andnot_si128 (mask, b)); };
    // Lanes at or past the length; written as a > b, so (length - 1) < a.
    const auto atOrPast = [&] (__m128i a)
    { return _mm_cmpgt_epi32 (a, _mm_sub_epi32 (length, one)); };

    for (int i = 0; i < count; ++i)
    {
        const __m128 target = _mm_loadu_ps (times[(size_t) i].data() + firstLine);

        // followTime: s - (s - t) x 0.001 in double, rounded to float; the target when rearmed.
        const auto follow = [&] (__m128d s, __m128d t)
        { return _mm_sub_pd (s, _mm_mul_pd (_mm_sub_pd (s, t), step)); };
        const __m128d low = follow (_mm_cvtps_pd (smoothed), _mm_cvtps_pd (target));
        const __m128d high = follow (_mm_cvtps_pd (_mm_movehl_ps (smoothed, smoothed)),
                                     _mm_cvtps_pd (_mm_movehl_ps (target, target)));
        const __m128 followed = _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high));
        smoothed = select (rearm, target, followed);

        // placeStep: the write slot back in the line, the delay and where it reads.
        write = selectInt (_mm_or_si128 (_mm_cmplt_epi32 (write, zeroInt), atOrPast (write)),
                           zeroInt, write);
        delay = _mm_mul_ps (smoothed, rate);
        delay = _mm_and_ps (_mm_and_ps (_mm_cmpge_ps (delay, zero), _mm_cmplt_ps (delay, longest)),
                            delay);
        delay = select (_mm_cmplt_ps (lastSlot, delay), lastSlot, delay);

        position = _mm_sub_ps (_mm_cvtepi32_ps (write), delay);
        position = select (_mm_cmplt_ps (position, zero), _mm_add_ps (position, lengthF), position);
        __m128i i0 = _mm_cvttps_epi32 (position);
        const __m128 fraction = _mm_sub_ps (position, _mm_cvtepi32_ps (i0));
        i0 = selectInt (atOrPast (i0), _mm_sub_epi32 (i0, length), i0);
        i0 = selectInt (_mm_cmplt_epi32 (i0, zeroInt), zeroInt, i0);
        __m128i i1 = _mm_add_epi32 (i0, one);
        i1 = selectInt (atOrPast (i1), _mm_sub_epi32 (i1, length), i1);

        // Each line's tap {write, i0, i1, fraction}: the four vectors transposed.
        __m128 a = _mm_castsi128_ps (write), b = _mm_castsi128_ps (i0), c = _mm_castsi128_ps (i1),
               d = fraction;
        _MM_TRANSPOSE4_PS (a, b, c, d);
        static_assert (sizeof (zr5::DelayLineUnit::StorageTap) == 16);
        auto* tap = reinterpret_cast<float*> (taps[i].data() + firstLine);
        _mm_storeu_ps (tap, a);
        _mm_storeu_ps (tap + 4, b);
        _mm_storeu_ps (tap + 8, c);
        _mm_storeu_ps (tap + 12, d);

        const __m128i next = _mm_add_epi32 (write, one);
        write = selectInt (atOrPast (next), zeroInt, next);
    }

    alignas (16) float smoothedOut[4], delays[4], positions[4];
    _mm_store_ps (smoothedOut, smoothed);
    _mm_store_ps (delays, delay);
    _mm_store_ps (positions, position);
    _mm_store_si128 (reinterpret_cast<__m128i*> (writes), write);
    for (size_t k = 0; k < 4; ++k)
    {
        clocks[k].smoothedTime = smoothedOut[k];
        clocks[k].delaySamples = delays[k];
        clocks[k].readPosition = positions[k];
        clocks[k].writeIndex = writes[k];
    }
}

void FourLineSteps::readGliding (const float* line, int length, int writeStart, float startDelay,
                                 float delayStep, int count, float* reads) noexcept
{
    jassert (count >= 1 && count <= maximumGlide);
    const int columns = (count + 3) & ~3;

    // Sample i writes slot writeStart + i and reads the slots writeStart + i - ceil (delay) and
    // one on. Over a chunk the delay's ceiling takes two values at most (highest and
    // highest - 1), so the reads come from one run of slots from writeStart - highest on:
    // sample i reads run[i] and run[i + 1], or one on where the ceiling is the lower one.

    // ceil() of a positive delay: its whole part, one up where a fraction is left.
    const auto ceiling = [] (float x)
    {
        const int whole = (int) x;
        return (float) whole < x ? whole + 1 : whole;
    };
    const float lastDelay = startDelay + (float) count * delayStep;
    const int firstCeiling = ceiling (startDelay + delayStep), lastCeiling = ceiling (lastDelay);
    const int highest = std::max (firstCeiling, lastCeiling);
    const int lowest = std::min (firstCeiling, lastCeiling);

    if (highest - lowest > 1)
    {
        // A delay that moves by more than a sample: each read's own slots in the line.
        for (int i = 0; i < count; ++i)
        {
            const float delay = startDelay + (float) (i + 1) * delayStep;
            const int c = ceiling (delay);
            const float fraction = (float) c - delay;
            const int i0 = ((writeStart + i - c) % length + length) % length;
            const int i1 = i0 + 1 == length ? 0 : i0 + 1;
            reads[i] = fraction * line[i1] + (1.0f - fraction) * line[i0];
        }
        return;
    }

    // The run read where it stands in the line, when the loads four at a time stay inside it.
    alignas (16) float copied[maximumGlide + 8];
    int slot = writeStart - highest;
    slot = slot < 0 ? slot + length : slot;
    const float* run = line + slot;
    if (slot + columns + 6 > length)
    {
        const int runLength = count + 1 + (highest - lowest);
        const int beforeEnd = std::min (runLength, length - slot);
        std::fill (copied + count, copied + maximumGlide + 8, 0.0f);
        std::copy_n (line + slot, beforeEnd, copied);
        std::copy_n (line, runLength - beforeEnd, copied + beforeEnd);
        run = copied;
    }

    const GlideRun glide { run, startDelay, delayStep, (float) highest, reads };
    const int wide = zr5::avx2Lanes() ? columns & ~7 : 0;
    glide.readWide (wide);
    glide.read (wide, columns);
}

} // namespace marlit
