#pragma once

#include "engine/dsp/Biquad.h"
#include "engine/dsp/DelayLineUnit.h"
#include "engine/dsp/LFO.h"
#include "engine/dsp/ReverbLineTable.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zr5
{

/** The master chain's reverb: eight modulated delay lines fed by a pre-delayed, band-limited copy
    of the left input.

    The input passes a 12 kHz low-pass, a 15 ms pre-delay and an 80 Hz high-pass, is averaged with
    a weighted sum of the lines' previous outputs and enters every line through a one-sample delay,
    scaled by the feedback (reverb length + 0.1, at most 0.955). Each line's time target swings
    around its base delay by a triangle LFO, widened by the chaos amount (swing x (10 chaos + 1)),
    and the line's time follows it sample by sample; with the chaos amount at rest the targets are
    worked out at points planChunk samples apart (counted from prepare, whatever the blocks) and
    run in straight lines between them. Each line's output passes a one-pole damping filter. Even
    lines sum to the left output, odd lines to the right; the right input is never read.

    The lines are DelayLineUnits used as storage, each sized for the longest delay a line can reach
    (delays of 44100 samples and more read as 0), not for the 6 s of an echo.
*/
class ReverbUnit
{
public:
    /** Samples every line holds: the storage step treats delays of 44100 samples and more as 0. */
    static constexpr int maximumLineLength = 44101;

    ReverbUnit();

    /** Rebuilds the line LFOs, clears and sizes the lines, resets the three ramps (wet 0, feedback
        0.1 over 0.12 s; chaos 0 over 0.08 s) and takes the next parameters without ramps. Then sets
        the parameters (0, 80, 12000, 0). Not for the audio thread.
        @param sampleRate  Hz */
    void prepare (float sampleRate, int maximumBlockSize);

    /** @param length      reverb length 0..1; feedback = min (length + 0.1, 0.955)
        @param highPassHz  input high-pass in Hz (80 in use)
        @param lowPassHz   input low-pass in Hz (12000 in use)
        @param wet         wet level 0..1 */
    void setParameters (float length, float highPassHz, float lowPassHz, float wet) noexcept;

    /** The synthesizer's chaos amount, 0..1, taken up per sample through a 0.08 s ramp. */
    void setChaos (float newChaos) noexcept
    {
        chaosInput.store (newChaos, std::memory_order_relaxed);
    }

    /** Adds the reverb in place; only left is read. A block of 0 samples changes nothing.
        Returns whether it added nothing: resting, or silence through an empty tank, which it
        looks for itself unless silentInput tells it that every sample of left is 0.

        With the wet level resting at 0 the reverb adds nothing and rests: only its LFOs and
        ramps move on. When the level rises again the tank starts from empty lines, which the
        rising wet ramp fades in. */
    bool process (float* left, float* right, int numSamples, bool silentInput = false) noexcept;

    /** Zeroes the one-sample delays, the damping filters and the input filters; lines stay. */
    void reset() noexcept;

    /** Zeroes every line and its write index together with all filter states (the engine's reset
        fade). */
    void clearLines() noexcept;

    /** Whether the tank is empty and at rest: lines, filters and feedback states all zero, no
        ramp moving. A block of silence then moves only the LFOs and the line times, without
        running the tank. */
    bool isSilent() const noexcept;

    float getFeedback() const noexcept { return feedbackValue; }
    float getWet() const noexcept { return wetValue; }
    float getLineTimeTarget (int line) const noexcept
    {
        return skippedClockSamples > 0 ? lastSkippedTarget ((size_t) line)
                                       : lines[(size_t) line].getTimeTarget();
    }
    size_t getLineBytes() const noexcept;

private:
    /** What enters the lines at a sample: the input averaged with a weighted sum of the
        outputs before it. */
    static float tankAfter (float input, const std::array<float, 8>& outputs) noexcept
    {
        float e = 0.0f;
        for (const float x : outputs)
            e = 0.25f * (e + x);
        return 0.5f * (input + e);
    }

    static float flushTiny (float x) noexcept { return std::abs (x) < 1e-25f ? 0.0f : x; }

    /** Below -120 dBFS: a value no listener hears, in the tank or at its output. */
    static bool inaudible (float x) noexcept { return std::abs (x) < 1.0e-6f; }

    static std::uint32_t bitsOf (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    /** Samples whose line steps are planned ahead of their audio at a time, and the distance
        between two points at which the lines' time targets are worked out. */
    static constexpr int planChunk = 32;

    static constexpr size_t numLines = 8;
    using LineValues = std::array<float, numLines>;
    using LineSlots = std::array<int, numLines>;

    /** The next sample's time target of a line: its LFO and the chaos ramp each take a step. */
    float nextLineTarget (size_t k) noexcept
    {
        const double v = lineShape.valueAt (lfoPhases[k]);
        lfoPhases[k] += lfoIncrements[k];
        return lineTarget (k, v, chaosRamp.getNextValue());
    }

    /** A line's time target at an LFO value and a chaos amount. */
    float lineTarget (size_t k, double lfoValue, double chaosValue) const noexcept
    {
        return (float) std::abs (lineTargetValue (k, lfoValue, chaosValue));
    }

    /** lineTarget() before its magnitude is rounded to a float. */
    double lineTargetValue (size_t k, double lfoValue, double chaosValue) const noexcept
    {
        const auto& row = reverbLineTable[k];
        return (double) depthScale * lfoValue * row.depthSeconds * (10.0 * chaosValue + 1.0)
            + row.baseDelaySeconds;
    }

    /** One chunk of planned line steps, lane k for line k: the slots each step reads and the
        slot the chunk's first step writes (the later ones follow it round the line). */
    struct LinePlan
    {
        std::array<LineSlots, planChunk> i0, i1;
        std::array<LineValues, planChunk> fraction;
        LineSlots firstWrite;
        /** No step reads a slot the chunk has written by then, its own included: the reads may
            then all come before the writes. */
        bool readsBehindWrites;
        /** Every step's second slot is the one after its first (no read wraps round the end of
            its line): each read takes its two slots as one pair. */
        bool pairedTaps;
    };

    /** Steps every line's time for up to count samples into the plan and returns how many it
        planned: count, or fewer where the chaos ramp comes to rest. count is at most what is left
        of the current stretch between two target points (planChunk - keyOffset). All lines share
        their first-block flag. */
    int planLineSteps (LinePlan& plan, int count) noexcept;

    /** Takes the clocks back after count planned steps ending at the followers smoothed and
        the targets lastTarget, and moves the stretch on. */
    void finishLineSteps (std::array<DelayLineUnit::StorageClock, numLines>& clocks,
                          const LineValues& smoothed, const LineValues& lastTarget,
                          int count) noexcept;

    /** The lines' time targets at the current stretch's two points (with the chaos ramp at rest),
        for the straight lines between them. */
    void placeLineKeys() noexcept;

    /** Steps the followers through the straight-line targets of count samples and places the
        plan's steps at them, where every step's delay is known to lie in
        [count + 2, length - 4]; returns whether every second slot follows its first. */
    bool followAndPlaceStraight (LinePlan& plan, LineValues& smoothed, int count, float rate,
                                 int length) const noexcept;

    /** The slots of the plan's steps at the smoothed times[0 .. count), from its first write
        slots on; returns whether every read stays behind the chunk's writes. */
    static bool placeLineSteps (LinePlan& plan, const LineValues* times, int count, float rate,
                                int length) noexcept;

    /** Fills times[0 .. count) with the lines' next time targets, stepping the LFOs: sample by
        sample while the chaos ramp moves (stopping where it comes to rest; returns the samples
        filled), else on the straight lines between the stretch's points. */
    int stepLineTargets (LineValues* times, int count) noexcept;

    /** Whether the straight lines' points are the current stretch's, at the resting chaos. */
    bool keysCurrent() const noexcept
    {
        return keyOffset != 0 && keysValid && keyChaos == chaosRamp.getTargetValue();
    }

    /** The straight-line target of line k at step i of the chunk. */
    float straightTarget (size_t k, int i) const noexcept
    {
        return (float) std::abs (keyTarget[k] + keyTargetStep[k] * (double) (keyOffset + i));
    }

    /** Steps the lines' smoothed times through the targets times[0 .. count), which it
        overwrites with them; smoothed holds the followers before the first step and after the
        last. */
    void followLineTimes (LineValues* times, LineValues& smoothed, int count) noexcept;

    /** Writes feeds[0 .. count) into the lines at the plan's write slots. */
    void writeFeeds (const LinePlan& plan, const LineValues* feeds,
                     const std::array<float*, numLines>& data, int count) noexcept;

    /** The damped reads of every line at the plan's steps, with the outputs' recursion:
        outputs[1 .. count] from outputs[0]. */
    void readLines (const LinePlan& plan, const std::array<float*, numLines>& data,
                    LineValues* outputs, int count) const noexcept;

    /** tankAfter() for samples 0 .. count - 1: inputs[i] with outputs[i]. */
    static void tanksOf (const float* inputs, const LineValues* outputs, float* tanks,
                         int count) noexcept;

    /** feeds[i + 1] of every line from sample i's tank, feedback and outputs[i]. */
    static void feedsOf (const float* tanks, const float* feedback, const LineValues* outputs,
                         LineValues* feeds, int count) noexcept;

    /** Adds outputs[i]'s even lines to left[i], its odd lines to right[i], at the wet levels. */
    static void addOutputs (const LineValues* outputs, const float* wetLeft, const float* wetRight,
                            float* left, float* right, int count) noexcept;

    /** The audio of one chunk through the tank, at its planned line steps. */
    void runChunk (const LinePlan& plan, float* left, float* right, int count) noexcept;

    /** isSilent() at a chaos target. */
    bool holdsSilence (float chaosTarget) const noexcept;

    /** Whether this block of input leaves the output as it is and the lines full of zeros. */
    bool canSkipSilence (const float* left, int numSamples, float chaosTarget,
                         bool silentInput) const noexcept;

    /** Runs a silent block: only what moves without sound (LFOs, line times) moves. */
    void skipSilence (int numSamples) noexcept;

    /** Moves the lines' clocks on over the silent blocks skipped since they last moved. */
    void moveSkippedClocks() noexcept;

    /** A line's time target at the last sample skipped (the chaos ramp rests while skipping). */
    float lastSkippedTarget (size_t k) const noexcept
    {
        return lineTarget (k, lineShape.valueAt (lfoPhases[k] - lfoIncrements[k]),
                           (double) chaosRamp.getTargetValue());
    }

    /** A block at a wet level resting at 0: the LFOs and ramps step, nothing else runs. */
    void rest (int numSamples) noexcept;

    /** Empties the tank and lets the line times start on their targets, after a rest. */
    void wake() noexcept;

    DelayLineUnit inputLine;
    Biquad highPass, lowPass;
    std::array<DelayLineUnit, 8> lines;
    std::array<float, 8> lineInputDelay {};
    float dampingGain = 1.0f, dampingFeedback = 0.0f;
    std::array<float, 8> lineOutputs {};
    float sampleRate = 44100.0f;
    /** The lines' LFOs share one triangle table (this one's) and step their own phases. */
    LFO lineShape { 44100.0f };
    std::array<std::uint32_t, 8> lfoPhases {}, lfoIncrements {};
    /** The lines' unrounded time targets at the current stretch's first point and their step a
        sample towards its next point, at the chaos amount keyChaos. */
    std::array<double, numLines> keyTarget {}, keyTargetStep {};
    float keyChaos = 0.0f;
    /** Samples since the current stretch's first point, 0 .. planChunk - 1. */
    int keyOffset = 0;
    /** Whether keyTarget and keyTargetStep hold the current stretch's points. */
    bool keysValid = false;
    bool firstBlock = true;
    bool resting = false;
    /** Whether the lines were cleared when the tail fell silent and nothing has run since. */
    bool tankEmpty = false;
    /** Skipped samples the lines' clocks have not been moved on over yet. */
    juce::int64 skippedClockSamples = 0;
    /** Samples in a row in which every value written into a line was zero. */
    juce::int64 silentWrites = 0;
    std::atomic<float> chaosInput { 0.0f };
    float feedbackValue = 0.1f;
    float depthScale = 0.6f;
    float dampingFrequency = 0.8f;
    float wetValue = 0.0f;
    /** The arguments of the last setParameters() since prepare (NaN before the first). */
    std::array<float, 4> lastParameters {};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> wetRamp { 0.0f },
        feedbackRamp { 0.1f }, chaosRamp { 0.0f };
};

} // namespace zr5
