#include "marlit/FxSpeaker.h"

#include "engine/dsp/RandomSeedJump.h"
#include "engine/dsp/WideLanes.h"
#include "tests/support/InstructionSets.h"

#include "SignalTools.h"

#include <gtest/gtest.h>

namespace marlit
{

namespace
{
/** A prepared speaker whose convolution has installed its response and finished fading to it
    (waited for, bounded; the placeholder the convolution starts with is a few samples long). */
struct Speaker
{
    explicit Speaker (double rate, float initialSwitch, juce::int64 seed = 1, int block = 256)
        : sampleRate (rate)
        , blockSize (block)
    {
        speakerSwitch = initialSwitch;
        speaker.prepare (rate, block);
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        juce::AudioBuffer<float> buffer (2, block);
        while (speaker.getCurrentImpulseSize() <= 16
               && juce::Time::getMillisecondCounter() < deadline)
        {
            buffer.clear();
            speaker.process (juce::dsp::AudioBlock<float> (buffer));
            juce::Thread::sleep (1);
        }

        // The convolution cross-fades to the new response; let it finish on silence, so the state
        // a test starts from does not depend on how long the response took to arrive.
        for (int done = 0; done < (int) rate / 4; done += block)
        {
            buffer.clear();
            speaker.process (juce::dsp::AudioBlock<float> (buffer));
        }
    }

    /** Runs the buffer through the stage in blocks. */
    void run (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> all (buffer);
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
            speaker.process (all.getSubBlock (
                (size_t) start, (size_t) std::min (blockSize, buffer.getNumSamples() - start)));
    }

    std::atomic<float> speakerSwitch { 0.0f };
    double sampleRate;
    int blockSize;
    FxSpeaker speaker { &speakerSwitch, 77 };
};
} // namespace

TEST (FxSpeaker, ImpulseIsChosenBySampleRate)
{
    using I = FxSpeaker::Impulse;
    const std::pair<double, I> cases[] = {
        { 22050.0, I::rate44100 },   { 44100.0, I::rate44100 },  { 48000.0, I::rate48000 },
        { 64000.0, I::rate44100 },   { 88200.0, I::rate88200 },  { 96000.0, I::rate96000 },
        { 176400.0, I::rate192000 }, { 192000.0, I::rate192000 }
    };
    for (const auto& [rate, impulse] : cases)
        EXPECT_EQ (FxSpeaker::impulseFor (rate), impulse) << rate;
}

TEST (FxSpeaker, EveryResponseLoadsAndIsCutTo1024Samples)
{
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        Speaker stage (rate, 1.0f);
        EXPECT_EQ (stage.speaker.getCurrentImpulseSize(), 1024) << rate;
        EXPECT_EQ (stage.speaker.getLatencyInSamples(), 0) << rate;
    }
}

TEST (FxSpeaker, OffLeavesTheBlockUntouched)
{
    Speaker stage (48000.0, 0.0f);
    auto buffer = test::noise (2, 48000, 0.5f, 3);
    const auto input = buffer;
    stage.run (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
}

TEST (FxSpeaker, SwitchingFadesInOverTheRampsAndOutToNothing)
{
    Speaker stage (48000.0, 0.0f);
    juce::AudioBuffer<float> buffer (2, 48 * 40); // 40 ms

    stage.speakerSwitch = 1.0f;
    buffer = test::noise (2, buffer.getNumSamples(), 0.5f, 4);
    stage.run (buffer);
    EXPECT_GT (stage.speaker.getSpeakerLevel(), 0.4f);
    EXPECT_LT (stage.speaker.getSpeakerLevel(), 0.6f) << "half of the 0.08 s ramp";

    buffer.clear();
    stage.run (buffer);
    EXPECT_FLOAT_EQ (stage.speaker.getSpeakerLevel(), 1.0f) << "the ramp ends at 0.08 s";
    EXPECT_LT (stage.speaker.getWetVolume(), 1.0f) << "the mixer still fades";

    // The mixer's 0.25 s ramps start from where the ramp drives them; after 0.35 s it is all wet.
    juce::AudioBuffer<float> long_ (2, 48 * 300);
    long_.clear();
    stage.run (long_);
    EXPECT_FLOAT_EQ (stage.speaker.getWetVolume(), 1.0f);

    // Steady on: the saturated convolution alone, held under 2.5 by its tanh.
    auto loud = test::noise (2, 4800, 4.0f, 5);
    stage.run (loud);
    EXPECT_LE (loud.getMagnitude (0, 4800), 2.5f);
    EXPECT_GT (loud.getMagnitude (0, 4800), 1.0f);

    // Off: after the fades the stage leaves the signal alone.
    stage.speakerSwitch = 0.0f;
    juce::AudioBuffer<float> fade (2, 48 * 400);
    fade.clear();
    stage.run (fade);
    EXPECT_EQ (stage.speaker.getWetVolume(), 0.0f);
    auto after = test::noise (2, 4800, 0.5f, 6);
    const auto input = after;
    stage.run (after);
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ (after.getSample (1, i), input.getSample (1, i)) << i;
}

// The noise term only touches samples above 0.0001: a whisper comes out the same whatever the
// seed, a normal level does not.
TEST (FxSpeaker, QuietSamplesGetNoNoise)
{
    auto render = [] (juce::int64 seed, float amplitude)
    {
        Speaker stage (44100.0, 1.0f);
        stage.speaker.setSeed (seed);
        auto buffer = test::sine (2, 4410, 300.0, 44100.0, amplitude);
        stage.run (buffer);
        return buffer;
    };

    const auto quietA = render (1, 1.0e-6f), quietB = render (2, 1.0e-6f);
    const auto loudA = render (1, 0.3f), loudB = render (2, 0.3f);
    bool loudDiffers = false;
    for (int i = 0; i < 4410; ++i)
    {
        ASSERT_EQ (quietA.getSample (0, i), quietB.getSample (0, i)) << i;
        loudDiffers = loudDiffers || loudA.getSample (0, i) != loudB.getSample (0, i);
    }
    EXPECT_TRUE (loudDiffers);
}

// Each sample of each channel takes one noise draw, used or not: the generator moves with time
// alone, so a sample's last bit crossing 0.0001 never shifts the noise of every later one.
TEST (FxSpeaker, DrawsOnceASampleWhateverTheSignal)
{
    for (const float amplitude : { 0.3f, 0.0f, 1.0e-6f })
    {
        Speaker stage (48000.0, 1.0f);
        const auto before = stage.speaker.getSeed();
        auto buffer = test::sine (2, 4800, 300.0, 48000.0, amplitude);
        stage.run (buffer);
        EXPECT_EQ (stage.speaker.getSeed(), zr5::seedAfterDraws (before, 2 * 4800)) << amplitude;
    }
}

// A sound, a long silence and the sound again, through a stage that rests on silence and one
// that never does: every sample and the noise's generator come out the same, so the room's and
// the response's tails play out in full and the sound after the rest starts at once, unchanged.
TEST (FxSpeaker, RestsOnSilenceAfterItsTailAndWakesAsIfItHadRun)
{
    for (const int channels : { 2, 1 })
    {
        Speaker resting (48000.0, 1.0f), running (48000.0, 1.0f);
        running.speaker.setRestsWhenSilent (false);

        const int soundLength = 9600, silenceLength = 96000;
        auto input = test::noise (channels, 2 * soundLength + silenceLength, 0.4f, 3);
        for (int ch = 0; ch < channels; ++ch)
            input.clear (ch, soundLength, silenceLength);

        bool restedInSilence = false, restedInSound = false;
        for (int start = 0; start < input.getNumSamples(); start += 256)
        {
            juce::AudioBuffer<float> a (channels, 256), b (channels, 256);
            for (int ch = 0; ch < channels; ++ch)
            {
                a.copyFrom (ch, 0, input, ch, start, 256);
                b.copyFrom (ch, 0, input, ch, start, 256);
            }
            resting.run (a);
            running.run (b);

            (start < soundLength + silenceLength ? restedInSilence : restedInSound) |=
                resting.speaker.isResting();
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i))
                        << channels << " channels, sample " << start + i;
        }

        EXPECT_TRUE (restedInSilence) << channels;
        EXPECT_FALSE (restedInSound) << channels;
        EXPECT_EQ (resting.speaker.getSeed(), running.speaker.getSeed()) << channels;
    }
}

TEST (FxSpeaker, BlocksLongerThanPreparedArePiecedAndMonoWorks)
{
    Speaker stage (44100.0, 1.0f, 1, 64);
    auto buffer = test::noise (2, 1000, 0.5f, 8);
    stage.speaker.process (juce::dsp::AudioBlock<float> (buffer)); // 1000 > 64
    auto mono = test::noise (1, 1000, 0.5f, 9);
    stage.speaker.process (juce::dsp::AudioBlock<float> (mono));
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_TRUE (std::isfinite (buffer.getSample (1, i)));
        ASSERT_TRUE (std::isfinite (mono.getSample (0, i)));
    }
}

// The saturation with its noise, four samples to a vector in the AVX2 form and in the SSE2 one,
// gives the same bits with every instruction set the processor runs while the switch's ramp moves
// and the signal crosses 0.0001, in blocks with a tail of fewer than four samples.
TEST (FxSpeaker, WideAndNarrowSaturationsGiveTheSameBits)
{
    auto input = test::noise (2, 9600, 0.8f, 11);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, input.getSample (ch, i) * std::pow ((float) i / 9600.0f, 3.0f));

    juce::AudioBuffer<float> baseline;
    juce::int64 baselineSeed = 0;
    for (const auto set : ::test::supportedInstructionSets())
    {
        SCOPED_TRACE (::test::nameOf (set));
        const ::test::InstructionSetCap cap (set);
        Speaker speaker (48000.0, 0.0f, 1, 101);
        speaker.speakerSwitch = 1.0f;
        auto output = input;
        speaker.run (output);

        if (set == zr5::InstructionSet::sse2)
        {
            baseline = output;
            baselineSeed = speaker.speaker.getSeed();
            continue;
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (ch, i), baseline.getSample (ch, i))
                    << "channel " << ch << ", sample " << i;
        EXPECT_EQ (speaker.speaker.getSeed(), baselineSeed);
    }
}

} // namespace marlit
