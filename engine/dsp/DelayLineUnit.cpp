/*
 * Runs a recirculating echo on one or two ring buffers, block by block and in place, and moves the
 * clock of a line used as bare storage. process() and processMono() give runBlock() their line
 * loop as a lambda; runBlock() takes up a re-sync request, sets the ramp targets, then rests, runs
 * or idles the lines between the mixer's dry push and its mix. Both lines share one write index,
 * one delay and one freshSamples count, which stands in for clearing them: a slot whose age
 * reaches that count reads as zero. Until a prepare call sets the length above 0, the lines do not
 * run.
 */
#include "engine/dsp/DelayLineUnit.h"

#include "engine/dsp/FiniteState.h"
#include "engine/dsp/RowScan.h"

#include <cmath>

namespace zr5
{

namespace
{
// Whole ramp steps, rounded down: 0.03 s at 22050 Hz is 661.5, so 661.
int stepsFor (double seconds, double sampleRate)
{
    return (int) std::floor (seconds * sampleRate);
}

void resizeAndClear (std::vector<float>& line, int newLength)
{
    // Swapping in a new vector frees the old block when the line shrinks, which resize() would
    // keep as capacity. At an unchanged length the storage stays where it is and is only zeroed.
    if ((int) line.size() != newLength)
    {
        std::vector<float> fresh ((size_t) newLength, 0.0f);
        line.swap (fresh);
    }
    else
    {
        std::fill (line.begin(), line.end(), 0.0f);
    }
}

/** peak, or the largest size of a stereo sample's inputs and of what was written for them. */
inline float stereoPeak (float peak, float xL, float xR, float writtenL, float writtenR) noexcept
{
    // std::max can drop a NaN, since comparisons with it are false, so the peak does not report
    // one; forgetLinesIfNotFinite() resets the quiet count for such a block.
    return std::max (peak,
                     std::max (std::max (std::abs (xL), std::abs (xR)),
                               std::max (std::abs (writtenL), std::abs (writtenR))));
}
} // namespace

DelayLineUnit::DelayLineUnit()
{
    // runBlock() compares the wet and dry gains with exactly 1 and 0 to skip the mixer, and
    // checkRearm() waits for the opposite pair, so both depend on this rule.
    mixer.setMixingRule (DryWetMixer::MixingRule::linear);
    mixer.setWetMixProportion (1.0f);
    mixer.setRampLength (0.33);
}

DelayLineUnit::~DelayLineUnit() = default; // the lines and the mixer own their storage

void DelayLineUnit::prepare (float newSampleRate, int maximumBlockSize)
{
    // 44100 Hz gives 264600 samples. The lower bound of 1 keeps the modulo and the index wrap
    // valid at a rate of 0.
    const int newLength = std::max (1, (int) (6.0f * newSampleRate));
    resizeAndClear (rightLine, newLength);
    prepareLeftLine (newSampleRate, maximumBlockSize, newLength);
}

void DelayLineUnit::prepareStorage (float newSampleRate, int maximumBlockSize, int lineLength)
{
    // Swapping with an empty vector releases the memory, which clear() would not. The right line's
    // size then differs from length, which is what makes process() refuse to run the lines.
    std::vector<float>().swap (rightLine);
    prepareLeftLine (newSampleRate, maximumBlockSize, std::max (1, lineLength));
}

void DelayLineUnit::prepareLeftLine (float newSampleRate, int maximumBlockSize, int newLength)
{
    sampleRate = newSampleRate;
    length = newLength;
    resizeAndClear (leftLine, length);

    writeIndex = 0;
    // The zeroed slots count as written: they already read as silence, so readFreshLine() can skip
    // its age test and runSteadyLines() is open from the start.
    freshSamples = length;
    quietSamples = 0;
    resting = false;
    readPosition = 0.0f;
    smoothedTime = 6.0f;
    feedbackLeft = feedbackRight = 0.0f;

    timeRamp.reset (stepsFor (0.06, newSampleRate));
    levelRamp.reset (stepsFor (0.03, newSampleRate));

    mixer.prepare ({ (double) newSampleRate, (juce::uint32) std::max (1, maximumBlockSize), 2 });
    // An interrupted re-sync may have left the proportion at 0.
    mixer.setWetMixProportion (1.0f);

    // A prepare restarts the unit with cleared lines, which is where a pending re-sync would
    // have ended anyway; without this the unit could stay deaf to its targets.
    resyncRequested.store (false, std::memory_order_relaxed);
    // armed lets later blocks follow the targets; rearm lasts until a block has run the lines and
    // makes the ramps jump instead of glide.
    armed = true;
    rearm = true;
}

void DelayLineUnit::clear() noexcept
{
    // clearLines() zeroes the left line only, yet it marks every slot of both lines as fresh, so
    // the right line has to be zeroed along with it.
    clearLines();
    std::fill (rightLine.begin(), rightLine.end(), 0.0f);
    readPosition = 0.0f;
    feedbackLeft = feedbackRight = 0.0f;
}

void DelayLineUnit::clearLines() noexcept
{
    std::fill (leftLine.begin(), leftLine.end(), 0.0f);
    restartClearedLines();
}

void DelayLineUnit::restartClearedLines() noexcept
{
    writeIndex = 0;
    freshSamples = length;
}

void DelayLineUnit::skipSilentStorageSamples (float targetSeconds, int numSamples) noexcept
{
    if (length <= 0) // not prepared: no modulo to move the write index by
    {
        for (int i = 0; i < numSamples; ++i)
            skipSilentStorageSample (targetSeconds);
        return;
    }

    // advanceClock() moves the index by one step less than it is given and then places the last
    // one, so it needs at least one step.
    if (numSamples <= 0)
        return;

    timeTarget.store (targetSeconds, std::memory_order_relaxed);

    float smoothed = smoothedTime;
    for (int i = 0; i < numSamples; ++i)
    {
        // The follower covers a thousandth of the distance each step: from 1 s towards 0 s it
        // gives 0.999, then 0.998001. Once rounding returns the same float, further steps would
        // too, and the loop can end early.
        const float next = followTime (smoothed, targetSeconds, rearm);
        if (sameBits (next, smoothed))
            break;
        smoothed = next;
    }

    auto clock = getStorageClock();
    // With length 1000, index 990 and 20 samples, the last step writes slot (990 + 19) % 1000 = 9
    // and leaves the index at 10.
    advanceClock (clock, smoothed, numSamples);
    setStorageClock (clock, targetSeconds);
}

void DelayLineUnit::applyResyncRequest() noexcept
{
    // The exchange consumes the request, so one call to muteForResync() starts one cycle. Clearing
    // armed keeps takeTargets() in following blocks from replacing the level target of 0;
    // checkRearm() sets it again.
    if (! resyncRequested.exchange (false, std::memory_order_relaxed))
        return;

    mixer.setWetMixProportion (0.0f);
    levelRamp.setTargetValue (0.0f);
    armed = false;
}

void DelayLineUnit::process (juce::AudioBuffer<float>& buffer, float rate) noexcept
{
    const bool stereo =
        buffer.getNumChannels() == 2 && (int) rightLine.size() == length && length > 0;
    runBlock (buffer, stereo, rate, (float) length, [&] { runLines (buffer, rate); });
}

void DelayLineUnit::processMono (juce::AudioBuffer<float>& buffer, float rate) noexcept
{
    const bool mono = buffer.getNumChannels() == 1 && length > 0;
    // The limit of length - 1 lands on the oldest slot: with length 1000 and write index 10, a
    // delay of 999 gives -989, wrapped to 11, the slot after the one just written.
    runBlock (buffer, mono, rate, (float) (length - 1),
              [&]
              {
                  if (rearm)
                      startTimeAtTarget();
                  runMonoLine (buffer.getWritePointer (0), buffer.getNumSamples(), rate);
              });
}

template <typename RunLines>
void DelayLineUnit::runBlock (juce::AudioBuffer<float>& buffer, bool canRun, float rate,
                              float maximumDelay, RunLines&& runLinesOnBlock) noexcept
{
    applyResyncRequest();

    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (
        0, (size_t) std::min (buffer.getNumChannels(), 2));

    // All wet and no dry, neither moving, the mixer gives its input back (x 1 + 0): outside a
    // re-sync it needs no pass. It has no latency, so the dry path holds nothing to keep.
    auto& wet = mixer.getWetVolume();
    auto& dry = mixer.getDryVolume();
    const bool mixerPasses = ! wet.isSmoothing() && ! dry.isSmoothing()
        && wet.getTargetValue() == 1.0f && dry.getTargetValue() == 0.0f;

    // The lines overwrite the buffer in place, so the dry signal must be taken before they run.
    // The push and the mix below hang on the same flag and have to stay paired.
    if (! mixerPasses)
        mixer.pushDrySamples (block);

    passedBlock = mixerPasses;
    if (canRun)
    {
        takeTargets();

        // This takes a step of the ramp rather than peeking at it, which is what wakes an idle
        // echo: on the way from 0 to 0.4 in 1440 steps the first value is about 0.00028, already
        // above 0, whereas the current value would still be 0.
        const float level = levelRamp.getNextValue();

        if (level > 0.0f && ! rearm && canRest (buffer))
        {
            rest (buffer.getNumSamples(), rate, maximumDelay);
        }
        else if (level > 0.0f || rearm)
        {
            resting = false;
            runLinesOnBlock();
            active = true;
            // Cleared after the lines, because advanceDelay() and runSteadyLines() read it, and
            // before the finite check, which may set it again for the next block.
            rearm = false;
            passedBlock = false;
            forgetLinesIfNotFinite (buffer);
        }
        else if (active)
        {
            // The lines keep their contents (clearing megabytes here would stall the block);
            // what was written before counts as silence from now on.
            writeIndex = 0;
            // With a count of 0 even the newest slot is too old, so readFreshLine() returns
            // silence until slots are rewritten.
            freshSamples = 0;
            feedbackLeft = feedbackRight = 0.0f;
            timeRamp.setTargetValue (0.0f);
            active = false;
            resting = false;
            quietSamples = 0;
        }
    }

    if (! mixerPasses)
        mixer.mixWetSamples (block);
    checkRearm();
}

void DelayLineUnit::forgetLinesIfNotFinite (const juce::AudioBuffer<float>& buffer) noexcept
{
    // Every sample written this block is in its output too (input plus the level's share of
    // the reads), so the output is where a NaN or an infinity shows the block it arrives.
    bool finite = allFinite (feedbackLeft, feedbackRight, smoothedTime, delaySamples);
    for (int ch = 0; ch < buffer.getNumChannels() && finite; ++ch)
        finite = allFiniteIn (buffer.getReadPointer (ch), (size_t) buffer.getNumSamples());

    if (finite)
        return;

    // The lines start again from silence as after prepare, without clearing megabytes: what they
    // hold counts as never written.
    freshSamples = 0;
    quietSamples = 0;
    feedbackLeft = feedbackRight = 0.0f;
    // The follower computes each time from the previous one, so a NaN would stay in it for good;
    // the restart has to replace it. The ramps are replaced by takeTargets() through rearm.
    smoothedTime = getTimeTarget();
    rearm = true;
}

bool DelayLineUnit::canRest (const juce::AudioBuffer<float>& buffer) const noexcept
{
    // countQuiet() caps the count at length, so this asks for one full line of quiet samples. The
    // cheap tests come before the scan of the buffer.
    if (! restsWhenQuiet || quietSamples < length || levelRamp.isSmoothing())
        return false;

    // The count covers earlier blocks only, so the current one is checked here. If it is too loud,
    // the lines run and countQuiet() starts over from 0.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (! allBelow (buffer.getReadPointer (ch), restLevel, buffer.getNumSamples()))
            return false;
    return true;
}

void DelayLineUnit::rest (int numSamples, float rate, float maximumDelay) noexcept
{
    if (! resting)
    {
        // Everything the lines hold is quiet: from here on it counts as silence.
        freshSamples = 0;
        feedbackLeft = feedbackRight = 0.0f;
        resting = true;
    }

    // The time moves as the lines would move it, until a step leaves it as it is.
    const float target = getTimeTarget();
    for (int i = 0; i < numSamples; ++i)
    {
        const bool following = timeRamp.isSmoothing();
        const float before = smoothedTime;
        advanceDelay (target, rate, maximumDelay);
        // While the ramp moves, a step may leave the time unchanged and a later one still move it,
        // so only a step taken with the ramp at rest may end the loop.
        if (! following && sameBits (before, smoothedTime))
            break;
    }

    // With length 264600, index 264500 and 512 samples, the index becomes 412. The wide sum cannot
    // overflow an int.
    writeIndex = (int) (((long long) writeIndex + numSamples) % length);
}

void DelayLineUnit::takeTargets() noexcept
{
    if (rearm)
    {
        // A re-sync in progress has neither flag set, so both ramps keep the targets they were
        // given.
        timeRamp.setCurrentAndTargetValue (getTimeTarget());
        levelRamp.setCurrentAndTargetValue (getLevelTarget());
    }
    else if (armed)
    {
        timeRamp.setTargetValue (getTimeTarget());
        levelRamp.setTargetValue (getLevelTarget());
    }
}

void DelayLineUnit::runMonoLine (float* samples, int numSamples, float rate) noexcept
{
    const float target = getTimeTarget();
    const float gain = getFeedback();
    // Must equal the limit processMono() passes to runBlock(), so that rest() moves the delay just
    // as this loop would.
    const auto maximumDelay = (float) (length - 1);
    float peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];

        advanceDelay (target, rate, maximumDelay);

        // The level ramp is stepped twice per sample, here and for the output, so 1440 steps pass
        // in 720 samples. An impulse of 1 at feedback 0.99 and level 0.4 is written as 0.4 and
        // heard as 3 x 0.4 x 0.4 = 0.48; the next repeat is written as 0.1584. The factor 3 stays
        // outside the loop and does not affect the decay.
        const float written = (x + feedbackLeft) * levelRamp.getNextValue();
        leftLine[(size_t) writeIndex] = written;
        peak = std::max (peak, std::max (std::abs (x), std::abs (written)));
        // Counted before the read, so that the slot just written, age 0, is fresh even right after
        // a restart. The index moves on only after the read, because ageOf() measures from it.
        countWrite();

        const float read = readFreshLine (leftLine.data(), (float) writeIndex - delaySamples);
        ++writeIndex;
        feedbackLeft = gain * read;

        samples[i] = x + 3.0f * read * levelRamp.getNextValue();

        if (writeIndex >= length)
            writeIndex = 0;
    }

    countQuiet (peak, numSamples);
}

void DelayLineUnit::runLines (juce::AudioBuffer<float>& buffer, float rate) noexcept
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const int n = buffer.getNumSamples();
    const float target = getTimeTarget();
    const float gain = getFeedback();
    const auto maximumDelay = (float) length;

    // A refusal leaves the state untouched, so the general loop below can start from the same
    // point.
    if (runSteadyLines (left, right, n, target, rate, gain, maximumDelay))
        return;

    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const float xL = left[i];
        const float xR = right[i];

        advanceDelay (target, rate, maximumDelay);

        // Four ramp steps per sample, in the order left write, right write, left output, right
        // output; adding or dropping one changes how fast the level moves.
        const float g1 = levelRamp.getNextValue();
        const float g2 = levelRamp.getNextValue();
        const float writtenL = (xL + feedbackLeft) * g1;
        const float writtenR = (xR + feedbackRight) * g2;
        leftLine[(size_t) writeIndex] = writtenL;
        rightLine[(size_t) writeIndex] = writtenR;
        peak = stereoPeak (peak, xL, xR, writtenL, writtenR);
        countWrite();

        const float position = (float) writeIndex - delaySamples;
        const float rL = readFreshLine (leftLine.data(), position);
        const float rR = readFreshLine (rightLine.data(), position);
        ++writeIndex;

        feedbackLeft = gain * rL;
        feedbackRight = gain * rR;

        const float g3 = levelRamp.getNextValue();
        const float g4 = levelRamp.getNextValue();
        left[i] = xL + 3.0f * rL * g3;
        right[i] = xR + 3.0f * rR * g4;

        if (writeIndex >= length)
            writeIndex = 0;
    }

    countQuiet (peak, n);
}

bool DelayLineUnit::runSteadyLines (float* left, float* right, int n, float target, float rate,
                                    float gain, float maximumDelay) noexcept
{
    // An empty block must not take the trial step below. In a rearm block the delay comes from the
    // target rather than the follower, and stale slots need the age test this loop leaves out.
    if (n == 0 || rearm || timeRamp.isSmoothing() || levelRamp.isSmoothing()
        || freshSamples < length)
        return false;

    // A follower's step that leaves the time as it is leaves it so at every sample of the block,
    // and with it the delay; the ramps at rest give their targets; every slot is fresh.
    const float before = smoothedTime, delayBefore = delaySamples;
    // The time ramp is at rest, so this step changes nothing but the smoothed time and the delay;
    // putting those two back undoes it completely.
    advanceDelay (target, rate, maximumDelay);
    if (! sameBits (before, smoothedTime))
    {
        smoothedTime = before;
        delaySamples = delayBefore;
        return false;
    }

    const float delay = delaySamples;
    const float level = levelRamp.getTargetValue();
    float* const leftSlots = leftLine.data();
    float* const rightSlots = rightLine.data();
    const int lineLength = length;
    int index = writeIndex;
    float fedLeft = feedbackLeft, fedRight = feedbackRight;
    float peak = 0.0f, lastPosition = readPosition;

    for (int i = 0; i < n; ++i)
    {
        const float xL = left[i];
        const float xR = right[i];
        const float writtenL = (xL + fedLeft) * level;
        const float writtenR = (xR + fedRight) * level;
        leftSlots[index] = writtenL;
        rightSlots[index] = writtenR;
        peak = stereoPeak (peak, xL, xR, writtenL, writtenR);

        // tapsIn() does not store the read position as tapsAt() does, hence the local copy that is
        // written back after the loop.
        const auto t = tapsIn ((float) index - delay, lineLength);
        lastPosition = t.position;
        const float rL = t.fraction * leftSlots[t.i1] + (1.0f - t.fraction) * leftSlots[t.i0];
        const float rR = t.fraction * rightSlots[t.i1] + (1.0f - t.fraction) * rightSlots[t.i0];
        ++index;

        fedLeft = gain * rL;
        fedRight = gain * rR;
        left[i] = xL + 3.0f * rL * level;
        right[i] = xR + 3.0f * rR * level;

        if (index >= lineLength)
            index = 0;
    }

    writeIndex = index;
    feedbackLeft = fedLeft;
    feedbackRight = fedRight;
    readPosition = lastPosition;
    countQuiet (peak, n);
    return true;
}

void DelayLineUnit::checkRearm() noexcept
{
    auto& wet = mixer.getWetVolume();
    auto& dry = mixer.getDryVolume();

    // Each getNextValue() call also moves its gain by one step. The tolerances absorb rounding at
    // the end of the fade, and the target tests single out a mute from the normal all-wet state.
    if (wet.getNextValue() <= 1e-7f && wet.getTargetValue() == 0.0f)
        if (dry.getNextValue() >= 0.9999999f && dry.getTargetValue() == 1.0f)
        {
            // The output is fully dry at this point, so the flush is not heard. The write index
            // may stay where it is, since a ring of zeros reads the same from any slot.
            std::fill (leftLine.begin(), leftLine.end(), 0.0f);
            std::fill (rightLine.begin(), rightLine.end(), 0.0f);
            freshSamples = length;
            // Starts the fade back to wet; with armed set, the next takeTargets() aims the level
            // ramp at its target again.
            mixer.setWetMixProportion (1.0f);
            armed = true;
        }
}

} // namespace zr5
