#include "FxTestSupport.h"

#include "engine/dsp/RandomSeedJump.h"

#include <gtest/gtest.h>

namespace zr5
{

TEST (SpeakerSaturator, ImpulseChoiceBySampleRate)
{
    using Impulse = SpeakerSaturator::Impulse;
    const std::pair<double, Impulse> cases[] {
        { 22050.0, Impulse::rate44 }, { 44100.0, Impulse::rate44 }, { 48000.0, Impulse::rate44 },
        { 88200.0, Impulse::rate96 }, { 96000.0, Impulse::rate96 }, { 192000.0, Impulse::rate44 },
        { 95999.0, Impulse::rate44 }
    };
    for (const auto& [rate, impulse] : cases)
        EXPECT_EQ (SpeakerSaturator::impulseFor (rate), impulse) << rate;
}

TEST (SpeakerSaturator, OffPassesTheBlockUntouched)
{
    std::atomic<float> on { 0.0f };
    SpeakerSaturator speaker (&on, 1);
    speaker.prepare (44100.0, 128);

    // From the very first block: a mixer gliding down from all wet would play the speaker's
    // response, or whatever the convolution holds while it loads, over the first 100 ms.
    juce::AudioBuffer<float> block (1, 128);
    juce::Random random (2);
    for (int b = 0; b < 50; ++b)
    {
        juce::AudioBuffer<float> input (1, 128);
        for (int i = 0; i < 128; ++i)
            input.setSample (0, i, random.nextFloat() - 0.5f);
        block.makeCopyOf (input);
        speaker.process (juce::dsp::AudioBlock<float> (block));
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (block.getSample (0, i), input.getSample (0, i)) << "block " << b;
    }
}

// Switched on, a small click comes out as the speaker's response, whose peak sits about 1 ms in at
// every rate (sample 46 of the 44.1 kHz impulse, resampled for 48 kHz; sample 100 of the 96 kHz
// one), whether it was on from the start or switched on after a second off.
TEST (SpeakerSaturator, OnConvolvesWithTheImpulseOfTheRate)
{
    for (const auto& [rate, expectedPeak, startsOff] : { std::tuple { 44100.0, 46, false },
                                                         { 48000.0, 50, false },
                                                         { 96000.0, 100, false },
                                                         { 44100.0, 46, true },
                                                         { 96000.0, 100, true } })
    {
        std::atomic<float> on { startsOff ? 0.0f : 1.0f };
        SpeakerSaturator speaker (&on, 1);
        speaker.prepare (rate, 256);

        juce::AudioBuffer<float> block (1, 256);
        auto silentBlock = [&]
        {
            block.clear();
            speaker.process (juce::dsp::AudioBlock<float> (block));
        };

        if (startsOff)
        {
            for (int b = 0; b < (int) (rate / 256); ++b)
                silentBlock();
            on = 1.0f;
        }
        ASSERT_TRUE (test::waitForImpulse (speaker, rate, 256, silentBlock)) << rate;
        EXPECT_EQ (speaker.getLoadedImpulse(), SpeakerSaturator::impulseFor (rate));

        for (int b = 0; b < 20; ++b)
            silentBlock(); // the tiny room's tail of nothing
        block.clear();
        block.setSample (0, 0, 0.01f);
        speaker.process (juce::dsp::AudioBlock<float> (block));

        int peakIndex = 0;
        for (int i = 0; i < 256; ++i)
        {
            ASSERT_LE (std::abs (block.getSample (0, i)), 2.5f);
            if (std::abs (block.getSample (0, i)) > std::abs (block.getSample (0, peakIndex)))
                peakIndex = i;
        }
        EXPECT_GT (std::abs (block.getSample (0, peakIndex)), 1.0e-3f) << rate;
        EXPECT_NEAR (peakIndex, expectedPeak, 3) << rate;
    }
}

// The saturation's noise takes one draw a sample, loud, quiet or silent, so where its generator
// stands depends on the samples played alone, never on their last bits.
TEST (SpeakerSaturator, DrawsOnceASampleWhateverTheSignal)
{
    for (const float amplitude : { 0.5f, 0.0f, 1.0e-6f })
    {
        std::atomic<float> on { 1.0f };
        SpeakerSaturator speaker (&on, 9);
        speaker.prepare (48000.0, 128);
        juce::Random random (2);
        juce::AudioBuffer<float> block (1, 128);
        for (int b = 0; b < 10; ++b)
        {
            for (int i = 0; i < 128; ++i)
                block.setSample (0, i, (random.nextFloat() - 0.5f) * amplitude);
            speaker.process (juce::dsp::AudioBlock<float> (block));
        }
        EXPECT_EQ (speaker.getSeed(), seedAfterDraws (9, 10 * 128)) << amplitude;
    }
}

} // namespace zr5
