// The whole synthesizer's signal path through the sidechain ducker, the master chain and the wave
// display's feed, driven as a host drives the processor.

#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zr5
{

namespace
{
/** A processor at 48 kHz in blocks of 128, seeded, without the start-up dip and with the chorus
    off, so that at the parameters' defaults the whole chain is at its neutral settings. */
class ProcessorChainTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 128;

    void SetUp() override
    {
        test::prepareSeeded (processor, &playHead, rate, blockSize, 42);
        processor.outputDipRequested = false;
        processor.chorusAmount = 0.0f;
    }

    void set (const char* id, float value) { test::setParameter (processor, id, value); }

    /** Renders numSamples in host blocks with the sidechain input at a constant key level (0 =
        silent); returns both output channels. */
    std::array<std::vector<float>, 2> render (int numSamples, float sidechain = 0.0f)
    {
        std::array<std::vector<float>, 2> out;
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int done = 0; done < numSamples; done += blockSize)
        {
            buffer.clear();
            if (sidechain != 0.0f)
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), sidechain,
                                                       blockSize);

            processor.processBlock (buffer, midi);
            midi.clear();

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    out[(size_t) ch].push_back (buffer.getSample (ch, i));
        }
        return out;
    }

    static double rmsOf (const std::vector<float>& x, size_t from, size_t length)
    {
        double sum = 0.0;
        for (size_t i = from; i < from + length; ++i)
            sum += (double) x[i] * (double) x[i];
        return std::sqrt (sum / (double) length);
    }

    TestSynthAudioProcessor processor;
    test::StoppablePlayHead playHead;
    juce::MidiBuffer midi;
};
} // namespace

TEST_F (ProcessorChainTest, NeutralChainPassesTheVoicesScaledByTheChainsFixedGains)
{
    // RMS of every fourth block of A3 (velocity 0.8, seed 42), recorded before the ducker and the
    // chain joined the engine. The neutral chain scales the voices by 0.5 x 0.5 x 2.5 = 0.625 and
    // the ducker at depth 0 passes them unchanged.
    const double voicesAlone[] { 0.1248784,  0.07413741, 0.09392967, 0.1227688,
                                 0.06614241, 0.1055826,  0.119771,   0.0614001,
                                 0.1138748,  0.1159375,  0.06015783, 0.119592 };

    // For the first seconds after a prepare the chain's level still glides by up to 1 %.
    render (1000 * blockSize);
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
    const auto out = render (48 * blockSize);

    for (size_t k = 0; k < 12; ++k)
    {
        const size_t block = 4 * k + 3;
        EXPECT_NEAR (rmsOf (out[0], block * blockSize, blockSize), 0.625 * voicesAlone[k],
                     1.0e-4 * voicesAlone[k])
            << "block " << block;
    }

    for (size_t i = 0; i < out[0].size(); ++i)
        ASSERT_EQ (out[0][i], out[1][i]) << i; // full battery: no stereo drift
}

TEST_F (ProcessorChainTest, EchoRepeatsANoteAtTheEchoTime)
{
    for (float seconds : { 0.25f, 0.4f })
    {
        set ("FXAMNT", 0.4f);
        set ("DELAYTIMEC", seconds);
        set ("RELEASE", 0.034f);
        render ((int) rate); // the echo re-arms after the prepare's mute and settles on its time
        ASSERT_NEAR (processor.getEchoTimeTarget(), seconds, 1.0e-6f);

        midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 69), 960); // a 20 ms blip
        const auto out = render ((int) (rate * (seconds + 0.2)));

        // Onsets: the first sample above a third of the blip's peak, and of the repeat's peak.
        const auto direct = (size_t) (0.1 * rate);
        auto onset = [&] (size_t from, size_t to)
        {
            float peak = 0.0f;
            for (size_t i = from; i < to; ++i)
                peak = std::max (peak, std::abs (out[0][i]));
            size_t i = from;
            while (i < to && std::abs (out[0][i]) < peak / 3.0f)
                ++i;
            return std::make_pair (i, peak);
        };
        const auto [first, blipPeak] = onset (0, direct);
        const auto [repeat, repeatPeak] = onset (direct, out[0].size());

        EXPECT_GT (repeatPeak, 0.1f * blipPeak) << seconds;
        EXPECT_NEAR ((double) (repeat - first) / rate, seconds, 0.002) << seconds;

        render ((int) (4 * rate));
        set ("FXAMNT", 0.0f);
        render ((int) (8 * rate)); // the repeats die away before the next case
    }
}

TEST_F (ProcessorChainTest, ChangingDelaySyncSilencesTheRepeatsAndOtherParametersDoNot)
{
    set ("FXAMNT", 0.4f);
    set ("DELAYTIMEC", 0.25f);
    set ("RELEASE", 0.034f);
    render ((int) rate);

    auto repeatsAfterChanging = [this] (const char* id, float value)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 69), 960);
        render ((int) (0.3 * rate));
        set (id, value);
        render ((int) (0.4 * rate)); // the echo's glide to dry and its re-arm
        const auto later = render ((int) (0.3 * rate));
        render ((int) (8 * rate)); // nothing left for the next case
        return rmsOf (later[0], 0, later[0].size());
    };

    const double kept = repeatsAfterChanging ("LFOFREQ", 2.0f);
    EXPECT_GT (kept, 1.0e-4);
    // Switching to sync at 120 BPM keeps the quarter-beat time the free time had.
    set ("DELAYTIME", 1.0f);
    EXPECT_LT (repeatsAfterChanging ("DELAYSYNC", 1.0f), 0.01 * kept);
}

TEST_F (ProcessorChainTest, DuckerDipsOnTheSidechainKeyInEitherPosition)
{
    // A key at -20 dB (input x 6.31 = 0.1) settles the gain at -20 dB with depth 1.
    const float key = 0.1f / 6.31f;
    processor.sidechainMode = 1;
    set ("VCFZ", 1.0f);

    for (float routing : { 1.0f, 0.0f }) // "Pre", "Post"
    {
        set ("TIMINGZ", routing);
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
        render ((int) rate);

        const auto open = render ((int) (0.5 * rate));
        render ((int) (0.1 * rate), key);
        const auto ducked = render ((int) (0.5 * rate), key);

        const double ratio =
            rmsOf (ducked[0], 0, ducked[0].size()) / rmsOf (open[0], 0, open[0].size());
        EXPECT_NEAR (ratio, 0.1, 0.01) << "routing " << routing;

        midi.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
        render ((int) rate);
    }
}

TEST_F (ProcessorChainTest, PumpDucksOncePerBeatWithoutAKey)
{
    set ("VCFZ", 1.0f);
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
    render ((int) rate);
    const auto out = render ((int) (2 * rate)); // four beats at 120 BPM

    // 10 ms levels: the pump pulls the level down and lets it back up every 0.5 s.
    std::vector<double> levels;
    for (size_t from = 0; from + 480 <= out[0].size(); from += 480)
        levels.push_back (rmsOf (out[0], from, 480));
    const double loudest = *std::max_element (levels.begin(), levels.end());
    const double quietest = *std::min_element (levels.begin(), levels.end());
    EXPECT_LT (quietest, 0.5 * loudest);

    int dips = 0;
    for (size_t i = 1; i < levels.size(); ++i)
        dips += (levels[i] < 0.75 * loudest && levels[i - 1] >= 0.75 * loudest) ? 1 : 0;
    EXPECT_GE (dips, 3);
    EXPECT_LE (dips, 5);
}

TEST_F (ProcessorChainTest, ScopeRingReceivesTheOutputAndFollowsTheSoundingVoice)
{
    // The editor's display watches the feed while it is open.
    processor.scopeFeed.addWatcher();
    const auto& ring = processor.scopeFeed.getRing();
    const int before = ring.getWriteIndex();
    render (5 * blockSize);
    EXPECT_EQ (ring.getWriteIndex(), (before + 5 * blockSize) % ScopeRing::ringSize);

    std::vector<float> newest (1024);
    ring.copyNewest (newest.data(), 1024);
    for (float x : newest)
        ASSERT_EQ (x, 0.0f); // silence goes in unshifted

    midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
    render ((int) (0.3 * rate));
    EXPECT_FLOAT_EQ (processor.scopeFeed.getScopeFrequency(),
                     processor.engine.getVoice (0).getHalfOsc1Hz());
    EXPECT_NEAR (processor.scopeFeed.getScopeFrequency(), 110.0f, 0.5f);

    ring.copyNewest (newest.data(), 1024);
    float peak = 0.0f;
    for (float x : newest)
    {
        ASSERT_TRUE (std::isfinite (x));
        peak = std::max (peak, std::abs (x));
    }
    EXPECT_GT (peak, 0.01f);
    EXPECT_LT (peak, 1.0f);
}

TEST_F (ProcessorChainTest, BypassFadeClearsTheEchoAndReverbTails)
{
    set ("FXAMNT", 0.4f);
    set ("DELAYTIMEC", 0.3f);
    set ("REVAMNT", 0.8f);
    set ("REVTIME", 1.0f);
    set ("RELEASE", 0.034f);

    auto tailAfter = [this] (bool bypass)
    {
        render ((int) rate);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        render ((int) (0.2 * rate));
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);

        if (bypass)
        {
            processor.bypassRequested = true;
            processor.timerCallback();
            for (int i = 0; i < 100 && ! processor.isSuspended(); ++i)
            {
                render (blockSize);
                processor.timerCallback(); // the timer carries out the suspension
            }
            EXPECT_TRUE (processor.isSuspended());
            processor.bypassRequested = false;
            processor.timerCallback();
            EXPECT_FALSE (processor.isSuspended());
        }
        else
        {
            render (20 * blockSize);
        }

        render ((int) (0.1 * rate)); // the fade back in and what the short units still hold
        const auto tail = render ((int) (0.5 * rate));
        return rmsOf (tail[0], 0, tail[0].size()) + rmsOf (tail[1], 0, tail[1].size());
    };

    const double kept = tailAfter (false);
    EXPECT_GT (kept, 1.0e-2);

    // Let the first case's tails die away, then the bypassed one.
    set ("FXAMNT", 0.0f);
    set ("REVAMNT", 0.0f);
    render ((int) (8 * rate));
    set ("FXAMNT", 0.4f);
    set ("REVAMNT", 0.8f);
    EXPECT_LT (tailAfter (true), 1.0e-4);
}

TEST (ProcessorChain, ReleasingResourcesLeavesTheProcessorPlayable)
{
    TestSynthAudioProcessor processor;
    test::prepareSeeded (processor, nullptr, 48000.0, 256, 5);
    processor.outputDipRequested = false;
    test::setParameter (processor, "REVAMNT", 0.8f);
    test::setParameter (processor, "REVTIME", 1.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    auto level = [&] (int blocks)
    {
        float sum = 0.0f;
        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            midi.clear();
            sum += buffer.getRMSLevel (0, 0, 256) + buffer.getRMSLevel (1, 0, 256);
        }
        return sum;
    };

    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    level (20);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    level (10);

    // The reverb's filters restart from rest in the middle of its tail; nothing else is freed.
    processor.releaseResources();
    EXPECT_TRUE (processor.isPrepared());
    EXPECT_TRUE (std::isfinite (level (40)));

    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 1.0f), 0);
    EXPECT_GT (level (20), 0.1f);
}

//==============================================================================
TEST (ProcessorChain, RandomAutomationOfTheWholeSynthStaysFiniteAndBounded)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        TestSynthAudioProcessor processor;
        juce::Random random (1234 + (juce::int64) rate);
        const int blockSize = 64 + random.nextInt (400);
        test::prepareSeeded (processor, nullptr, rate, blockSize, 11);

        auto& parameters = processor.getParameters();
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        const int numBlocks = (int) (12.0 * rate) / blockSize;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int i = 0; i < 3; ++i)
                parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (
                    random.nextFloat());

            if (block % 50 == 0)
            {
                processor.chorusAmount = random.nextFloat();
                processor.chaosAmount = random.nextFloat();
                processor.sidechainMode = random.nextInt (2);
            }

            if (random.nextInt (8) == 0)
                midi.addEvent (
                    juce::MidiMessage::noteOn (1, 24 + random.nextInt (90), random.nextFloat()),
                    random.nextInt (blockSize));
            if (random.nextInt (8) == 0)
                midi.addEvent (juce::MidiMessage::noteOff (1, 24 + random.nextInt (90)),
                               random.nextInt (blockSize));
            if (block % 400 == 399)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

            // The sidechain input: noise bursts now and then.
            buffer.clear();
            if ((block / 20) % 3 == 0)
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));

            processor.processBlock (buffer, midi);
            midi.clear();

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float x = buffer.getSample (ch, i);
                    ASSERT_TRUE (std::isfinite (x)) << rate << " block " << block;
                    peak = std::max (peak, std::abs (x));
                }

            if (block % 1000 == 0)
                processor.timerCallback();
        }

        EXPECT_GT (peak, 0.0f) << rate;
        EXPECT_LT (peak, 20.0f) << rate;
    }
}

} // namespace zr5
