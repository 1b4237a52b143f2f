/*
 * Checks ReverbUnit against rules stated directly (dry signal untouched at wet 0, feedback limit,
 * decay, rest) and against PlainReverb, a model that runs one sample at a time. Where the two are
 * compared, both are prepared alike and get the same seeded noise, block sizes and settings before
 * each block, because ramps, LFO phases and the 32-sample target grid all advance with the samples
 * processed. A block in the model takes one of three paths: rest at wet 0, skipped silence, or the
 * full tank. One test demands equal bits; two others, where the arithmetic differs on purpose,
 * compare measured sound.
 */
#include "engine/fx/ReverbUnit.h"
#include "engine/dsp/ReverbLineTable.h"
#include "tests/golden/SoundComparison.h"
#include "tests/support/InstructionSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

namespace zr5
{

namespace
{
struct Stereo
{
    std::vector<float> left, right;
};

// Draws left and right in turn, two numbers a sample from -0.5 up to just below 0.5. A call always
// uses up 2 n draws, so a block that is silenced afterwards leaves the generator where a sounding
// one would.
Stereo noise (juce::Random& random, int n)
{
    Stereo s { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    for (int i = 0; i < n; ++i)
    {
        s.left[(size_t) i] = random.nextFloat() - 0.5f;
        s.right[(size_t) i] = random.nextFloat() - 0.5f;
    }
    return s;
}

// Comparing bits is stricter than comparing floats: 0 and -0 count as different, and a NaN equals
// itself if its pattern is the same. The memcpy reads the pattern without breaking the aliasing
// rules.
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

/** The reverb as plainly as it can be written: sample by sample, every line stepped through its
    own LFO and DelayLineUnit::tapStorageLine(). With the chaos ramp at rest, a line's time target
    is worked out every 32 samples (counted from prepare) and runs in a straight line between,
    as in ReverbUnit, which plans its line steps in chunks and must sound exactly so; with
    perSampleTargets, every sample's target comes from the LFO itself. With skipsSilence, a block
    of silence after a tail that has died away below audibility empties the tank and rests the
    line times on their targets, block by block as ReverbUnit does; without it, silence runs like
    any other input. */
class PlainReverb
{
public:
    // The defaults give the model that is held to equal bits. PlainReverb (false) runs silence
    // through the tank, and (true, true) takes every target from the LFO.
    explicit PlainReverb (bool skipping = true, bool perSampleTargets = false)
        : skipsSilence (skipping)
        , targetsEverySample (perSampleTargets)
    {
    }

    void prepare (float rate, int maximumBlockSize)
    {
        sampleRate = rate;
        const int lineLength = std::min ((int) (6.0f * rate), ReverbUnit::maximumLineLength);
        // Ramp lengths count calls, not samples. The wet ramp is read twice a sample, so its 5292
        // steps at 44.1 kHz last 2646 samples; the chaos ramp is read once by each of the eight
        // lines, so its 3528 steps last 441 samples.
        wetRamp.reset ((int) std::floor (0.12 * rate));
        wetRamp.setCurrentAndTargetValue (0.0f);
        feedbackRamp.reset ((int) std::floor (0.12 * rate));
        feedbackRamp.setCurrentAndTargetValue (0.1f);
        chaosRamp.reset ((int) std::floor (0.08 * rate));
        chaosRamp.setCurrentAndTargetValue (0.0f);

        for (size_t k = 0; k < 8; ++k)
        {
            const auto& row = reverbLineTable[k];
            lfos[k] = std::make_unique<LFO> (rate);
            lfos[k]->setFrequency ((float) row.lfoHz);
            lfos[k]->setShape (LFO::triangle);
            // Moves each LFO one step on before the first sample. Without it every line's swing
            // would run one sample off its present course and the bit comparison would fail.
            lfos[k]->nextValue();
            lines[k].prepareStorage (rate, maximumBlockSize, lineLength);
        }
        inputLine.prepareStorage (rate, maximumBlockSize, lineLength);
        inputLine.setTimeTarget (0.015f);

        clearStates();
        keyOffset = 0;
        keysValid = false;
        // Must be set before the setParameters() call below, so that its values jump into place
        // instead of ramping.
        firstBlock = true;
        resting = false;
        silentWrites = 0;
        setParameters (0.0f, 0.0f);
    }

    void setParameters (float length, float wet)
    {
        // The sum is taken in double and rounded once: length 0.25 gives 0.35, and from 0.855
        // upwards the result stays at 0.955, which keeps the loop gain below 1.
        feedbackValue = (float) std::min ((double) length + 0.1, 0.955);
        if (firstBlock)
            feedbackRamp.setCurrentAndTargetValue (feedbackValue);
        else
            feedbackRamp.setTargetValue (feedbackValue);
        if (firstBlock)
            wetRamp.setCurrentAndTargetValue (wet);
        else
            wetRamp.setTargetValue (wet);

        // a is about 0.0066, so the gain is about 0.9934. runSample() subtracts the fed-back part,
        // which passes the highest frequencies at a gain of 1 and a constant at about 0.987.
        const double a = std::exp (-2.0 * juce::MathConstants<double>::pi * 0.8f);
        dampingGain = (float) (1.0 - a);
        dampingFeedback = (float) a;
        // The cutoffs are fixed here, so a test must give ReverbUnit 80 and 12000 Hz for the two
        // to agree.
        highPass.setHighPass (80.0f / sampleRate, 0.0f);
        lowPass.setLowPass (12000.0f / sampleRate, 0.0f);
    }

    void process (float* left, float* right, int n, float chaos)
    {
        // An empty block must leave before firstBlock is cleared, or the next settings would ramp
        // instead of jump.
        if (n <= 0)
            return;
        chaosRamp.setTargetValue (chaos);

        // Rest begins only once the wet ramp has reached 0, so a fade-out is still heard to its
        // end. While resting, the LFOs, the ramps and the target grid move on, but nothing is
        // written to the lines, so silentWrites still describes what they hold.
        if (! wetRamp.isSmoothing() && wetRamp.getTargetValue() == 0.0f)
        {
            for (auto& lfo : lfos)
                lfo->skip ((std::uint32_t) n);
            // Eight steps a sample, one for each line, as when the tank runs.
            chaosRamp.skip (8 * n);
            if (! firstBlock)
                feedbackRamp.skip (n);
            keyOffset = (keyOffset + n) % keyDistance;
            // The LFOs have moved on without new keys, so the old ones no longer fit the phase.
            keysValid = false;
            resting = true;
            firstBlock = false;
            return;
        }

        if (resting)
        {
            // If a full line length of inaudible samples was written before the rest, the lines
            // hold nothing worth clearing and the filter states are enough. Otherwise the old tail
            // is still stored and would sound again on waking, so the lines are emptied too.
            if (silentWrites >= lines[0].getLength() && silentWrites >= inputLine.getLength())
                clearStates();
            else
            {
                inputLine.clearLines();
                for (auto& line : lines)
                    line.clearLines();
                clearStates();
                // An emptied line counts as one filled with silent writes, so the count starts at
                // the longer of the two lengths.
                silentWrites = std::max (inputLine.getLength(), lines[0].getLength());
            }
            inputLine.rearmStorage();
            for (auto& line : lines)
                line.rearmStorage();
            resting = false;
        }

        if (skipsSilence && tailDiedAway (left, n, chaos))
        {
            skipSilence (n);
            return;
        }
        tankEmpty = false;

        for (int i = 0; i < n; ++i)
            runSample (left[i], right[i]);

        // Cleared only after the last sample, because runSample() uses the unramped feedback for
        // the whole first block.
        firstBlock = false;
        inputLine.endStorageBlock();
        for (auto& line : lines)
            line.endStorageBlock();
    }

private:
    // The limit lies far above the smallest normal float, about 1.2e-38, so a decaying loop
    // reaches an exact 0 before it gets to slow denormal numbers.
    static float flushTiny (float x) { return std::abs (x) < 1e-25f ? 0.0f : x; }
    // 1e-6 is 120 dB below full scale. A NaN fails the comparison and so counts as audible.
    static bool inaudible (float x) { return std::abs (x) < 1.0e-6f; }

    // True when the whole block can be skipped. Quiet filters and outputs are not enough, since an
    // echo may still be travelling inside a line; silentWrites must also cover the full line
    // lengths. The ramps must be at rest because skipSilence() does not step them. Only left is
    // looked at, as right never enters the tank, and a single non-zero sample makes the whole
    // block run.
    bool tailDiedAway (const float* left, int n, float chaos) const
    {
        bool quiet = ! firstBlock && silentWrites >= lines[0].getLength()
            && silentWrites >= inputLine.getLength() && ! wetRamp.isSmoothing()
            && ! feedbackRamp.isSmoothing() && ! chaosRamp.isSmoothing()
            && chaosRamp.getTargetValue() == chaos;
        for (const float x : { lowPass.s1, lowPass.s2, highPass.s1, highPass.s2 })
            quiet = quiet && inaudible (x);
        for (size_t k = 0; k < 8; ++k)
            quiet = quiet && inaudible (outputs[k]) && inaudible (inputDelays[k]);
        for (int i = 0; i < n; ++i)
            quiet = quiet && left[i] == 0.0f;
        return quiet;
    }

    // Stands in for n samples of an empty tank. Neither channel is touched: left is all zeros
    // already and right passes dry. The first skipped block of a stretch empties the lines, and
    // tankEmpty spares the following ones that work.
    void skipSilence (int n)
    {
        if (! tankEmpty)
        {
            inputLine.clearLines();
            for (auto& line : lines)
                line.clearLines();
            clearStates();
            silentWrites = std::max (inputLine.getLength(), lines[0].getLength());
        }
        tankEmpty = true;

        // The input line is still written, with zeros, so that its position moves on by n; the
        // values read are not needed.
        for (int i = 0; i < n; ++i)
            inputLine.tapStorageLine (0.0f, inputLine.getTimeTarget());
        for (size_t k = 0; k < 8; ++k)
        {
            // The skip and the nextValue() below make n steps together, so the LFO ends where n
            // single samples would have left it, and its last value becomes the target for the
            // whole block. With n = 1 the skip is 0.
            lfos[k]->skip ((std::uint32_t) (n - 1));
            const auto& row = reverbLineTable[k];
            const auto target =
                (float) std::abs ((double) 0.6f * lfos[k]->nextValue() * row.depthSeconds
                                      * (10.0 * chaosRamp.getTargetValue() + 1.0)
                                  + row.baseDelaySeconds);
            // Moves the line's read time on by n samples towards the target without reading or
            // writing audio.
            auto clock = lines[k].getStorageClock();
            DelayLineUnit::advanceClock (clock, target, n);
            lines[k].setStorageClock (clock, target);
        }
        keyOffset = (keyOffset + n) % keyDistance;
        keysValid = false;
        silentWrites += n;
    }

    // One sample through the reverb: left goes through the low pass, the input line and the high
    // pass into the tank, whose eight lines feed back through their common mix. The order of the
    // operations and their grouping matter, since another rounding would break the bit comparison.
    void runSample (float& left, float& right)
    {
        const float g = lowPass.processSample (left);
        const float r = 0.9f * inputLine.tapStorageLine (g, inputLine.getTimeTarget());
        bool quiet = inaudible (g);
        const float h = highPass.processSample (r);

        float e = 0.0f;
        // Each turn quarters what came before, so the outputs are weighted unevenly: the last
        // counts 1/4, the one before it 1/16, the first 1/65536.
        for (const float x : outputs)
            e = 0.25f * (e + x);
        const float tank = 0.5f * (h + e);
        const float d = firstBlock ? feedbackValue : feedbackRamp.getNextValue();

        // While the chaos ramp moves, each line takes its own step of it.
        const bool everySample = targetsEverySample || chaosRamp.isSmoothing();
        // New keys are due at the start of a 32-sample stretch, after a rest or a skip, and when
        // the chaos amount differs from the one the keys were made for. The last case applies in
        // the middle of a stretch too, once the ramp is at rest.
        if (! everySample
            && (keyOffset == 0 || ! keysValid || keyChaos != chaosRamp.getTargetValue()))
            placeKeys();

        for (size_t k = 0; k < 8; ++k)
        {
            // The mix was taken before this loop, so all lines work from the previous sample's
            // outputs although outputs[k] is overwritten as the loop goes.
            const float j = (tank - outputs[k]) * d;
            // The line receives the value computed one sample earlier, a delay of one sample on
            // top of the line's own.
            const float delayed = inputDelays[k];
            inputDelays[k] = flushTiny (j);
            quiet = quiet && inaudible (delayed);

            float target;
            if (everySample)
            {
                const double v = lfos[k]->nextValue();
                target = (float) std::abs (targetOf (k, v, chaosRamp.getNextValue()));
            }
            else
            {
                target = (float) std::abs (keyTarget[k] + keyStep[k] * (double) keyOffset);
                // The value is not used here, but the phase must keep pace for the next keys or
                // for a chaos ramp.
                lfos[k]->skip (1);
            }
            const float read = 0.9f * lines[k].tapStorageLine (delayed, target);
            outputs[k] = flushTiny (dampingGain * read - dampingFeedback * outputs[k]);
        }
        keyOffset = (keyOffset + 1) % keyDistance;

        // Left takes one step of the ramp and right the next, so during a fade the two gains
        // differ by one step.
        const float w1 = wetRamp.getNextValue();
        const float w2 = wetRamp.getNextValue();
        left += 1.6f * w1 * (outputs[0] + outputs[2] + outputs[4] + outputs[6]);
        right += 1.6f * w2 * (outputs[1] + outputs[3] + outputs[5] + outputs[7]);
        // Counts the samples in a row for which everything written to the input line and the eight
        // lines was inaudible; a single audible write starts it again from 0.
        silentWrites = quiet ? silentWrites + 1 : 0;
    }

    // The line time in seconds, with its sign: chaos 0.5 makes the swing 6 times as wide, chaos 1
    // makes it 11 times. The factor is the float 0.6 widened to double, which is not quite the
    // double 0.6. Callers take the absolute value, since a swing wider than the base delay would
    // go below 0.
    static double targetOf (size_t k, double lfoValue, double chaos)
    {
        const auto& row = reverbLineTable[k];
        return (double) 0.6f * lfoValue * row.depthSeconds * (10.0 * chaos + 1.0)
            + row.baseDelaySeconds;
    }

    /** Each line's target at this stretch's first point and its step a sample towards the
        next point's, at the resting chaos amount. */
    void placeKeys()
    {
        const double c = chaosRamp.getTargetValue();
        for (size_t k = 0; k < 8; ++k)
        {
            const auto increment = lfos[k]->getPhaseIncrement();
            // Goes back to the start of the stretch, so keys placed in the middle fall on the same
            // grid. At offset 10 the first point lies 10 steps behind the LFO and the second 22
            // ahead.
            const auto first = lfos[k]->getPhase() - increment * (std::uint32_t) keyOffset;
            const double a = targetOf (k, lfos[k]->valueAt (first), c);
            const double b =
                targetOf (k, lfos[k]->valueAt (first + increment * (std::uint32_t) keyDistance), c);
            // Kept with its sign: the absolute value is taken after the interpolation, so a line
            // crossing 0 stays straight up to the crossing.
            keyTarget[k] = a;
            keyStep[k] = (b - a) * (1.0 / (double) keyDistance);
        }
        keyChaos = chaosRamp.getTargetValue();
        keysValid = true;
    }

    // Clears the filters, the one-sample delays and the outputs only. The delay lines have to be
    // cleared separately; ramps, LFOs and the target grid keep their course.
    void clearStates()
    {
        inputDelays.fill (0.0f);
        outputs.fill (0.0f);
        highPass.reset();
        lowPass.reset();
    }

    DelayLineUnit inputLine;
    Biquad highPass, lowPass;
    std::array<DelayLineUnit, 8> lines;
    // Empty until prepare(), which must therefore come before any processing.
    std::array<std::unique_ptr<LFO>, 8> lfos;
    std::array<float, 8> inputDelays {}, outputs {};
    static constexpr int keyDistance = 32;
    std::array<double, 8> keyTarget {}, keyStep {};
    float keyChaos = 0.0f;
    int keyOffset = 0;
    float sampleRate = 44100.0f, feedbackValue = 0.1f, dampingGain = 1.0f, dampingFeedback = 0.0f;
    bool skipsSilence, targetsEverySample, keysValid = false, firstBlock = true, resting = false,
                                           tankEmpty = false;
    // 64 bits, because the count keeps growing through silence: at 768 kHz 32 bits would overflow
    // after about 47 minutes.
    juce::int64 silentWrites = 0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> wetRamp { 0.0f },
        feedbackRamp { 0.1f }, chaosRamp { 0.0f };
};
} // namespace

// Exact equality is asked for, so even adding a rounded-off wet signal to the samples would fail.
TEST (ReverbUnit, WetZeroPassesBothChannelsExactly)
{
    ReverbUnit reverb;
    reverb.prepare (44100.0f, 128);
    juce::Random random (5);

    for (int b = 0; b < 50; ++b)
    {
        reverb.setParameters (0.8f, 80.0f, 12000.0f, 0.0f);
        auto block = noise (random, 128);
        const auto input = block;
        reverb.process (block.left.data(), block.right.data(), 128);
        ASSERT_EQ (block.left, input.left) << "block " << b;
        ASSERT_EQ (block.right, input.right) << "block " << b;
    }
}

// The third case sits right where the limit begins: 0.855 + 0.1 is 0.955. No block is processed in
// between, so no ramp plays a part.
TEST (ReverbUnit, FeedbackFollowsLengthUpToItsLimit)
{
    ReverbUnit reverb;
    reverb.prepare (48000.0f, 128);
    const std::pair<float, float> cases[] {
        { 0.0f, 0.1f }, { 0.25f, 0.35f }, { 0.855f, 0.955f }, { 1.0f, 0.955f }
    };
    for (const auto& [length, feedback] : cases)
    {
        reverb.setParameters (length, 80.0f, 12000.0f, 0.5f);
        EXPECT_FLOAT_EQ (reverb.getFeedback(), feedback) << length;
    }
}

// Two reverbs get the same left input and different right inputs. The left outputs must be equal;
// on the right the dry input is subtracted first, and the tolerance covers the rounding of that
// sum and difference.
TEST (ReverbUnit, RightInputNeverReachesTheOutput)
{
    ReverbUnit a, b;
    a.prepare (44100.0f, 128);
    b.prepare (44100.0f, 128);
    juce::Random random (9);

    for (int block = 0; block < 100; ++block)
    {
        a.setParameters (0.7f, 80.0f, 12000.0f, 0.8f);
        b.setParameters (0.7f, 80.0f, 12000.0f, 0.8f);
        auto first = noise (random, 128);
        auto second = first;
        for (auto& x : second.right)
            x = random.nextFloat() - 0.5f;
        const auto rightA = first.right;
        const auto rightB = second.right;

        a.process (first.left.data(), first.right.data(), 128);
        b.process (second.left.data(), second.right.data(), 128);
        ASSERT_EQ (first.left, second.left);
        for (size_t i = 0; i < 128; ++i)
            ASSERT_NEAR (first.right[i] - rightA[i], second.right[i] - rightB[i], 1.0e-6f);
    }
}

// Line k's time swings by +-0.6 x depth[k] around its base delay; chaos c widens that by 10 c + 1.
TEST (ReverbUnit, ChaosWidensTheLineTimeSwing)
{
    // Silence is enough as input, since the line times swing whether or not anything sounds. The
    // factors on 0.6 x depth come to 1, 6 and 11.
    for (const float chaos : { 0.0f, 0.5f, 1.0f })
    {
        ReverbUnit reverb;
        reverb.prepare (44100.0f, 128);
        reverb.setParameters (0.5f, 80.0f, 12000.0f, 0.5f); // at a wet level of 0 it rests
        reverb.setChaos (chaos);

        std::vector<float> left (128, 0.0f), right (128, 0.0f);
        for (int block = 0; block < 30; ++block) // the 0.08 s chaos ramp settles
            reverb.process (left.data(), right.data(), 128);

        for (int line : { 2, 6 })
        {
            const auto& row = reverbLineTable[(size_t) line];
            float lowest = 1.0f, highest = 0.0f;
            // The target is read once a block, so the true extremes can fall between two readings;
            // the 2 % tolerance allows for that. In all, 51200 samples pass, about 1.16 s.
            for (int block = 0; block < 400; ++block) // more than one LFO cycle
            {
                reverb.process (left.data(), right.data(), 128);
                lowest = std::min (lowest, reverb.getLineTimeTarget (line));
                highest = std::max (highest, reverb.getLineTimeTarget (line));
            }
            const double swing = 0.6 * row.depthSeconds * (10.0 * chaos + 1.0);
            EXPECT_NEAR (highest, row.baseDelaySeconds + swing, swing * 0.02)
                << "line " << line << " chaos " << chaos;
            EXPECT_NEAR (lowest, row.baseDelaySeconds - swing, swing * 0.02)
                << "line " << line << " chaos " << chaos;
        }
    }
}

TEST (ReverbUnit, ImpulseRingsOnBothSidesAndDecays)
{
    ReverbUnit reverb;
    reverb.prepare (96000.0f, 256);
    // Nine lines: the input line and the eight of the tank.
    EXPECT_LE (reverb.getLineBytes(), 9u * (size_t) ReverbUnit::maximumLineLength * sizeof (float))
        << "lines sized for the delays they reach, not 6 s";

    std::vector<float> left (256), right (256);
    double early = 0.0, late = 0.0, earlyRight = 0.0;
    for (int block = 0; block < 2000; ++block)
    {
        reverb.setParameters (0.5f, 80.0f, 12000.0f, 1.0f);
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        if (block == 0)
            left[0] = 1.0f;
        reverb.process (left.data(), right.data(), 256);
        for (size_t i = 0; i < 256; ++i)
        {
            ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i]));
            // The first 200 blocks are 0.53 s and the last 200 start at 4.8 s. Right gets no
            // input, so its energy comes from the tank alone, while left also counts the dry
            // impulse.
            if (block < 200)
            {
                early += left[i] * left[i];
                earlyRight += right[i] * right[i];
            }
            else if (block >= 1800)
                late += left[i] * left[i];
        }
    }
    EXPECT_GT (early, 1.0e-6);
    EXPECT_GT (earlyRight, 1.0e-6);
    EXPECT_LT (late, early * 1.0e-4) << "feedback 0.6 dies away";
}

TEST (ReverbUnit, ZeroLengthBlockAndResetLeaveNoTrace)
{
    ReverbUnit reverb;
    reverb.prepare (44100.0f, 128);
    reverb.process (nullptr, nullptr, 0); // must not take the first block's jumps away
    reverb.setParameters (0.4f, 80.0f, 12000.0f, 0.9f);
    // Had the empty block counted as the first, the wet level would have started a ramp here
    // instead of standing at its new value.
    EXPECT_FLOAT_EQ (reverb.getWet(), 0.9f);

    std::vector<float> left (128, 0.5f), right (128, 0.5f);
    reverb.process (left.data(), right.data(), 128);
    reverb.clearLines();
    std::vector<float> silentL (128, 0.0f), silentR (128, 0.0f);
    reverb.process (silentL.data(), silentR.data(), 128);
    for (size_t i = 0; i < 128; ++i)
        ASSERT_EQ (silentL[i], 0.0f) << "cleared lines and filters give silence";
}

/** At a wet level of 0 the reverb rests: raised again, it starts from an empty tank (no tail of
    what it heard while resting), fades in without a jump and rings on what comes next. */
TEST (ReverbUnit, RestsAtZeroWetAndStartsFromAnEmptyTank)
{
    ReverbUnit reverb;
    reverb.prepare (48000.0f, 128);
    juce::Random random (9);

    for (int b = 0; b < 40; ++b)
    {
        // Ten sounding blocks, then thirty at wet 0. With two ramp steps a sample, as in
        // PlainReverb, the 5760 steps of the fade last 2880 samples, 22.5 blocks, so the last
        // seven blocks are spent at rest with noise still coming in.
        reverb.setParameters (0.8f, 80.0f, 12000.0f, b < 10 ? 0.7f : 0.0f);
        auto block = noise (random, 128);
        reverb.process (block.left.data(), block.right.data(), 128);
    }

    std::vector<float> left (128), right (128);
    double ring = 0.0;
    float previous = 0.0f, largestStep = 0.0f;
    for (int b = 0; b < 200; ++b)
    {
        reverb.setParameters (0.8f, 80.0f, 12000.0f, 0.7f);
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        if (b == 20)
            left[0] = 1.0f;
        reverb.process (left.data(), right.data(), 128);

        for (size_t i = 0; i < 128; ++i)
        {
            // Takes the dry impulse away, so that only the reverb's own sound is measured.
            const float wet = b == 20 && i == 0 ? left[i] - 1.0f : left[i];
            if (b < 20)
            {
                ASSERT_EQ (wet, 0.0f) << "block " << b << ": the rest left no tail";
            }
            ring += wet * wet;
            // previous is kept from block to block, so a jump at a block edge counts as well.
            largestStep = std::max (largestStep, std::abs (wet - previous));
            previous = wet;
        }
    }
    EXPECT_GT (ring, 1.0e-6) << "the woken reverb rings on new input";
    EXPECT_LT (largestStep, 0.2f);
}

/** One script through ReverbUnit and the plain per-sample reverb: a burst, its tail dying away
    below audibility, seconds of silence (which ReverbUnit skips), a chaos change and a rest at
    wet 0 inside them, then another burst; in blocks of odd sizes. At 768 kHz some lines' delays
    reach 44100 samples and read the slot just written, so ReverbUnit runs those chunks sample by
    sample. Every output sample must match to the bit, with the line steps four doubles to a
    register (with AVX and wider) and two, with every instruction set the processor runs. */
TEST (ReverbUnit, PlannedAndSkippedStepsSoundAsPlainPerSampleSteps)
{
    for (const auto set : ::test::supportedInstructionSets())
        for (const float rate : { 44100.0f, 48000.0f, 11025.0f, 768000.0f })
        {
            const ::test::InstructionSetCap cap (set);
            SCOPED_TRACE (::test::nameOf (set));
            ReverbUnit reverb;
            PlainReverb plain;
            // Together 535 samples, which is no multiple of 32, so the block starts wander over
            // the target grid. 300 is also the maximum given to prepare().
            const int sizes[] { 128, 37, 1, 300, 64, 5 };
            reverb.prepare (rate, 300);
            plain.prepare (rate, 300);
            juce::Random random (3);

            struct Stretch
            {
                double seconds;
                bool sound;
                float length, wet, chaos;
            };
            // In turn: a burst, its tail and the skipped silence, a chaos change within the
            // silence, a rest at wet 0, waking at a new wet level, a second burst with more
            // feedback, and its tail.
            const Stretch script[] {
                { 0.3, true, 0.2f, 0.6f, 0.3f },  { 4.0, false, 0.2f, 0.6f, 0.3f },
                { 1.0, false, 0.2f, 0.6f, 0.9f }, { 1.0, false, 0.2f, 0.0f, 0.9f },
                { 1.5, false, 0.2f, 0.8f, 0.9f }, { 0.2, true, 0.6f, 0.8f, 0.9f },
                { 0.5, false, 0.6f, 0.8f, 0.9f },
            };

            int block = 0;
            bool skipped = false;
            double tail = 0.0;
            for (const auto& stretch : script)
            {
                reverb.setChaos (stretch.chaos);
                // Blocks are kept whole, so a stretch may run over by up to 299 samples. The block
                // counter goes on across stretches and so does the cycle of sizes.
                for (int done = 0; done < (int) (stretch.seconds * rate); ++block)
                {
                    const int n = sizes[(size_t) block % std::size (sizes)];
                    done += n;
                    reverb.setParameters (stretch.length, 80.0f, 12000.0f, stretch.wet);
                    plain.setParameters (stretch.length, stretch.wet);

                    auto a = noise (random, n);
                    // Only left is silenced. Right stays noise, which checks that it neither holds
                    // up the skipping nor loses its dry signal while silence is skipped.
                    if (! stretch.sound)
                        std::fill (a.left.begin(), a.left.end(), 0.0f);
                    auto b = a;
                    // Asked before each block and remembered: equal outputs alone would not show
                    // that the skipping path was ever taken.
                    skipped = skipped || reverb.isSilent();

                    reverb.process (a.left.data(), a.right.data(), n);
                    plain.process (b.left.data(), b.right.data(), n, stretch.chaos);
                    for (size_t i = 0; i < (size_t) n; ++i)
                    {
                        ASSERT_EQ (bitsOf (a.left[i]), bitsOf (b.left[i]))
                            << rate << " Hz, block " << block << ", sample " << i;
                        ASSERT_EQ (bitsOf (a.right[i]), bitsOf (b.right[i]))
                            << rate << " Hz, block " << block << ", sample " << i;
                        // The last stretch alone, the tail after the second burst.
                        if (&stretch == &script[6])
                            tail += (double) a.left[i] * a.left[i];
                    }
                }
            }
            EXPECT_TRUE (skipped) << rate << " Hz: the tail never died away into skipped silence";
            EXPECT_GT (tail, 1.0e-3) << rate << " Hz: the second burst rings on";
        }
}

/** The line time targets worked out every 32 samples and run in straight lines between sound
    as targets taken from the LFOs every sample: bursts and their tails at chaos 0 and at chaos 1
    (where the times swing eleven times as wide and move fastest), with a chaos ramp between. */
TEST (ReverbUnit, StraightLineTargetsSoundAsPerSampleTargets)
{
    for (const float rate : { 44100.0f, 96000.0f })
        for (const float chaos : { 0.0f, 1.0f })
        {
            ReverbUnit reverb;
            PlainReverb perSample (true, true);
            reverb.prepare (rate, 128);
            perSample.prepare (rate, 128);
            juce::Random random (6);

            std::vector<std::vector<float>> straight (2), exact (2);
            for (int done = 0; done < (int) (4.0 * rate); done += 128)
            {
                const double t = (double) done / rate;
                // The first second runs at the opposite amount, so both cases contain a ramp at 1
                // s: from 1 to 0 or from 0 to 1.
                const float chaosNow = t < 1.0 ? 1.0f - chaos : chaos;
                reverb.setChaos (chaosNow);
                reverb.setParameters (0.7f, 80.0f, 12000.0f, 0.6f);
                perSample.setParameters (0.7f, 0.6f);
                auto a = noise (random, 128);
                // One burst falls before the chaos change and one after it, each followed by more
                // than a second of tail.
                if (! (t < 0.3 || (t >= 1.5 && t < 1.8)))
                    std::fill (a.left.begin(), a.left.end(), 0.0f);
                auto b = a;
                reverb.process (a.left.data(), a.right.data(), 128);
                perSample.process (b.left.data(), b.right.data(), 128, chaosNow);
                straight[0].insert (straight[0].end(), a.left.begin(), a.left.end());
                straight[1].insert (straight[1].end(), a.right.begin(), a.right.end());
                exact[0].insert (exact[0].end(), b.left.begin(), b.left.end());
                exact[1].insert (exact[1].end(), b.right.begin(), b.right.end());
            }

            // The per-sample version is the reference. A triangle is itself straight between its
            // turns, so the two should part mainly in stretches that hold a turn; the feedback
            // carries such small differences on, which is why sound is compared and not bits.
            const auto difference =
                test::compareSound (straight, rate, test::measureSound (exact, rate));
            EXPECT_TRUE (difference.within ({}))
                << rate << " Hz, chaos " << chaos << ": " << difference.describe();
            std::cout << rate << " Hz, chaos " << chaos << ": " << difference.describe() << "\n";
        }
}

/** A tail that dies away below audibility stops the tank: the silence after it, and a burst after
    that, sound as they do through a reverb that runs its silence sample by sample. */
TEST (ReverbUnit, SkippedSilenceSoundsAsSilenceRunThrough)
{
    for (const float rate : { 44100.0f, 96000.0f })
    {
        ReverbUnit reverb;
        // This model never skips, so it keeps the residue below 1e-6 that ReverbUnit drops. The
        // outputs therefore cannot be held to equal bits.
        PlainReverb plain (false);
        reverb.prepare (rate, 128);
        plain.prepare (rate, 128);
        reverb.setChaos (0.3f);
        juce::Random random (4);

        std::vector<std::vector<float>> skipped (2), run (2);
        bool skippedSome = false;
        const double seconds = 5.0;
        for (int done = 0; done < (int) (seconds * rate); done += 128)
        {
            const double t = (double) done / rate;
            reverb.setParameters (0.5f, 80.0f, 12000.0f, 0.6f);
            plain.setParameters (0.5f, 0.6f);
            auto a = noise (random, 128);
            // Sound up to 0.2 s, then nearly four seconds for the tail to die away, then a burst
            // of 0.1 s at 4 s to wake the tank, with its tail up to 5 s.
            if (t > 0.2 && ! (t >= 4.0 && t < 4.1))
                std::fill (a.left.begin(), a.left.end(), 0.0f);
            auto b = a;
            skippedSome = skippedSome || reverb.isSilent();
            reverb.process (a.left.data(), a.right.data(), 128);
            plain.process (b.left.data(), b.right.data(), 128, 0.3f);
            skipped[0].insert (skipped[0].end(), a.left.begin(), a.left.end());
            skipped[1].insert (skipped[1].end(), a.right.begin(), a.right.end());
            run[0].insert (run[0].end(), b.left.begin(), b.left.end());
            run[1].insert (run[1].end(), b.right.begin(), b.right.end());
        }

        EXPECT_TRUE (skippedSome) << rate << " Hz: the tail never died away";
        const auto difference = test::compareSound (skipped, rate, test::measureSound (run, rate));
        EXPECT_TRUE (difference.within ({})) << rate << " Hz: " << difference.describe();
    }
}

} // namespace zr5
