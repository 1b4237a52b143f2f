// The reverb's passes over a chunk: the lines' planned steps (their LFO targets, the followers
// of their times and the slots each step reads and writes) and the tank's passes (writes, damped
// reads with the outputs' recursion, tanks, feeds and the wet outputs), with their vector forms.

#include "engine/fx/ReverbUnit.h"

#include "engine/dsp/ReverbLineTable.h"
#include "engine/fx/ReverbLanes.h"

#include <cmath>

namespace zr5
{

using namespace reverbLanes;

void ReverbUnit::placeLineKeys() noexcept
{
    // With the chaos ramp at rest a line's target is a triangle scaled and moved, a straight
    // line wherever the triangle is; between two points planChunk samples apart the straight
    // line from one point's target to the other's is that line (or, across a turn of the
    // triangle, a chord of it, within a few hundredths of a sample of the target).
    const double chaos = (double) chaosRamp.getTargetValue();
    for (size_t k = 0; k < numLines; ++k)
    {
        const auto first = lfoPhases[k] - lfoIncrements[k] * (std::uint32_t) keyOffset;
        const auto next = first + lfoIncrements[k] * (std::uint32_t) planChunk;
        const double a = lineTargetValue (k, lineShape.valueAt (first), chaos);
        const double b = lineTargetValue (k, lineShape.valueAt (next), chaos);
        keyTarget[k] = a;
        keyTargetStep[k] = (b - a) * (1.0 / (double) planChunk);
    }
    keyChaos = chaosRamp.getTargetValue();
    keysValid = true;
}

int ReverbUnit::stepLineTargets (LineValues* times, int count) noexcept
{
    jassert (count <= planChunk - keyOffset);

    if (chaosRamp.isSmoothing())
    {
        // Sample by sample while the ramp moves: its steps differ from line to line.
        int i = 0;
        for (; i < count && chaosRamp.isSmoothing(); ++i)
            for (size_t k = 0; k < numLines; ++k)
                times[i][k] = nextLineTarget (k);
        return i;
    }

    if (! keysCurrent())
        placeLineKeys();

    for (int i = 0; i < count; ++i)
        for (size_t k = 0; k < numLines; ++k)
            times[i][k] = straightTarget (k, i);
    for (size_t k = 0; k < numLines; ++k)
        lfoPhases[k] += lfoIncrements[k] * (std::uint32_t) count;
    return count;
}

void ReverbUnit::followLineTimes (LineValues* times, LineValues& smoothed, int count) noexcept
{
    // The followers are the only values one step carries to the next.
    if (lines[0].isFirstBlock())
    {
        smoothed = times[count - 1];
        return;
    }

#if ZR5_REVERB_WIDE_LANES
    if (wideLanes())
    {
        followLinesWide (times, smoothed, count);
        return;
    }
#endif

    auto s = smoothed;
    for (int i = 0; i < count; ++i)
        for (size_t k = 0; k < numLines; ++k)
        {
            s[k] = DelayLineUnit::followTime (s[k], times[i][k], false);
            times[i][k] = s[k];
        }
    smoothed = s;
}

bool ReverbUnit::placeLineSteps (LinePlan& plan, const LineValues* times, int count, float rate,
                                 int length) noexcept
{
    // DelayLineUnit::storageReadAt() for every step, with a check on the way that no read meets
    // a slot written in the chunk: by step i the chunk has written the i + 1 slots up to the
    // current one.
#if defined(__SSE2__)
#if ZR5_REVERB_WIDE_LANES
    if (wideLanes())
        return placeLanesWide (plan, times, count, rate, length);
#endif
    return placeLanes (plan, times, count, rate, length);
#else
    auto write = plan.firstWrite;
    bool behind = true;
    for (int i = 0; i < count; ++i)
        for (size_t k = 0; k < numLines; ++k)
        {
            const auto r = DelayLineUnit::storageReadAt (times[i][k], write[k], rate, length);
            plan.i0[(size_t) i][k] = r.i0;
            plan.i1[(size_t) i][k] = r.i1;
            plan.fraction[(size_t) i][k] = r.fraction;

            int back0 = write[k] - r.i0, back1 = write[k] - r.i1;
            back0 += back0 < 0 ? length : 0;
            back1 += back1 < 0 ? length : 0;
            behind = behind && back0 > i && back1 > i;

            write[k] = write[k] + 1 >= length ? 0 : write[k] + 1;
        }
    return behind;
#endif
}

bool ReverbUnit::followAndPlaceStraight (LinePlan& plan, LineValues& smoothed, int count,
                                         float rate, int length) const noexcept
{
#if ZR5_REVERB_WIDE_LANES
    if (wideLanes())
    {
        const StraightTargets along { keyTarget.data(), keyTargetStep.data(), keyOffset };
        return followAndPlaceStraightWide (plan, along, smoothed, count, rate, length);
    }
#endif

    // DelayLineUnit::followTime() and storageReadAt() without the limits that change nothing in
    // the range the caller has checked.
    auto write = plan.firstWrite;
    bool paired = true;
    for (int i = 0; i < count; ++i)
        for (size_t k = 0; k < numLines; ++k)
        {
            smoothed[k] = DelayLineUnit::followTime (smoothed[k], straightTarget (k, i), false);

            float position = (float) write[k] - smoothed[k] * rate;
            position = position < 0.0f ? position + (float) length : position;
            const int whole = (int) position;
            plan.fraction[(size_t) i][k] = position - (float) whole;
            const int i0 = whole >= length ? whole - length : whole;
            plan.i0[(size_t) i][k] = i0;
            plan.i1[(size_t) i][k] = i0 + 1 >= length ? i0 + 1 - length : i0 + 1;
            paired = paired && i0 + 1 < length;

            write[k] = write[k] + 1 >= length ? 0 : write[k] + 1;
        }
    return paired;
}

int ReverbUnit::planLineSteps (LinePlan& plan, int count) noexcept
{
    jassert (count > 0 && count <= planChunk - keyOffset);

    std::array<DelayLineUnit::StorageClock, numLines> clocks;
    LineValues smoothed;
    for (size_t k = 0; k < numLines; ++k)
    {
        clocks[k] = lines[k].getStorageClock();
        smoothed[k] = clocks[k].smoothedTime;
    }

    const float rate = clocks[0].sampleRate;
    const int length = clocks[0].length;
    LineSlots write;
    for (size_t k = 0; k < numLines; ++k)
    {
        jassert (clocks[k].sampleRate == rate && clocks[k].length == length);
        const int w = clocks[k].writeIndex;
        write[k] = w < 0 || w >= length ? 0 : w;
    }
    plan.firstWrite = write;

    // On straight-line targets past the first block, a follower stays between where it starts
    // and the targets of the chunk's ends (each step moves it part of the way to a target
    // between them): where their delays lie in the range placeLanes() checks for, the followers
    // and slots take one pass without the targets written out.
    LineValues lastTarget;
    if (! chaosRamp.isSmoothing() && ! lines[0].isFirstBlock())
    {
        if (! keysCurrent())
            placeLineKeys();

        bool inRange = true;
        for (size_t k = 0; k < numLines; ++k)
        {
            const float first = straightTarget (k, 0);
            lastTarget[k] = straightTarget (k, count - 1);
            const float lowest = std::min ({ smoothed[k], first, lastTarget[k] });
            const float highest = std::max ({ smoothed[k], first, lastTarget[k] });
            inRange = inRange && lowest * rate >= (float) (count + 2)
                && highest * rate <= (float) (length - 4);
        }

        if (inRange)
        {
            plan.pairedTaps = followAndPlaceStraight (plan, smoothed, count, rate, length);
            plan.readsBehindWrites = true;
            for (size_t k = 0; k < numLines; ++k)
                lfoPhases[k] += lfoIncrements[k] * (std::uint32_t) count;
            finishLineSteps (clocks, smoothed, lastTarget, count);
            return count;
        }
    }

    // The targets first, then the followers and the slots.
    std::array<LineValues, planChunk> times;
    count = stepLineTargets (times.data(), count);
    lastTarget = times[(size_t) count - 1];
    followLineTimes (times.data(), smoothed, count);
    plan.readsBehindWrites = placeLineSteps (plan, times.data(), count, rate, length);
    plan.pairedTaps = false;
    finishLineSteps (clocks, smoothed, lastTarget, count);
    return count;
}

void ReverbUnit::finishLineSteps (std::array<DelayLineUnit::StorageClock, numLines>& clocks,
                                  const LineValues& smoothed, const LineValues& lastTarget,
                                  int count) noexcept
{
    for (size_t k = 0; k < numLines; ++k)
    {
        DelayLineUnit::advanceClock (clocks[k], smoothed[k], count);
        lines[k].setStorageClock (clocks[k], lastTarget[k]);
    }
    keyOffset = (keyOffset + count) % planChunk;
}

void ReverbUnit::writeFeeds (const LinePlan& plan, const LineValues* feeds,
                             const std::array<float*, numLines>& data, int count) noexcept
{
    // Sample i writes feeds[i][k] into line k, one slot on from the one before.
    const int length = lines[0].getLength();
    const auto writeOne = [&] (size_t k, size_t i)
    { data[k][((size_t) plan.firstWrite[k] + i) % (size_t) length] = feeds[i][k]; };

    size_t i = 0;
#if ZR5_REVERB_WIDE_LANES
    if (wideLanes())
        i = (size_t) writeFeedsWide (plan.firstWrite.data(), feeds, data.data(), length, count);
#endif
#if defined(__SSE2__)
    // Four samples of four lines at a time, turned round so that each line's four slots in a
    // row take one store, where they do not wrap round the end of the line.
    for (; i + 4 <= (size_t) count; i += 4)
        for (size_t h = 0; h < numLines; h += 4)
        {
            __m128 rows[4];
            transposeRows (feeds + i, h, rows);

            for (size_t j = 0; j < 4; ++j)
            {
                const size_t k = h + j;
                const auto first = (size_t) plan.firstWrite[k] + i;
                if (first + 4 <= (size_t) length)
                    _mm_storeu_ps (data[k] + first, rows[j]);
                else
                    for (size_t n = 0; n < 4; ++n)
                        writeOne (k, i + n);
            }
        }
#endif
    for (; i < (size_t) count; ++i)
        for (size_t k = 0; k < numLines; ++k)
            writeOne (k, i);
}

void ReverbUnit::readLines (const LinePlan& plan, const std::array<float*, numLines>& data,
                            LineValues* outputs, int count) const noexcept
{
    // Each line's read at every step, damped: outputs[i + 1] from outputs[i].
    const float gain = dampingGain, pole = dampingFeedback;

#if defined(__SSE2__)
#if ZR5_REVERB_WIDE_LANES
    if (wideLanes())
    {
        if (plan.pairedTaps)
            readLanesWide<true> (plan, data, outputs, count, gain, pole);
        else
            readLanesWide<false> (plan, data, outputs, count, gain, pole);
        return;
    }
#endif
    if (plan.pairedTaps)
        readLanes<true> (plan, data, outputs, count, gain, pole);
    else
        readLanes<false> (plan, data, outputs, count, gain, pole);
#else
    for (size_t i = 0; i < (size_t) count; ++i)
        for (size_t k = 0; k < numLines; ++k)
        {
            const float f = plan.fraction[i][k];
            const float* line = data[k];
            const float read = 0.9f * (f * line[plan.i1[i][k]] + (1.0f - f) * line[plan.i0[i][k]]);
            outputs[i + 1][k] = flushTiny (gain * read - pole * outputs[i][k]);
        }
#endif
}

void ReverbUnit::tanksOf (const float* inputs, const LineValues* outputs, float* tanks,
                          int count) noexcept
{
    size_t i = 0;
#if ZR5_REVERB_WIDE_LANES
    if (wideLanes())
        i = (size_t) tanksWide (inputs, outputs, tanks, count);
#endif
#if defined(__SSE2__)
    // Four samples at a time, the lines turned into columns: each lane is tankAfter().
    const __m128 quarter = _mm_set1_ps (0.25f), half = _mm_set1_ps (0.5f);
    for (; i + 4 <= (size_t) count; i += 4)
    {
        __m128 lanes[numLines];
        transposeRows (outputs + i, 0, lanes);
        transposeRows (outputs + i, 4, lanes + 4);
        __m128 e = _mm_setzero_ps();
        for (const __m128 x : lanes)
            e = _mm_mul_ps (quarter, _mm_add_ps (e, x));
        _mm_storeu_ps (tanks + i, _mm_mul_ps (half, _mm_add_ps (_mm_loadu_ps (inputs + i), e)));
    }
#endif
    for (; i < (size_t) count; ++i)
        tanks[i] = tankAfter (inputs[i], outputs[i]);
}

void ReverbUnit::feedsOf (const float* tanks, const float* feedback, const LineValues* outputs,
                          LineValues* feeds, int count) noexcept
{
    // feeds[i + 1]: sample i's (tank - output) x feedback for every line.
#if ZR5_REVERB_WIDE_LANES
    if (wideLanes())
    {
        feedsWide (tanks, feedback, outputs, feeds, count);
        return;
    }
#endif
    for (size_t i = 0; i < (size_t) count; ++i)
    {
#if defined(__SSE2__)
        const __m128 tank = _mm_set1_ps (tanks[i]), gain = _mm_set1_ps (feedback[i]);
        for (size_t h = 0; h < numLines; h += 4)
            _mm_storeu_ps (&feeds[i + 1][h],
                           flushTinyLanes (_mm_mul_ps (
                               _mm_sub_ps (tank, _mm_loadu_ps (&outputs[i][h])), gain)));
#else
        for (size_t k = 0; k < numLines; ++k)
            feeds[i + 1][k] = flushTiny ((tanks[i] - outputs[i][k]) * feedback[i]);
#endif
    }
}

void ReverbUnit::addOutputs (const LineValues* outputs, const float* wetLeft, const float* wetRight,
                             float* left, float* right, int count) noexcept
{
    // Even lines to the left, odd ones to the right, each sum from the first line on.
    const auto addOne = [&] (size_t i)
    {
        const auto& y = outputs[i];
        left[i] += 1.6f * wetLeft[i] * (y[0] + y[2] + y[4] + y[6]);
        right[i] += 1.6f * wetRight[i] * (y[1] + y[3] + y[5] + y[7]);
    };

    size_t i = 0;
#if ZR5_REVERB_WIDE_LANES
    if (wideLanes())
        i = (size_t) addOutputsWide (outputs, wetLeft, wetRight, left, right, count);
#endif
#if defined(__SSE2__)
    // Within one row, adding its upper half and then the other row's lanes gives the left sum in
    // lane 0 and the right one in lane 1, in the scalar order; four samples' sums then line up.
    const auto sums = [&] (size_t n)
    {
        const __m128 low = _mm_loadu_ps (&outputs[n][0]), high = _mm_loadu_ps (&outputs[n][4]);
        const __m128 s = _mm_add_ps (_mm_add_ps (low, _mm_movehl_ps (low, low)), high);
        return _mm_add_ps (s, _mm_movehl_ps (high, high));
    };
    const __m128 scale = _mm_set1_ps (1.6f);
    for (; i + 4 <= (size_t) count; i += 4)
    {
        const __m128 ab = _mm_movelh_ps (sums (i), sums (i + 1));
        const __m128 cd = _mm_movelh_ps (sums (i + 2), sums (i + 3));
        const __m128 l = _mm_shuffle_ps (ab, cd, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 r = _mm_shuffle_ps (ab, cd, _MM_SHUFFLE (3, 1, 3, 1));
        _mm_storeu_ps (left + i,
                       _mm_add_ps (_mm_loadu_ps (left + i),
                                   _mm_mul_ps (_mm_mul_ps (scale, _mm_loadu_ps (wetLeft + i)), l)));
        _mm_storeu_ps (
            right + i,
            _mm_add_ps (_mm_loadu_ps (right + i),
                        _mm_mul_ps (_mm_mul_ps (scale, _mm_loadu_ps (wetRight + i)), r)));
    }
#endif
    for (; i < (size_t) count; ++i)
        addOne (i);
}

} // namespace zr5
