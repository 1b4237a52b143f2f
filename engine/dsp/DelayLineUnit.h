#pragma once

#include "engine/dsp/DryWetMixer.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace zr5
{

/** A stereo echo with two 6-second lines, used by both products.

    One level drives it: the level scales what enters the lines and what is added back, so it sets
    loudness and repeat decay together (feedback 0.99 and level 0.4 give 0.396 per repeat). The
    delay time follows its target through a 60 ms linear ramp and a one-pole follower (0.001 per
    sample), so time changes bend the repeats' pitch instead of jumping. The internal dry/wet
    mixer stays all-wet and only serves the re-sync cycle: muteForResync() fades to dry over
    0.33 s, the lines are then flushed and the echo fades back in following its targets again.

    States: running (level above 0, or the first block after prepare), idle (level 0: lines frozen,
    output equals input), resting, muted for re-sync, re-armed.

    The echo rests once its input and everything written into its lines have stayed below
    restLevel (-126 dBFS) for a whole line: what the lines hold could then add no more than that
    to any block. A quiet block, the level ramp at rest, then leaves the signal as it is; the lines
    are neither written nor read and count as silence from the rest on, while the write index and
    the delay time move on as they would. The first block that is not quiet runs the lines again
    from there.

    The reverbs use further units of this type as plain line storage (prepareStorage(),
    tapStorageLine()): one line sized for the longest delay they can reach, no stereo path.

    Reads never leave a line: the delay is held inside [0, length] and both interpolation taps are
    wrapped, since a float read position can round up to exactly the line length.
*/
class DelayLineUnit
{
public:
    DelayLineUnit();
    /** Frees both lines and the mixer's storage. */
    ~DelayLineUnit();

    /** Sizes both lines to trunc (6 x sample rate) samples (reallocating only when that changes),
        clears them and restarts the unit: its ramps (time 0.06 s, level 0.03 s) jump to their
        targets, the mixer's ramps are 0.33 s and all-wet, and the next block takes the targets at
        once. Keeps feedback, level target and time target. Not for the audio thread.
        @param sampleRate        Hz
        @param maximumBlockSize  the largest block process() will get */
    void prepare (float sampleRate, int maximumBlockSize);

    /** Prepares the unit as line storage for a reverb: one line of lineLength samples, no right
       line. process() then leaves the signal to the mixer alone. */
    void prepareStorage (float sampleRate, int maximumBlockSize, int lineLength);

    /** One block, both channels in place; sampleRate in Hz converts the delay time to samples.
        A buffer with other than two channels only passes through the mixer. */
    void process (juce::AudioBuffer<float>& buffer, float sampleRate) noexcept;

    /** One block of one channel in place, on the left line, with the same levels, targets and
        re-sync cycle as process(). The first block after prepare starts the smoothed time on the
        time target (no glide from the 6 s of prepare), and the delay stays at least one sample
        short of the line, so the longest time still reads the oldest sample rather than the one
        just written. A buffer with other than one channel only passes through the mixer.
        @param sampleRate  Hz, converts the delay time to samples */
    void processMono (juce::AudioBuffer<float>& buffer, float sampleRate) noexcept;

    /** Lets the smoothed time start on the time target, as a first block should; for owners of the
        stereo path, which otherwise glides there from 6 s after prepare. */
    void startTimeAtTarget() noexcept { smoothedTime = getTimeTarget(); }

    /** With false, the echo runs on through quiet blocks (for comparisons). */
    void setRestsWhenQuiet (bool shouldRest) noexcept { restsWhenQuiet = shouldRest; }

    /** Whether the last block rested (see the class notes). */
    bool isResting() const noexcept { return resting; }

    /** What counts as quiet, in what comes in and what is written into the lines. */
    static constexpr float restLevel = 5.0e-7f;

    /** Zeroes both lines, the write index, the read position and the feedback samples. */
    void clear() noexcept;

    /** Starts the re-sync cycle: the output glides to dry over 0.33 s, the level ramp aims at 0 and
        new targets are ignored until the lines have been flushed. Safe from any thread: the
        request is taken up at the start of the next block. */
    void muteForResync() noexcept { resyncRequested.store (true, std::memory_order_relaxed); }

    /** Gain of the recirculated read, 0 to 1 (0.99 in use). */
    void setFeedback (float newFeedback) noexcept
    {
        feedback.store (newFeedback, std::memory_order_relaxed);
    }
    /** Echo level, 0 to 0.4 in use. */
    void setLevelTarget (float newLevel) noexcept
    {
        levelTarget.store (newLevel, std::memory_order_relaxed);
    }
    /** Delay time in seconds, 0 to 6 (longer times read the oldest sample of the line). */
    void setTimeTarget (float newSeconds) noexcept
    {
        timeTarget.store (newSeconds, std::memory_order_relaxed);
    }

    float getFeedback() const noexcept { return feedback.load (std::memory_order_relaxed); }
    float getLevelTarget() const noexcept { return levelTarget.load (std::memory_order_relaxed); }
    float getTimeTarget() const noexcept { return timeTarget.load (std::memory_order_relaxed); }

    //==============================================================================
    /** Line storage step of the reverbs, one sample on the left line: the time follows its target
        (at once while the first-block flag is set, else through the 0.001 follower), becomes a
        delay in samples (0 when negative or at least 44100 samples), the input is written and
        the linearly interpolated read at that delay is returned.
        @param input         the sample to write
        @param targetSeconds the line's delay-time target in seconds */
    float tapStorageLine (float input, float targetSeconds) noexcept
    {
        stepStorageTime (targetSeconds);
        leftLine[(size_t) writeIndex] = input;

        const float read = readLine (leftLine.data(), (float) writeIndex - delaySamples);
        if (++writeIndex >= length)
            writeIndex = 0;
        return read;
    }

    /** Where one storage step writes and the two slots and fraction it reads. */
    struct StorageTap
    {
        int write, i0, i1;
        float fraction;
    };

    /** What the storage steps move without the audio, copied out for an owner that plans the
        steps of several lines side by side (see followTime() and placeStep()). */
    struct StorageClock
    {
        float smoothedTime, delaySamples, readPosition, sampleRate;
        int writeIndex, length;
        bool rearm;
    };

    StorageClock getStorageClock() const noexcept
    {
        return { smoothedTime, delaySamples, readPosition, sampleRate, writeIndex, length, rearm };
    }

    /** Takes a clock back after planned steps; lastTarget is the last step's time target. */
    void setStorageClock (const StorageClock& clock, float lastTarget) noexcept
    {
        timeTarget.store (lastTarget, std::memory_order_relaxed);
        smoothedTime = clock.smoothedTime;
        delaySamples = clock.delaySamples;
        readPosition = clock.readPosition;
        writeIndex = clock.writeIndex;
    }

    /** One storage step's smoothed time: the target itself in the first block, else a 0.001
        step of the follower towards it. */
    static float followTime (float smoothed, float targetSeconds, bool rearm) noexcept
    {
        if (rearm)
            return targetSeconds;
        return (float) ((double) smoothed - ((double) smoothed - (double) targetSeconds) * 0.001);
    }

    /** Where a storage step at a smoothed time reads when it writes slot write: its delay,
        the read position wrapped into the line, the two slots and the fraction between them. */
    struct StorageRead
    {
        float delaySamples, position, fraction;
        int i0, i1;
    };

    static StorageRead storageReadAt (float smoothed, int write, float rate,
                                      int lineLength) noexcept
    {
        const float delay = delayFor (smoothed, rate, lineLength);
        const auto t = tapsIn ((float) write - delay, lineLength);
        return { delay, t.position, t.fraction, t.i0, t.i1 };
    }

    /** The rest of one storage step from its smoothed time: delay, read position and write
        index move exactly as tapStorageLine() moves them; returns the slots it writes and reads,
        for writeStorageTap(). */
    static StorageTap placeStep (StorageClock& clock, float smoothed) noexcept
    {
        clock.smoothedTime = smoothed;
        if (clock.writeIndex < 0 || clock.writeIndex >= clock.length)
            clock.writeIndex = 0;

        const int write = clock.writeIndex;
        const auto r = storageReadAt (smoothed, write, clock.sampleRate, clock.length);
        clock.delaySamples = r.delaySamples;
        clock.readPosition = r.position;
        if (++clock.writeIndex >= clock.length)
            clock.writeIndex = 0;
        return { write, r.i0, r.i1, r.fraction };
    }

    /** A clock moved on by steps (at least 1) storage steps whose last smoothed time is
        smoothed: what placeStep() leaves after each of them, for an owner that steps only the
        smoothed times itself (the delays, reads and write slots of the steps before the last
        are not kept anywhere). */
    static void advanceClock (StorageClock& clock, float smoothed, int steps) noexcept
    {
        if (clock.writeIndex < 0 || clock.writeIndex >= clock.length)
            clock.writeIndex = 0;
        clock.writeIndex = (int) (((long long) clock.writeIndex + steps - 1) % clock.length);
        placeStep (clock, smoothed);
    }

    /** The audio half of tapStorageLine() at a planned step: writes the input, then reads. */
    float writeStorageTap (const StorageTap& tap, float input) noexcept
    {
        float* line = leftLine.data();
        line[tap.write] = input;
        return tap.fraction * line[tap.i1] + (1.0f - tap.fraction) * line[tap.i0];
    }

    /** The storage step of a line that holds only zeros and is written a zero: time, read
        position and write index move exactly as tapStorageLine() moves them, and the read it
        would return is 0, so the line itself is neither read nor written. */
    void skipSilentStorageSample (float targetSeconds) noexcept
    {
        stepStorageTime (targetSeconds);

        float position = (float) writeIndex - delaySamples;
        if (position < 0.0f)
            position += (float) length;
        readPosition = position;

        if (++writeIndex >= length)
            writeIndex = 0;
    }

    /** numSamples calls of skipSilentStorageSample() at one target: the smoothed time steps
        until it rests (a step that leaves it as it is leaves it so for good), the rest moves
        once. */
    void skipSilentStorageSamples (float targetSeconds, int numSamples) noexcept;

    /** The line itself, for an owner that writes and reads planned storage steps in passes. */
    float* getStorageLine() noexcept { return leftLine.data(); }

    /** Lets the next storage block take its time target at once, as the first one after
        prepare does (for an owner that restarts the line after a rest). */
    void rearmStorage() noexcept { rearm = true; }

    /** Ends a block of storage use: clears the first-block flag. */
    void endStorageBlock() noexcept { rearm = false; }

    /** Zeroes the line contents and the write index, keeping everything else. */
    void clearLines() noexcept;

    /** clearLines() for a line whose contents its owner has zeroed already (through
        getStorageLine()): the write index goes to 0 and every slot counts as fresh again. */
    void restartClearedLines() noexcept;

    /** Returns the write index, read position and smoothed time to 0 (a storage owner's restart;
        the first block after prepare takes the time target at once anyway). */
    void restartStorage() noexcept
    {
        writeIndex = 0;
        readPosition = 0.0f;
        smoothedTime = 0.0f;
    }

    //==============================================================================
    bool isFirstBlock() const noexcept { return rearm; }
    bool isActive() const noexcept { return active; }
    /** Whether the last process() or processMono() left its block as it was: the lines did not
        run and the mixer gave its input back. */
    bool passedLastBlock() const noexcept { return passedBlock; }
    bool isFollowingTargets() const noexcept { return armed; }
    int getLength() const noexcept { return length; }
    int getWriteIndex() const noexcept { return writeIndex; }
    float getSmoothedTime() const noexcept { return smoothedTime; }
    float getDelaySamples() const noexcept { return delaySamples; }
    float getLevel() const noexcept { return levelRamp.getCurrentValue(); }
    /** Bytes held by the two lines. */
    size_t getLineBytes() const noexcept
    {
        return (leftLine.capacity() + rightLine.capacity()) * sizeof (float);
    }

    DryWetMixer& getMixer() noexcept { return mixer; }

private:
    /** The storage step's time: follows the target, becomes the delay in samples. */
    void stepStorageTime (float targetSeconds) noexcept
    {
        timeTarget.store (targetSeconds, std::memory_order_relaxed);
        smoothedTime = followTime (smoothedTime, targetSeconds, rearm);
        delaySamples = delayFor (smoothedTime, sampleRate, length);

        if (writeIndex < 0 || writeIndex >= length)
            writeIndex = 0;
    }

    /** A storage line's delay in samples for a time: delays of 44100 samples and more, or no
        number, read as 0; at most one sample short of the line. */
    static float delayFor (float seconds, float rate, int lineLength) noexcept
    {
        // Written as selects, so that an owner's loop over several lines can run side by side.
        float delay = seconds * rate;
        delay = (delay >= 0.0f) & (delay < 44100.0f) ? delay : 0.0f;
        return std::min (delay, (float) (lineLength - 1));
    }

    /** The two interpolation taps and the fraction between them at a read position in
        [-length, length], wrapped into the line, and that position wrapped once. */
    struct Taps
    {
        int i0, i1;
        float fraction, position;
    };

    static Taps tapsIn (float position, int lineLength) noexcept
    {
        position = position < 0.0f ? position + (float) lineLength : position;

        int i0 = (int) position;
        const float f = position - (float) i0;
        i0 = i0 >= lineLength ? i0 - lineLength : i0;
        i0 = i0 < 0 ? 0 : i0;
        int i1 = i0 + 1;
        i1 = i1 >= lineLength ? i1 - lineLength : i1;
        return { i0, i1, f, position };
    }

    Taps tapsAt (float position) noexcept
    {
        const auto t = tapsIn (position, length);
        readPosition = t.position;
        return t;
    }

    /** Linear interpolation at a read position in [-length, length], wrapped into the line. */
    float readLine (const float* line, float position) noexcept
    {
        const auto t = tapsAt (position);
        return t.fraction * line[t.i1] + (1.0f - t.fraction) * line[t.i0];
    }

    /** The echo's read: as readLine(), but a tap on a sample not written since the lines last
        restarted (going idle keeps their contents) reads as silence, so a restart never
        replays old audio. The slot just written is the newest. */
    float readFreshLine (const float* line, float position) noexcept
    {
        const auto t = tapsAt (position);
        float s0 = line[t.i0], s1 = line[t.i1];
        if (freshSamples < length)
        {
            if (ageOf (t.i0) >= freshSamples)
                s0 = 0.0f;
            if (ageOf (t.i1) >= freshSamples)
                s1 = 0.0f;
        }
        return t.fraction * s1 + (1.0f - t.fraction) * s0;
    }

    /** Samples between the slot just written (age 0) and the given one. */
    int ageOf (int index) const noexcept
    {
        const int age = writeIndex - index;
        return age < 0 ? age + length : age;
    }

    /** Counts one more sample written since the last restart. */
    void countWrite() noexcept
    {
        if (freshSamples < length)
            ++freshSamples;
    }

    /** One sample's step of the delay: the time ramp, the 0.001 follower and the delay in
        samples (the target itself in the first block), held inside [0, maximumDelay]. */
    void advanceDelay (float target, float rate, float maximumDelay) noexcept
    {
        const float t = timeRamp.getNextValue();
        smoothedTime =
            (float) ((double) smoothedTime - ((double) smoothedTime - (double) t) * 0.001);
        const float time = rearm ? target : smoothedTime;

        delaySamples = time * rate;
        if (! (delaySamples >= 0.0f))
            delaySamples = 0.0f;
        delaySamples = std::min (delaySamples, maximumDelay);
    }

    void prepareLeftLine (float newSampleRate, int maximumBlockSize, int newLength);
    /** Whether the lines may rest on this block: they have been quiet for a whole line, the level
        is not moving and every sample is below restLevel. */
    bool canRest (const juce::AudioBuffer<float>& buffer) const noexcept;
    /** A quiet block that leaves the signal and the lines alone: the write index and the delay
        time move on as the lines would move them. */
    void rest (int numSamples, float rate, float maximumDelay) noexcept;
    /** Counts a block whose inputs and writes peaked at peak towards a rest. */
    void countQuiet (float peak, int numSamples) noexcept
    {
        quietSamples = peak < restLevel ? std::min (length, quietSamples + numSamples) : 0;
    }
    void applyResyncRequest() noexcept;
    /** After a block that ran the lines: when its output or the feedback holds a NaN or an
        infinity, the lines count as silence from here on and the next block starts as the
        first after prepare. */
    void forgetLinesIfNotFinite (const juce::AudioBuffer<float>& buffer) noexcept;
    void runLines (juce::AudioBuffer<float>& buffer, float sampleRate) noexcept;
    /** runLines() for a block whose ramps rest, whose follower stands still and whose slots are
        all fresh: the delay and the level are the block's, held in locals. Returns false (having
        changed nothing) for any other block. */
    bool runSteadyLines (float* left, float* right, int numSamples, float target, float rate,
                         float gain, float maximumDelay) noexcept;
    void runMonoLine (float* samples, int numSamples, float sampleRate) noexcept;
    /** One block of either path: re-sync request, dry push, targets, the lines (when canRun and
        the level is up or it is the first block) or going idle, mix and mute completion. */
    template <typename RunLines>
    void runBlock (juce::AudioBuffer<float>& buffer, bool canRun, float rate, float maximumDelay,
                   RunLines&& runLinesOnBlock) noexcept;
    /** Ramp targets at the start of a block: at once in the first block, else while following. */
    void takeTargets() noexcept;
    void checkRearm() noexcept;

    bool rearm = true;
    bool active = false;
    bool passedBlock = false;
    DryWetMixer mixer;
    float sampleRate = 44100.0f;
    bool armed = true;
    std::atomic<bool> resyncRequested { false };
    std::atomic<float> feedback { 1.2f };
    std::atomic<float> levelTarget { 0.0f };
    std::atomic<float> timeTarget { 6.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> timeRamp { 0.0f },
        levelRamp { 0.0f };
    std::vector<float> leftLine, rightLine;
    int writeIndex = 0;
    int length = 0;
    float readPosition = 0.0f;
    float smoothedTime = 6.0f;
    float feedbackLeft = 0.0f, feedbackRight = 0.0f;
    float delaySamples = 0.0f;
    /** Samples written since the lines restarted, up to the length (all of a cleared line). */
    int freshSamples = 0;
    /** Samples in a row whose inputs and writes were quiet, up to the length. */
    int quietSamples = 0;
    bool resting = false, restsWhenQuiet = true;
};

} // namespace zr5
