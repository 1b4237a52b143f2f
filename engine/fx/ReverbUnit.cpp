#include "engine/fx/ReverbUnit.h"

#include "engine/dsp/FiniteState.h"
#include "engine/dsp/ReverbLineTable.h"
#include "engine/dsp/RowScan.h"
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

    lastParameters.fill (std::numeric_limits<float>::quiet_NaN());
    reset();
    skippedClockSamples = 0;
    keyOffset = 0;
    keysValid = false;
    firstBlock = true;
    resting = false;
    silentWrites = 0;
    setParameters (0.0f, 80.0f, 12000.0f, 0.0f);
}

void ReverbUnit::setParameters (float length, float highPassHz, float lowPassHz, float wet) noexcept
{
    // The same values again leave everything as they left it: the ramps' targets, the damping
    // and the filters' coefficients (designing them is most of this).
    const std::array<float, 4> values { length, highPassHz, lowPassHz, wet };
    if (values == lastParameters)
        return;
    lastParameters = values;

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

bool ReverbUnit::process (float* left, float* right, int numSamples, bool silentInput) noexcept
{
    if (numSamples <= 0)
        return true;

    const float chaosTarget = chaosInput.load (std::memory_order_relaxed);

    if (! wetRamp.isSmoothing() && wetRamp.getTargetValue() == 0.0f)
    {
        moveSkippedClocks();
        chaosRamp.setTargetValue (chaosTarget);
        rest (numSamples);
        return true;
    }

    if (resting)
        wake();

    if (canSkipSilence (left, numSamples, chaosTarget, silentInput))
    {
        // A tail that has died away below audibility leaves an empty tank.
        if (! tankEmpty)
            clearLines();
        tankEmpty = true;
        skipSilence (numSamples);
        return true;
    }

    tankEmpty = false;
    moveSkippedClocks();

    // The lines' times move without the audio: each chunk first steps them (LFOs, chaos ramp,
    // smoothed times, slots) for all its samples, then runs the audio through the planned
    // slots, so the two halves each keep the processor's pipelines full. A chunk ends where the
    // stretch between two target points does, or where the chaos ramp comes to rest.
    chaosRamp.setTargetValue (chaosTarget);
    LinePlan plan;

    for (int start = 0, count = 0; start < numSamples; start += count)
    {
        count = planLineSteps (plan, std::min (planChunk - keyOffset, numSamples - start));
        runChunk (plan, left + start, right + start, count);
    }

    firstBlock = false;
    inputLine.endStorageBlock();
    for (auto& line : lines)
        line.endStorageBlock();

    // Whatever enters the tank passes the input low-pass, whose states keep a NaN or an
    // infinity for good, as the lines' recursion would: the tank then starts again empty.
    if (! allFinite (lowPass.s1, lowPass.s2, highPass.s1, highPass.s2)
        || ! allFiniteIn (lineInputDelay.data(), numLines)
        || ! allFiniteIn (lineOutputs.data(), numLines))
        clearLines();
    return false;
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
        // in locals. Its time follows a fixed target and soon rests there (a step that leaves
        // it as it is leaves it so for good).
        auto lp = lowPass, hp = highPass;
        const float preDelay = inputLine.getTimeTarget();
        auto clock = inputLine.getStorageClock();
        float* line = inputLine.getStorageLine();
        const int length = clock.length;
        int write = clock.writeIndex < 0 || clock.writeIndex >= length ? 0 : clock.writeIndex;
        float smoothed = clock.smoothedTime;
        const bool settled = bitsOf (DelayLineUnit::followTime (smoothed, preDelay, clock.rearm))
            == bitsOf (smoothed);

        // A settled time reads at one delay: where that lies behind the chunk's writes, the
        // reads of the chunk come first, on their own.
        bool readsFirst = false;
#if ZR5_REVERB_WIDE_LANES
        const float delay =
            DelayLineUnit::storageReadAt (smoothed, write, clock.sampleRate, length).delaySamples;
        readsFirst =
            settled && wideLanes() && delay >= (float) (count + 2) && delay <= (float) (length - 4);
        std::array<float, planChunk> reads;
        if (readsFirst)
        {
            readRunWide (line, write, delay, length, count, reads.data());
            inputFiltersWide (lp, hp, left, reads.data(), line, write, length, written.data(),
                              tankInput.data(), count);
        }
#endif

        for (size_t i = 0; i < (size_t) count && ! readsFirst; ++i)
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

bool ReverbUnit::canSkipSilence (const float* left, int numSamples, float chaosTarget,
                                 bool silentInput) const noexcept
{
    return holdsSilence (chaosTarget) && (silentInput || allEqualTo (left, 0.0f, numSamples));
}

void ReverbUnit::skipSilence (int numSamples) noexcept
{
    // What a block of silence changes: the LFOs, the lines' times and their positions. The chaos
    // ramp rests (canSkipSilence() asks for that). The lines are empty, so no follower's lag is
    // heard: each line's time rests on its last target, where the follower settles, and the
    // LFOs jump ahead by the block.
    // The lines' clocks move on only when something next needs them (moveSkippedClocks()): a
    // run of silent blocks moves them once, as far as all of its blocks.
    inputLine.skipSilentStorageSamples (inputLine.getTimeTarget(), numSamples);

    for (size_t k = 0; k < numLines; ++k)
        lfoPhases[k] += lfoIncrements[k] * (std::uint32_t) numSamples;
    skippedClockSamples += numSamples;

    keyOffset = (int) ((keyOffset + (juce::int64) numSamples) % planChunk);
    keysValid = false;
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

    keyOffset = (int) ((keyOffset + (juce::int64) numSamples) % planChunk);
    keysValid = false;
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

void ReverbUnit::moveSkippedClocks() noexcept
{
    if (skippedClockSamples == 0)
        return;

    // Moving a clock on by a run of steps and then by another leaves it where moving it by both
    // at once does: the write index moves by their sum, the time rests on the last target.
    const auto steps = (int) ((skippedClockSamples - 1) % lines[0].getLength()) + 1;
    for (size_t k = 0; k < numLines; ++k)
    {
        const float target = lastSkippedTarget (k);
        auto clock = lines[k].getStorageClock();
        DelayLineUnit::advanceClock (clock, target, steps);
        lines[k].setStorageClock (clock, target);
    }
    skippedClockSamples = 0;
}

void ReverbUnit::clearLines() noexcept
{
    moveSkippedClocks();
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
