#include "engine/dsp/DelayLineUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zr5
{

namespace
{
/** An echo as the products drive it: both channels through process() (the synthesizer) or one
    through processMono() (the effect). */
struct Echo
{
    enum class Path
    {
        stereo,
        mono
    };

    explicit Echo (Path p = Path::stereo, float rate = 44100.0f, int block = 128)
        : path (p)
        , sampleRate (rate)
        , buffer (p == Path::stereo ? 2 : 1, block)
    {
        unit.prepare (rate, block);
        unit.setFeedback (0.99f);
        unit.setLevelTarget (0.0f);
        unit.setTimeTarget (0.0f);
    }

    /** Runs one block of the given input on every channel; returns the first channel's output. */
    std::vector<float> run (const std::function<float (int)>& input)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, input (position + i));
        if (path == Path::stereo)
            unit.process (buffer, sampleRate);
        else
            unit.processMono (buffer, sampleRate);
        position += buffer.getNumSamples();
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
    }

    /** Runs the input block by block for at least numSamples; returns the output. */
    std::vector<float> run (int numSamples, const std::function<float (int)>& input)
    {
        std::vector<float> out;
        while ((int) out.size() < numSamples)
        {
            const auto block = run (input);
            out.insert (out.end(), block.begin(), block.end());
        }
        return out;
    }

    /** Runs silence for about the given time. */
    void idle (double seconds)
    {
        const int blocks = (int) (seconds * sampleRate / buffer.getNumSamples());
        for (int b = 0; b < blocks; ++b)
            run ([] (int) { return 0.0f; });
    }

    Path path;
    float sampleRate;
    juce::AudioBuffer<float> buffer;
    DelayLineUnit unit;
    int position = 0;
};
} // namespace

TEST (DelayLineUnit, ClickReturnsAtTheDelayWithLoopGain)
{
    Echo echo;
    echo.unit.setLevelTarget (0.4f);
    echo.unit.setTimeTarget (0.5f);
    echo.idle (1.0); // lets the time follower settle on 0.5 s

    const int click = echo.position;
    const auto out =
        echo.run (2 * 22050 + 256, [click] (int i) { return i == click ? 1.0f : 0.0f; });

    // The follower settles to within half a float step over its coefficient (about 3e-5 s), so a
    // repeat spreads over the two or three samples around its nominal place.
    auto energyNear = [&out] (int centre)
    {
        float sum = 0.0f;
        for (int i = centre - 8; i <= centre + 8; ++i)
            sum += out[(size_t) i];
        return sum;
    };

    EXPECT_FLOAT_EQ (out[0], 1.0f) << "the dry click passes";
    // Written at 0.4, read back and added at 3 x 0.4; each repeat then costs 0.99 x 0.4.
    EXPECT_NEAR (energyNear (22050), 0.48f, 1.0e-3f);
    EXPECT_NEAR (energyNear (44100), 0.48f * 0.396f, 1.0e-3f);
    EXPECT_NEAR (energyNear (11000), 0.0f, 1.0e-6f);
    EXPECT_NEAR (energyNear (30000), 0.0f, 1.0e-6f);
}

TEST (DelayLineUnit, LevelZeroPassesTheInputAndFreezesTheLines)
{
    Echo echo;
    juce::Random random (3);
    for (int b = 0; b < 40; ++b)
    {
        std::vector<float> input (128);
        for (auto& x : input)
            x = random.nextFloat() - 0.5f;
        const auto out = echo.run ([&] (int i) { return input[(size_t) (i % 128)]; });
        for (int i = 0; i < 128; ++i)
        {
            ASSERT_EQ (out[(size_t) i], input[(size_t) i]) << "block " << b;
        }
        if (b == 0)
        {
            EXPECT_TRUE (echo.unit.isActive()) << "the first block runs the lines even at level 0";
        }
    }
    EXPECT_FALSE (echo.unit.isActive());
    EXPECT_EQ (echo.unit.getWriteIndex(), 0) << "going idle returns the write index to 0";
}

TEST (DelayLineUnit, TimeChangeGlidesInsteadOfJumping)
{
    Echo echo;
    echo.unit.setLevelTarget (0.4f);
    echo.unit.setTimeTarget (0.5f);
    echo.idle (1.0);
    EXPECT_NEAR (echo.unit.getSmoothedTime(), 0.5f, 1.0e-4f);

    echo.unit.setTimeTarget (0.25f);
    echo.idle (0.06);
    const float afterRamp = echo.unit.getSmoothedTime();
    EXPECT_GT (afterRamp, 0.3f) << "the follower lags the 60 ms ramp by about 1000 samples";
    EXPECT_LT (afterRamp, 0.5f);

    echo.idle (0.5);
    EXPECT_NEAR (echo.unit.getSmoothedTime(), 0.25f, 1.0e-4f);
}

TEST (DelayLineUnit, ResyncFadesToDryFlushesAndFollowsAgain)
{
    Echo echo;
    echo.unit.setLevelTarget (0.4f);
    echo.unit.setTimeTarget (0.1f);
    echo.idle (0.5);
    echo.run ([] (int) { return 1.0f; }); // a loud block whose echoes ring

    echo.unit.muteForResync();
    echo.unit.setTimeTarget (0.2f); // ignored while muted
    int blocks = 0;
    do
    {
        echo.run ([] (int) { return 0.0f; });
        ++blocks;
        ASSERT_LT (blocks, 1000);
    } while (! echo.unit.isFollowingTargets());

    // Wet volume down over 0.33 s (the unit steps it once more per block), then the dry volume's
    // last step: 0.33 s of audio to within two blocks.
    EXPECT_NEAR (blocks * 128.0 / 44100.0, 0.33, 256.0 / 44100.0);

    float loudest = 0.0f;
    for (int b = 0; b < 200; ++b)
        for (const float y : echo.run ([] (int) { return 0.0f; }))
            loudest = std::max (loudest, std::abs (y));
    EXPECT_LT (loudest, 1.0e-3f) << "the old echoes were flushed";
}

// A read position of a hair below zero plus the line length rounds to exactly the length in
// float; the read must wrap to slot 0 instead of reading past the line.
TEST (DelayLineUnit, ReadsAtTheLineEndWrap)
{
    Echo echo;
    echo.unit.setLevelTarget (0.4f);
    echo.unit.setTimeTarget (1.0e-11f); // 4.4e-7 samples: the newest sample
    const auto out = echo.run ([] (int) { return 1.0f; });
    EXPECT_NEAR (out[0], 1.0f + 3.0f * 0.4f * 0.4f, 1.0e-5f);

    // Times beyond the line hold the read at its oldest sample.
    Echo tooLong;
    tooLong.unit.setLevelTarget (0.4f);
    tooLong.unit.setTimeTarget (20.0f);
    for (int b = 0; b < 10; ++b)
        for (const float y : tooLong.run ([] (int i) { return std::sin ((float) i); }))
            ASSERT_TRUE (std::isfinite (y));
}

TEST (DelayLineUnit, NewSampleRateResizesAndRestartsSilent)
{
    Echo echo;
    echo.unit.setLevelTarget (0.4f);
    echo.unit.setTimeTarget (0.05f);
    echo.run ([] (int) { return 1.0f; });
    EXPECT_EQ (echo.unit.getLength(), 264600);

    echo.unit.prepare (96000.0f, 128);
    echo.sampleRate = 96000.0f;
    EXPECT_EQ (echo.unit.getLength(), 576000);
    EXPECT_TRUE (echo.unit.isFirstBlock());
    EXPECT_EQ (echo.unit.getLineBytes(), 2u * 576000u * sizeof (float));

    for (int b = 0; b < 100; ++b)
        for (const float y : echo.run ([] (int) { return 0.0f; }))
            ASSERT_EQ (y, 0.0f);
}

TEST (DelayLineUnit, StorageLinesHoldOnlyWhatTheyReach)
{
    DelayLineUnit line;
    line.prepareStorage (96000.0f, 128, 44101);
    EXPECT_EQ (line.getLength(), 44101);
    EXPECT_EQ (line.getLineBytes(), 44101u * sizeof (float));

    // Impulse through a 10 ms storage line comes back 960 samples later.
    int found = -1;
    for (int i = 0; i < 2000; ++i)
        if (line.tapStorageLine (i == 0 ? 1.0f : 0.0f, 0.01f) > 0.5f)
            found = i;
    EXPECT_EQ (found, 960);

    // Delays of 44100 samples or more read as 0 (the newest sample).
    EXPECT_FLOAT_EQ (line.tapStorageLine (0.25f, 1.0f), 0.25f);
}

TEST (DelayLineUnit, ComingBackFromIdleReplaysNothingOld)
{
    // A full line of loud noise, then idle, then the level comes back over silence: the first
    // repeats must not read what the line held before it went idle.
    Echo echo (Echo::Path::stereo, 8000.0f);
    juce::Random random (5);
    echo.unit.setLevelTarget (0.4f);
    echo.unit.setTimeTarget (0.5f);
    for (int b = 0; b < 440; ++b)
        echo.run ([&] (int) { return random.nextFloat() - 0.5f; });

    echo.unit.setLevelTarget (0.0f);
    echo.idle (0.5);
    ASSERT_FALSE (echo.unit.isActive());

    echo.unit.setLevelTarget (0.4f);
    float peak = 0.0f;
    for (int b = 0; b < 200; ++b)
        for (float y : echo.run ([] (int) { return 0.0f; }))
            peak = std::max (peak, std::abs (y));
    EXPECT_EQ (peak, 0.0f);
}

TEST (DelayLineUnitMono, ClickReturnsAtTheDelayWithLoopGainFromTheFirstBlock)
{
    // The first block takes the 0.5 s target at once, and the smoothed time starts there: the
    // repeats land on their places from the start, with no glide down from 6 s.
    Echo echo (Echo::Path::mono);
    echo.unit.setLevelTarget (0.4f);
    echo.unit.setTimeTarget (0.5f);
    const auto out = echo.run (2 * 22050 + 256, [] (int i) { return i == 0 ? 1.0f : 0.0f; });

    EXPECT_FLOAT_EQ (out[0], 1.0f);
    EXPECT_NEAR (echo.unit.getSmoothedTime(), 0.5f, 1.0e-6f);
    EXPECT_NEAR (out[22050], 0.48f, 1.0e-4f) << "written at 0.4, added back at 3 x 0.4";
    // The read re-enters the line with the next write, one sample later each round.
    EXPECT_NEAR (out[44101], 0.48f * 0.396f, 1.0e-4f) << "each repeat costs 0.99 x 0.4";

    float elsewhere = 0.0f;
    for (size_t i = 1; i < out.size(); ++i)
        if (i != 22050 && i != 44101)
            elsewhere = std::max (elsewhere, std::abs (out[i]));
    EXPECT_LT (elsewhere, 1.0e-4f);
}

TEST (DelayLineUnitMono, LevelZeroGoesIdleAndPassesTheInput)
{
    Echo echo (Echo::Path::mono);
    juce::Random random (9);
    std::vector<float> input (128 * 30);
    for (auto& x : input)
        x = random.nextFloat() - 0.5f;
    const auto out = echo.run ((int) input.size(), [&] (int i) { return input[(size_t) i]; });
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ (out[i], input[i]) << i;
    EXPECT_FALSE (echo.unit.isActive());
}

TEST (DelayLineUnitMono, LongestTimeReadsTheOldestSampleNotTheNewest)
{
    // 6 s is the whole line: the read must stay one sample short of the slot just written, so a
    // steady input comes back only after the line has filled, not at once.
    Echo echo (Echo::Path::mono, 8000.0f, 100);
    echo.unit.setLevelTarget (0.4f);
    echo.unit.setTimeTarget (6.0f);
    const auto out = echo.run (1000, [] (int) { return 1.0f; });
    for (float y : out)
        ASSERT_EQ (y, 1.0f);
    EXPECT_EQ (echo.unit.getDelaySamples(), (float) (echo.unit.getLength() - 1));
}

TEST (DelayLineUnitMono, ResyncFadesOutFlushesAndTakesTheNewTime)
{
    Echo echo (Echo::Path::mono);
    echo.unit.setLevelTarget (0.4f);
    echo.unit.setTimeTarget (0.1f);
    echo.run (22050, [] (int i) { return i < 4410 ? 1.0f : 0.0f; });

    echo.unit.muteForResync();
    echo.unit.setTimeTarget (0.2f);
    int blocks = 0;
    do
    {
        echo.run (128, [] (int) { return 0.0f; });
        ASSERT_LT (++blocks, 1000);
    } while (! echo.unit.isFollowingTargets());
    EXPECT_NEAR (blocks * 128.0 / 44100.0, 0.33, 256.0 / 44100.0);

    // Flushed: silence stays silent; then a click returns after the new 0.2 s.
    const auto quiet = echo.run (128 * 100, [] (int) { return 0.0f; });
    for (float y : quiet)
        ASSERT_LT (std::abs (y), 1.0e-3f);
    EXPECT_NEAR (echo.unit.getSmoothedTime(), 0.2f, 1.0e-3f);
}

TEST (DelayLineUnitMono, ComingBackFromIdleReplaysNothingOld)
{
    Echo echo (Echo::Path::mono, 8000.0f);
    juce::Random random (6);
    echo.unit.setLevelTarget (0.4f);
    echo.unit.setTimeTarget (2.0f);
    echo.run (8000 * 7, [&] (int) { return random.nextFloat() - 0.5f; });

    echo.unit.setLevelTarget (0.0f);
    echo.run (4000, [] (int) { return 0.0f; });
    ASSERT_FALSE (echo.unit.isActive());

    // Silence in, with a later burst: only the burst may come back.
    echo.unit.setLevelTarget (0.4f);
    const int start = echo.position;
    const auto out = echo.run (8000 * 5, [&] (int i) { return i - start == 8000 ? 1.0f : 0.0f; });
    for (size_t i = 0; i < 8000 * 3 - 100; ++i)
        ASSERT_TRUE (out[i] == 0.0f || i == 8000) << "sample " << i << ": " << out[i];
    float repeat = 0.0f;
    for (size_t i = 8000 * 3 - 100; i < 8000 * 3 + 100; ++i)
        repeat = std::max (repeat, std::abs (out[i]));
    EXPECT_GT (repeat, 0.1f) << "the burst repeats after 2 s";
}

namespace
{
/** Two echoes fed the same input, one resting on quiet blocks and one that never does, on the
    stereo or the one-channel path. */
struct RestingPair
{
    RestingPair (bool monoPath, float rate, int block)
        : mono (monoPath)
        , sampleRate (rate)
        , blockSize (block)
    {
        for (auto* unit : { &resting, &running })
        {
            unit->prepare (rate, block);
            unit->setFeedback (0.99f);
            unit->setLevelTarget (0.4f);
            unit->setTimeTarget (0.25f);
            unit->startTimeAtTarget(); // as the effect's stereo path starts
        }
        running.setRestsWhenQuiet (false);
    }

    /** Runs numSamples of the input; returns the resting echo's output of the left channel and
        keeps the largest difference from the other's. */
    std::vector<float> run (int numSamples, const std::function<float (int)>& input)
    {
        std::vector<float> out;
        const int channels = mono ? 1 : 2;
        juce::AudioBuffer<float> a (channels, blockSize), b (channels, blockSize);
        for (int done = 0; done < numSamples; done += blockSize)
        {
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float x = (ch == 0 ? 1.0f : -0.5f) * input (position + i);
                    a.setSample (ch, i, x);
                    b.setSample (ch, i, x);
                }
            process (resting, a);
            process (running, b);
            if (resting.isResting() && firstRest < 0)
                firstRest = position;

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    largestDifference = std::max (
                        largestDifference, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
            out.insert (out.end(), a.getReadPointer (0), a.getReadPointer (0) + blockSize);
            position += blockSize;
        }
        return out;
    }

    void process (DelayLineUnit& unit, juce::AudioBuffer<float>& buffer)
    {
        if (mono)
            unit.processMono (buffer, sampleRate);
        else
            unit.process (buffer, sampleRate);
    }

    bool mono;
    float sampleRate;
    int blockSize;
    DelayLineUnit resting, running;
    int position = 0, firstRest = -1;
    float largestDifference = 0.0f;
};
} // namespace

// A click's repeats die away in full, the echo rests once they have stayed below the rest level
// for a whole line, and a click after the rest sounds at once and repeats at a time changed
// during the rest, as it would from an echo that never rested.
TEST (DelayLineUnitRest, TailDiesAwayThenRestsAndWakesOnTheNextSound)
{
    for (const bool mono : { false, true })
    {
        RestingPair echoes (mono, 8000.0f, 100);
        echoes.run (2000, [] (int i) { return i == 0 ? 0.8f : 0.0f; });
        echoes.run (8000 * 14, [] (int) { return 0.0f; });
        ASSERT_TRUE (echoes.resting.isResting()) << mono;

        // The repeats lose 8 dB each, four a second, and reach the rest level after about 3 s:
        // the rest starts a line's 6 s later, and until then the two echoes are one.
        EXPECT_GE (echoes.firstRest, 8000 * 9) << mono;
        EXPECT_LE (echoes.firstRest, 8000 * 11) << mono;

        echoes.resting.setTimeTarget (0.5f);
        echoes.running.setTimeTarget (0.5f);
        echoes.run (8000 * 2, [] (int) { return 0.0f; });
        EXPECT_EQ (echoes.resting.getSmoothedTime(), echoes.running.getSmoothedTime()) << mono;
        EXPECT_EQ (echoes.resting.getWriteIndex(), echoes.running.getWriteIndex()) << mono;

        const int start = echoes.position;
        const auto out =
            echoes.run (8000 * 2, [start] (int i) { return i == start ? 1.0f : 0.0f; });
        EXPECT_FALSE (echoes.resting.isResting()) << mono;
        EXPECT_EQ (out[0], 1.0f) << mono;
        EXPECT_NEAR (out[3999] + out[4000] + out[4001], 3.0f * 0.4f * 0.4f, 0.01f)
            << mono << ": the repeat at 0.5 s";

        // What the rest dropped was below the rest level.
        EXPECT_LT (echoes.largestDifference, 1.0e-6f) << mono;
    }
}

} // namespace zr5

namespace zr5
{

// A run of silent storage steps taken at once moves the line as that many single steps: while
// the time glides, where it comes to rest, and at rest; in runs of any length.
TEST (DelayLineUnitStorage, SilentStepsAtOnceMoveTheLineAsOneByOne)
{
    for (const int run : { 1, 7, 256, 5000 })
    {
        DelayLineUnit single, batched;
        for (auto* line : { &single, &batched })
        {
            line->prepareStorage (48000.0f, 256, 4801);
            line->restartStorage();
            for (int i = 0; i < 300; ++i)
                line->tapStorageLine (0.0f, 0.015f);
        }

        // A glide from 15 to 20 ms, long enough for the follower to settle.
        for (int done = 0; done < 60000; done += run)
        {
            for (int i = 0; i < run; ++i)
                single.skipSilentStorageSample (0.02f);
            batched.skipSilentStorageSamples (0.02f, run);

            const auto a = single.getStorageClock(), b = batched.getStorageClock();
            ASSERT_EQ (a.smoothedTime, b.smoothedTime) << run << ", " << done;
            ASSERT_EQ (a.delaySamples, b.delaySamples) << run << ", " << done;
            ASSERT_EQ (a.readPosition, b.readPosition) << run << ", " << done;
            ASSERT_EQ (a.writeIndex, b.writeIndex) << run << ", " << done;
        }
        EXPECT_EQ (single.getStorageClock().smoothedTime, batched.getStorageClock().smoothedTime);
        EXPECT_NEAR (single.getStorageClock().smoothedTime, 0.02f, 1.0e-6f) << run;
    }
}

} // namespace zr5
