#include "engine/fx/ReverbUnit.h"

#include "engine/dsp/ReverbLineTable.h"
#include "engine/fx/ReverbLanes.h"

#include <cmath>

namespace zr5
{

using namespace reverbLanes;

ReverbUnit::ReverbUnit() = default;

void ReverbUnit::prepare (float newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    const int lineLength = std::min ((int) (6.0f * newSampleRate), maximumLineLength);

    wetRamp.reset ((int) std::floor (0.12 * newSampleRate));
    wetRamp.setCurrentAndTargetValue (0.0f);
    feedbackRamp.reset ((int) std::floor (0.12 * newSampleRate));
    feedbackRamp.setCurrentAndTargetValue (0.1f);
    chaosRamp.reset ((int) std::floor (0.08 * newSampleRate));
    chaosRamp.setCurrentAndTargetValue (0.0f);

    lineShape.setShape (LFO::triangle);
    for (size_t k = 0; k < lines.size(); ++k)
    {
        const auto& row = reverbLineTable[k];
        LFO lfo (newSampleRate);
        lfo.setFrequency ((float) row.lfoHz);
        lfo.setShape (LFO::triangle);
        lfoIncrements[k] = lfo.getPhaseIncrement();
        const double v = lfo.nextValue();
        lfoPhases[k] = lfo.getPhase();

        lines[k].prepareStorage (newSampleRate, maximumBlockSize, lineLength);
        lines[k].setFeedback (0.0f);
        lines[k].setLevelTarget (1.0f);
        lines[k].setTimeTarget ((float) (depthScale * v * row.depthSeconds + row.baseDelaySeconds));
    }

    inputLine.prepareStorage (newSampleRate, maximumBlockSize, lineLength);
    inputLine.setTimeTarget (0.015f);

    reset();
    firstBlock = true;
    resting = false;
    silentWrites = 0;
    setParameters (0.0f, 80.0f, 12000.0f, 0.0f);
}

void ReverbUnit::setParameters (float length, float highPassHz, float lowPassHz, float wet) noexcept
{
    feedbackValue = (float) std::min ((double) length + 0.1, 0.955);
    if (firstBlock)
        feedbackRamp.setCurrentAndTargetValue (feedbackValue);
    else
        feedbackRamp.setTargetValue (feedbackValue);

    wetValue = wet;
    depthScale = 0.6f;
    dampingFrequency = 0.8f;
    if (firstBlock)
        wetRamp.setCurrentAndTargetValue (wetValue);
    else
        wetRamp.setTargetValue (wetValue);

    const double a = std::exp (-2.0 * juce::MathConstants<double>::pi * (double) dampingFrequency);
    dampingGain = (float) (1.0 - a);
    dampingFeedback = (float) a;

    highPass.setHighPass (highPassHz / sampleRate, 0.0f);
    lowPass.setLowPass (lowPassHz / sampleRate, 0.0f);
}

void ReverbUnit::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const float chaosTarget = chaosInput.load (std::memory_order_relaxed);

    if (! wetRamp.isSmoothing() && wetRamp.getTargetValue() == 0.0f)
    {
        chaosRamp.setTargetValue (chaosTarget);
        rest (numSamples);
        return;
    }

    if (resting)
        wake();

    if (canSkipSilence (left, numSamples, chaosTarget))
    {
        // A tail that has died away below audibility leaves an empty tank.
        if (! tankEmpty)
            clearLines();
        tankEmpty = true;
        skipSilence (numSamples);
        return;
    }

    tankEmpty = false;

    // The lines' times move without the audio: each chunk first steps them (LFOs, chaos ramp,
    // smoothed times, slots) for all its samples, then runs the audio through the planned
    // slots, so the two halves each keep the processor's pipelines full.
    chaosRamp.setTargetValue (chaosTarget);
    LinePlan plan;

    for (int start = 0; start < numSamples; start += planChunk)
    {
        const int count = std::min (planChunk, numSamples - start);
        planLineSteps (plan, count);
        runChunk (plan, left + start, right + start, count);
    }

    firstBlock = false;
    inputLine.endStorageBlock();
    for (auto& line : lines)
        line.endStorageBlock();
}

void ReverbUnit::allowWideLanes (bool allowed) noexcept
{
#if defined(__SSE2__)
    wideLanesAllowed.store (allowed, std::memory_order_relaxed);
#else
    juce::ignoreUnused (allowed);
#endif
}

void ReverbUnit::stepLineTargets (LineValues* times, int count) noexcept
{
    jassert (count <= planChunk);

    if (chaosRamp.isSmoothing())
    {
        for (int i = 0; i < count; ++i)
            for (size_t k = 0; k < numLines; ++k)
                times[i][k] = nextLineTarget (k);
        return;
    }

    // The chaos ramp at rest gives its target at every step: lineTarget() with its factor and
    // the table's values taken out of the loop, so that the eight lines step side by side.
    const double chaosFactor = 10.0 * (double) chaosRamp.getTargetValue() + 1.0;
    const auto scale = (double) depthScale;
    const auto& depth = lineColumns().depth;
    const auto& base = lineColumns().base;

    const LFO& shape = lineShape;
    auto phases = lfoPhases;
    const auto increments = lfoIncrements;
    std::array<LineValues, planChunk> targets;

#if defined(__SSE2__)
    const RestingLines resting { shape, scale, chaosFactor, depth.data(), base.data() };
#if ZR5_REVERB_WIDE_LANES
    if (wideLanes())
        stepRestingLinesWide (resting, phases.data(), increments.data(), targets.data(), count);
    else
#endif
    {
        StoreTargets store { targets.data() };
        stepRestingLanes (resting, phases.data(), increments.data(), count, NarrowTargets (resting),
                          store);
    }
#else
    for (int i = 0; i < count; ++i)
        for (size_t k = 0; k < numLines; ++k)
        {
            const double v = shape.valueAt (phases[k]);
            phases[k] += increments[k];
            targets[(size_t) i][k] =
                (float) std::abs (scale * v * depth[k] * chaosFactor + base[k]);
        }
#endif

    std::copy (targets.begin(), targets.begin() + count, times);
    lfoPhases = phases;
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

void ReverbUnit::planLineSteps (LinePlan& plan, int count) noexcept
{
    jassert (count > 0 && count <= planChunk);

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

    // The time targets first, then the followers and the slots: in one pass where the lines
    // step four doubles to a register, so that the followers' chain overlaps the slots' work.
    std::array<LineValues, planChunk> times;
    stepLineTargets (times.data(), count);
    const auto lastTarget = times[(size_t) count - 1];
#if ZR5_REVERB_WIDE_LANES
    if (wideLanes() && ! lines[0].isFirstBlock())
    {
        plan.readsBehindWrites =
            followAndPlaceLanesWide (times.data(), smoothed, plan, count, rate, length);
    }
    else
#endif
    {
        followLineTimes (times.data(), smoothed, count);
        plan.readsBehindWrites = placeLineSteps (plan, times.data(), count, rate, length);
    }

    for (size_t k = 0; k < numLines; ++k)
    {
        DelayLineUnit::advanceClock (clocks[k], smoothed[k], count);
        lines[k].setStorageClock (clocks[k], lastTarget[k]);
    }
}

void ReverbUnit::writeFeeds (const LinePlan& plan, const LineValues* feeds,
                             const std::array<float*, numLines>& data, int count) noexcept
{
    // Sample i writes feeds[i][k] into line k, one slot on from the one before.
    const int length = lines[0].getLength();
    const auto writeOne = [&] (size_t k, size_t i)
    { data[k][((size_t) plan.firstWrite[k] + i) % (size_t) length] = feeds[i][k]; };

    size_t i = 0;
#if defined(__SSE2__)
    // Four samples of four lines at a time, turned round so that each line's four slots in a
    // row take one store, where they do not wrap round the end of the line.
    for (; i + 4 <= (size_t) count; i += 4)
        for (size_t h = 0; h < numLines; h += 4)
        {
            __m128 r0 = _mm_loadu_ps (&feeds[i][h]), r1 = _mm_loadu_ps (&feeds[i + 1][h]);
            __m128 r2 = _mm_loadu_ps (&feeds[i + 2][h]), r3 = _mm_loadu_ps (&feeds[i + 3][h]);
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            const __m128 rows[4] { r0, r1, r2, r3 };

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
        readLanesWide (plan, data, outputs, count, gain, pole);
        return;
    }
#endif
    readLanes (plan, data, outputs, count, gain, pole);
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

void ReverbUnit::runChunk (const LinePlan& plan, float* left, float* right, int count) noexcept
{
    // The ramps' steps of the chunk, in the order the samples take them.
    std::array<float, planChunk> feedback, wetLeft, wetRight;
    if (! feedbackRamp.isSmoothing() && ! wetRamp.isSmoothing())
    {
        // Ramps at rest give their targets at every step.
        std::fill_n (feedback.begin(), count,
                     firstBlock ? feedbackValue : feedbackRamp.getTargetValue());
        std::fill_n (wetLeft.begin(), count, wetRamp.getTargetValue());
        std::fill_n (wetRight.begin(), count, wetRamp.getTargetValue());
    }
    else
    {
        for (size_t i = 0; i < (size_t) count; ++i)
        {
            feedback[i] = firstBlock ? feedbackValue : feedbackRamp.getNextValue();
            wetLeft[i] = wetRamp.getNextValue();
            wetRight[i] = wetRamp.getNextValue();
        }
    }

    // The input: low-pass, pre-delay, high-pass; nothing in it hears the tank.
    std::array<float, planChunk> tankInput;
    std::array<float, planChunk> written;
    {
        // The pre-delay's steps as DelayLineUnit::tapStorageLine() takes them, its clock kept
        // in locals. Its time
        // follows a fixed target and soon rests there (a step that leaves it as it is leaves it
        // so for good).
        auto lp = lowPass, hp = highPass;
        const float preDelay = inputLine.getTimeTarget();
        auto clock = inputLine.getStorageClock();
        float* line = inputLine.getStorageLine();
        const int length = clock.length;
        int write = clock.writeIndex < 0 || clock.writeIndex >= length ? 0 : clock.writeIndex;
        float smoothed = clock.smoothedTime;
        const bool settled = bitsOf (DelayLineUnit::followTime (smoothed, preDelay, clock.rearm))
            == bitsOf (smoothed);

        for (size_t i = 0; i < (size_t) count; ++i)
        {
            const float g = lp.processSample (left[i]);
            if (! settled)
                smoothed = DelayLineUnit::followTime (smoothed, preDelay, clock.rearm);
            const auto r = DelayLineUnit::storageReadAt (smoothed, write, clock.sampleRate, length);
            line[write] = g;
            const float read = r.fraction * line[r.i1] + (1.0f - r.fraction) * line[r.i0];
            write = write + 1 >= length ? 0 : write + 1;

            written[i] = g;
            tankInput[i] = hp.processSample (0.9f * read);
        }

        DelayLineUnit::advanceClock (clock, smoothed, count);
        inputLine.setStorageClock (clock, preDelay);
        lowPass = lp;
        highPass = hp;
    }

    const float gain = dampingGain, pole = dampingFeedback;
    std::array<float*, numLines> data;
    for (size_t k = 0; k < numLines; ++k)
        data[k] = lines[k].getStorageLine();

    // outputs[i] holds the lines' damped outputs before sample i, feeds[i] what sample i writes
    // into them: the previous sample's (tank - output) x feedback.
    std::array<LineValues, planChunk + 1> outputs, feeds;
    outputs[0] = lineOutputs;
    feeds[0] = lineInputDelay;

    if (plan.readsBehindWrites)
    {
        // No read meets a slot written in the chunk, and the outputs hear the tank only through
        // the lines: all reads with the outputs' recursion first, then the tanks, the feeds, the
        // writes.
        readLines (plan, data, outputs.data(), count);

        std::array<float, planChunk> tanks;
        tanksOf (tankInput.data(), outputs.data(), tanks.data(), count);
        feedsOf (tanks.data(), feedback.data(), outputs.data(), feeds.data(), count);

        writeFeeds (plan, feeds.data(), data, count);
    }
    else
    {
        // Some read meets a slot the chunk has just written: sample by sample, each line
        // written before it is read.
        auto slots = plan.firstWrite;
        for (size_t i = 0; i < (size_t) count; ++i)
        {
            const float tank = tankAfter (tankInput[i], outputs[i]);
            for (size_t k = 0; k < numLines; ++k)
            {
                feeds[i + 1][k] = flushTiny ((tank - outputs[i][k]) * feedback[i]);

                float* line = data[k];
                line[slots[k]] = feeds[i][k];
                const float f = plan.fraction[i][k];
                const float read =
                    0.9f * (f * line[plan.i1[i][k]] + (1.0f - f) * line[plan.i0[i][k]]);
                outputs[i + 1][k] = flushTiny (gain * read - pole * outputs[i][k]);

                slots[k] = slots[k] + 1 >= lines[k].getLength() ? 0 : slots[k] + 1;
            }
        }
    }

    addOutputs (outputs.data() + 1, wetLeft.data(), wetRight.data(), left, right, count);

    lineOutputs = outputs[(size_t) count];
    lineInputDelay = feeds[(size_t) count];

    // Nothing audible written anywhere: one more sample of silence in the lines. Of the chunk's
    // samples only those after its last loud one count, unless none was loud.
    const auto writesSilence = [&] (size_t i)
    {
        bool quietNow = inaudible (written[i]);
        for (const float x : feeds[i])
            quietNow = quietNow && inaudible (x);
        return quietNow;
    };
    juce::int64 quiet = 0;
    while (quiet < count && writesSilence ((size_t) (count - 1 - quiet)))
        ++quiet;
    silentWrites = quiet == count ? silentWrites + count : quiet;
}

bool ReverbUnit::isSilent() const noexcept
{
    return holdsSilence (chaosInput.load (std::memory_order_relaxed));
}

bool ReverbUnit::holdsSilence (float chaosTarget) const noexcept
{
    // Every line holds nothing audible once nothing audible has been written for a whole line's
    // length; with the filters and the feedback state inaudible too, silent input would add
    // nothing a listener hears.
    if (firstBlock || silentWrites < lines[0].getLength() || silentWrites < inputLine.getLength())
        return false;

    if (wetRamp.isSmoothing() || feedbackRamp.isSmoothing() || chaosRamp.isSmoothing()
        || chaosRamp.getTargetValue() != chaosTarget)
        return false;

    if (! inaudible (lowPass.s1) || ! inaudible (lowPass.s2) || ! inaudible (highPass.s1)
        || ! inaudible (highPass.s2))
        return false;

    for (size_t k = 0; k < lines.size(); ++k)
        if (! inaudible (lineOutputs[k]) || ! inaudible (lineInputDelay[k]))
            return false;

    return true;
}

bool ReverbUnit::canSkipSilence (const float* left, int numSamples,
                                 float chaosTarget) const noexcept
{
    if (! holdsSilence (chaosTarget))
        return false;

    for (int i = 0; i < numSamples; ++i)
        if (left[i] != 0.0f)
            return false;

    return true;
}

void ReverbUnit::skipSilence (int numSamples) noexcept
{
    // What a block of silence changes: the LFOs, the lines' times and their positions. The chaos
    // ramp rests (canSkipSilence() asks for that). The lines are empty, so no follower's lag is
    // heard: each line's time rests on its last target, where the follower settles, and the
    // LFOs jump ahead by the block.
    inputLine.skipSilentStorageSamples (inputLine.getTimeTarget(), numSamples);

    const double chaos = (double) chaosRamp.getTargetValue();
    for (size_t k = 0; k < numLines; ++k)
    {
        const auto lastPhase = lfoPhases[k] + lfoIncrements[k] * (std::uint32_t) (numSamples - 1);
        lfoPhases[k] = lastPhase + lfoIncrements[k];
        const float target = lineTarget (k, lineShape.valueAt (lastPhase), chaos);

        auto clock = lines[k].getStorageClock();
        DelayLineUnit::advanceClock (clock, target, numSamples);
        lines[k].setStorageClock (clock, target);
    }

    silentWrites += numSamples;
}

void ReverbUnit::rest (int numSamples) noexcept
{
    for (size_t k = 0; k < numLines; ++k)
        lfoPhases[k] += lfoIncrements[k] * (std::uint32_t) numSamples;

    // Eight chaos steps and one feedback step per sample, as a running block takes them.
    chaosRamp.skip (8 * numSamples);
    if (! firstBlock)
        feedbackRamp.skip (numSamples);

    resting = true;
    firstBlock = false;
}

void ReverbUnit::wake() noexcept
{
    // Lines that heard only zeros since they were last written full of them hold only zeros.
    const bool linesSilent =
        silentWrites >= lines[0].getLength() && silentWrites >= inputLine.getLength();
    if (linesSilent)
        reset();
    else
        clearLines();

    inputLine.rearmStorage();
    for (auto& line : lines)
        line.rearmStorage();

    resting = false;
}

void ReverbUnit::reset() noexcept
{
    lineInputDelay.fill (0.0f);
    lineOutputs.fill (0.0f);
    highPass.reset();
    lowPass.reset();
}

void ReverbUnit::clearLines() noexcept
{
    inputLine.clearLines();
    for (auto& line : lines)
        line.clearLines();
    reset();
    silentWrites = juce::jmax (inputLine.getLength(), lines[0].getLength());
}

size_t ReverbUnit::getLineBytes() const noexcept
{
    size_t bytes = inputLine.getLineBytes();
    for (const auto& line : lines)
        bytes += line.getLineBytes();
    return bytes;
}

} // namespace zr5
