#include "engine/dsp/ChorusDelay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace zr5
{

namespace
{
/** Steps a triangle takes by its additions alone while it cannot reach a turn in them. */
constexpr int straightRun = 16;

/** How far straightRun steps of these sizes move the triangles at most: each sum moves a value
    by its step and at most half a unit in the last place (2^-25 inside -1 .. 1). */
inline __m128 straightRunReach (__m128 stepSize) noexcept
{
    return _mm_mul_ps (
        _mm_set1_ps ((float) straightRun),
        _mm_add_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), stepSize), _mm_set1_ps (1.0e-7f)));
}

/** Whether triangles at these values stay this far inside +-1 for straightRun steps, runReach
    being straightRunReach() of their steps: then none turns in them. */
inline bool runsStraight (__m128 value, __m128 runReach) noexcept
{
    const __m128 reach = _mm_add_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), value), runReach);
    return _mm_movemask_ps (_mm_cmplt_ps (reach, _mm_set1_ps (0.999f))) == 0xf;
}
} // namespace

ChorusDelay::ChorusDelay (float newSampleRate, int polarity, float rateHz, float newBaseMs)
    : size (2 * (int) std::floor (0.007 * (double) newSampleRate))
    , writePosition (size - 1)
    , sampleRate (newSampleRate)
    , rate (rateHz)
    , baseMs (newBaseMs)
    , lfoValue (2.0f * (float) polarity - 1.0f)
    , lfoStep (rateHz * 4.0f / newSampleRate)
{
    buffer.assign (2 * (size_t) size, 0.0f);
}

void ChorusDelay::skipFourSilentSamples (std::array<ChorusDelay, 4>& delays,
                                         int numSamples) noexcept
{
    auto lanes = [&delays] (auto member) noexcept
    {
        return _mm_setr_ps (delays[0].*member, delays[1].*member, delays[2].*member,
                            delays[3].*member);
    };
    __m128 value = lanes (&ChorusDelay::lfoValue);
    __m128 direction = lanes (&ChorusDelay::lfoDirection);
    const __m128 stepSize = lanes (&ChorusDelay::lfoStep);
    // The direction is +-1, so its product with the step is exact and changes only at a turn.
    __m128 step = _mm_mul_ps (direction, stepSize);

    const __m128 one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
    const __m128 runReach = straightRunReach (stepSize);

    for (int i = 1; i < numSamples;)
    {
        if (numSamples - i >= straightRun && runsStraight (value, runReach))
        {
            for (int j = 0; j < straightRun; ++j)
                value = _mm_add_ps (value, step);
            i += straightRun;
            continue;
        }

        // At +1 or above the triangle turns down, at -1 or below up.
        const __m128 up = _mm_cmple_ps (value, minusOne), down = _mm_cmpge_ps (value, one);
        const __m128 turns = _mm_or_ps (up, down);
        if (_mm_movemask_ps (turns) != 0)
        {
            direction = _mm_or_ps (_mm_andnot_ps (turns, direction),
                                   _mm_or_ps (_mm_and_ps (up, one), _mm_and_ps (down, minusOne)));
            step = _mm_mul_ps (direction, stepSize);
        }

        value = _mm_add_ps (value, step);
        ++i;
    }

    alignas (16) float values[4], directions[4];
    _mm_store_ps (values, value);
    _mm_store_ps (directions, direction);

    for (size_t k = 0; k < 4; ++k)
    {
        auto& delay = delays[k];
        delay.lfoValue = values[k];
        delay.lfoDirection = directions[k];
        delay.writePosition = (delay.writePosition + numSamples - 1) % delay.size;
        delay.skipSilentSample();
    }
}

void ChorusDelay::processFour (std::array<ChorusDelay, 4>& delays, const float* const* inputs,
                               float* outputs, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const int size = delays[0].size;
    int write = delays[0].writePosition;

    bool together = true;
    for (const auto& delay : delays)
        together = together && delay.size == size && delay.writePosition == write;

    if (! together)
    {
        for (int i = 0; i < numSamples; ++i)
            for (int k = 0; k < 4; ++k)
                outputs[4 * i + k] = delays[(std::size_t) k].processSample (inputs[k][i]);
        return;
    }

    // Each lane holds one delay and does its float operations in the order processSample() does;
    // only the ring reads and writes are one lane at a time.
    auto lanes = [&delays] (float ChorusDelay::*member) noexcept
    {
        return _mm_setr_ps (delays[0].*member, delays[1].*member, delays[2].*member,
                            delays[3].*member);
    };

    __m128 value = lanes (&ChorusDelay::lfoValue), direction = lanes (&ChorusDelay::lfoDirection);
    __m128 delaySamples = lanes (&ChorusDelay::delaySamples);
    __m128 fraction = lanes (&ChorusDelay::fraction);
    __m128 interpolation = lanes (&ChorusDelay::interpolationState);
    __m128 lowPass = lanes (&ChorusDelay::lowPassState);
    const __m128 step = lanes (&ChorusDelay::lfoStep), baseMs = lanes (&ChorusDelay::baseMs);
    const __m128 rate = lanes (&ChorusDelay::sampleRate);
    const __m128 one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
    const __m128i sizes = _mm_set1_epi32 (size);
    float* const rings[4] { delays[0].buffer.data(), delays[1].buffer.data(),
                            delays[2].buffer.data(), delays[3].buffer.data() };
    const float* const in[4] { inputs[0], inputs[1], inputs[2], inputs[3] };
    alignas (16) std::int32_t whole[4];
    int lastWrite = write;

    // The triangle's step and the delay in samples; whole[] gets the delays' whole parts. The
    // direction is +-1 after a turn, so its product with the step is exact and changes only at
    // a turn: the triangle's chain from one sample to the next waits on no product.
    __m128 signedStep = _mm_mul_ps (direction, step);
    const __m128 stepUp = step, stepDown = _mm_mul_ps (minusOne, step);
    // A step that no lane can start at a turn: the triangle's addition, then the delay.
    auto advanceStraight = [&]() noexcept
    {
        value = _mm_add_ps (value, signedStep);
        const __m128 shape =
            _mm_add_ps (_mm_mul_ps (_mm_set1_ps (0.3f), value), _mm_set1_ps (0.4f));
        delaySamples =
            _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (shape, baseMs), rate), _mm_set1_ps (0.001f));
        const __m128i wholeLanes = _mm_cvttps_epi32 (delaySamples);
        fraction = _mm_sub_ps (delaySamples, _mm_cvtepi32_ps (wholeLanes));
        _mm_store_si128 (reinterpret_cast<__m128i*> (whole), wholeLanes);
        return wholeLanes;
    };

    // Any step: at +1 or above the triangle turns down, at -1 or below up.
    auto advance = [&]() noexcept
    {
        const __m128 atTop = _mm_cmpge_ps (value, one), atBottom = _mm_cmple_ps (value, minusOne);
        direction = _mm_or_ps (_mm_and_ps (atBottom, one), _mm_andnot_ps (atBottom, direction));
        direction = _mm_or_ps (_mm_and_ps (atTop, minusOne), _mm_andnot_ps (atTop, direction));
        signedStep =
            _mm_or_ps (_mm_and_ps (atBottom, stepUp), _mm_andnot_ps (atBottom, signedStep));
        signedStep = _mm_or_ps (_mm_and_ps (atTop, stepDown), _mm_andnot_ps (atTop, signedStep));
        advanceStraight();
    };

    // Within a run of steps none of which can start at a turn the triangle takes the additions
    // alone.
    const __m128 runReach = straightRunReach (step);

    // The two slots of every delay at a write position, with whole[] its delays' whole parts,
    // in the ring's second copy (no position wraps there).
    auto readAt = [&] (int at, __m128& atRead, __m128& atPrevious) noexcept
    {
        const float* r0 = rings[0] + size + at - whole[0];
        const float* r1 = rings[1] + size + at - whole[1];
        const float* r2 = rings[2] + size + at - whole[2];
        const float* r3 = rings[3] + size + at - whole[3];
        atRead = _mm_setr_ps (r0[0], r1[0], r2[0], r3[0]);
        atPrevious = _mm_setr_ps (r0[-1], r1[-1], r2[-1], r3[-1]);
    };

    // The interpolation and low-pass of the two samples read.
    auto interpolate = [&] (__m128 atRead, __m128 atPrevious, int i) noexcept
    {
        const __m128 a = _mm_sub_ps (one, fraction);
        interpolation = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (a, atRead), atPrevious),
                                    _mm_mul_ps (a, interpolation));
        lowPass = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (0.24872541f), interpolation),
                              _mm_mul_ps (_mm_set1_ps (0.7512746f), lowPass));
        _mm_storeu_ps (outputs + 4 * i, lowPass);
    };

    // The same, and the input stored.
    auto filter = [&] (__m128 atRead, __m128 atPrevious, int i) noexcept
    {
        interpolate (atRead, atPrevious, i);
        for (int k = 0; k < 4; ++k)
            rings[k][write] = rings[k][write + size] = in[k][i];
        lastWrite = write;
    };

    // Delays this block can reach: the triangle stays within one step beyond the larger of its
    // start and +-1, and each rounded operation of the delay grows with the value. Where every
    // delay is longer than 0 and shorter than the ring, the reads from any write position find
    // their slots in the ring's second copy without wrapping.
    float longest = 0.0f, shortest = 1.0f, nearest = (float) size;
    for (const auto& delay : delays)
    {
        const float top = std::max (std::abs (delay.lfoValue), 1.0f) + std::abs (delay.lfoStep);
        longest =
            std::max (longest, (0.3f * top + 0.4f) * delay.baseMs * delay.sampleRate * 0.001f);
        shortest = std::min (shortest, 0.3f * -top + 0.4f);
        nearest =
            std::min (nearest, (0.3f * -top + 0.4f) * delay.baseMs * delay.sampleRate * 0.001f);
    }
    const bool withinRing = shortest > 0.0f && longest < (float) size;

    // Where every delay is at least this many whole samples, a stretch of that many samples
    // reads only slots written before it: its inputs can be stored after its reads, a copy of
    // a row to each ring.
    const int storeAfter = std::clamp ((int) nearest - 2, 1, straightRun);

    for (int i = 0; i < numSamples;)
    {
        if (withinRing)
        {
            // A run to the end of the block or of the ring, in stretches whose inputs are stored
            // after their reads.
            const int end = std::min (numSamples, i + size - write);
            while (i < end)
            {
                const int count = std::min (storeAfter, end - i);
                const bool straight = runsStraight (value, runReach);
                const int first = i, firstWrite = write;

                for (int j = 0; j < count;)
                {
                    __m128 atRead, atPrevious;
                    if (straight && count - j >= 4)
                    {
                        // A delay changes by a few thousandths of a sample a step: four steps
                        // mostly share their whole parts, and each delay then reads four slots
                        // in a row, a row that turns into four samples' reads of all delays.
                        __m128 fractions[4];
                        __m128i wholes[4];
                        for (int q = 0; q < 4; ++q)
                        {
                            wholes[q] = advanceStraight();
                            fractions[q] = fraction;
                        }

                        const bool shared =
                            _mm_movemask_epi8 (_mm_cmpeq_epi32 (wholes[0], wholes[3])) == 0xffff;
                        __m128 reads[4], previous[4];
                        if (shared)
                        {
                            for (int k = 0; k < 4; ++k)
                            {
                                const float* r = rings[k] + size + write - whole[k];
                                reads[k] = _mm_loadu_ps (r);
                                previous[k] = _mm_loadu_ps (r - 1);
                            }
                            _MM_TRANSPOSE4_PS (reads[0], reads[1], reads[2], reads[3]);
                            _MM_TRANSPOSE4_PS (previous[0], previous[1], previous[2], previous[3]);
                        }
                        else
                        {
                            for (int q = 0; q < 4; ++q)
                            {
                                _mm_store_si128 (reinterpret_cast<__m128i*> (whole), wholes[q]);
                                readAt (write + q, reads[q], previous[q]);
                            }
                        }

                        for (int q = 0; q < 4; ++q)
                        {
                            fraction = fractions[q];
                            interpolate (reads[q], previous[q], i + q);
                        }
                        i += 4;
                        write += 4;
                        j += 4;
                        continue;
                    }

                    if (straight)
                        advanceStraight();
                    else
                        advance();
                    readAt (write, atRead, atPrevious);
                    interpolate (atRead, atPrevious, i);
                    ++i;
                    ++write;
                    ++j;
                }

                for (int k = 0; k < 4; ++k)
                    for (const int copy : { 0, size })
                        std::memcpy (rings[k] + copy + firstWrite, in[k] + first,
                                     (size_t) count * sizeof (float));
                lastWrite = write - 1;
            }
        }
        else
        {
            advance();
            const __m128i zero = _mm_setzero_si128();
            __m128i read = _mm_sub_epi32 (
                _mm_set1_epi32 (write), _mm_load_si128 (reinterpret_cast<const __m128i*> (whole)));
            read = _mm_add_epi32 (read, _mm_and_si128 (_mm_cmplt_epi32 (read, zero), sizes));
            __m128i before = _mm_sub_epi32 (read, _mm_set1_epi32 (1));
            before = _mm_add_epi32 (before, _mm_and_si128 (_mm_cmplt_epi32 (before, zero), sizes));
            alignas (16) std::int32_t reads[4], previous[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (reads), read);
            _mm_store_si128 (reinterpret_cast<__m128i*> (previous), before);
            filter (_mm_setr_ps (rings[0][reads[0]], rings[1][reads[1]], rings[2][reads[2]],
                                 rings[3][reads[3]]),
                    _mm_setr_ps (rings[0][previous[0]], rings[1][previous[1]],
                                 rings[2][previous[2]], rings[3][previous[3]]),
                    i);
            ++write;
            ++i;
        }

        if (write >= size)
            write = 0;
    }

    alignas (16) float values[6][4];
    _mm_store_ps (values[0], value);
    _mm_store_ps (values[1], direction);
    _mm_store_ps (values[2], delaySamples);
    _mm_store_ps (values[3], fraction);
    _mm_store_ps (values[4], interpolation);
    _mm_store_ps (values[5], lowPass);

    for (std::size_t k = 0; k < 4; ++k)
    {
        auto& delay = delays[k];
        delay.lfoValue = values[0][k];
        delay.lfoDirection = values[1][k];
        delay.delaySamples = values[2][k];
        delay.fraction = values[3][k];
        delay.interpolationState = values[4][k];
        delay.lowPassState = delay.output = values[5][k];
        delay.readPosition = lastWrite - whole[k];
        if (delay.readPosition < 0)
            delay.readPosition += size;
        delay.previousPosition = delay.readPosition - 1;
        if (delay.previousPosition < 0)
            delay.previousPosition += size;
        delay.writePosition = write;
    }
}

} // namespace zr5
