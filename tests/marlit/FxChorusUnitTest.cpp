#include "marlit/FxChorusUnit.h"

#include "SignalTools.h"

#include <gtest/gtest.h>

namespace marlit
{

namespace
{
constexpr float rate = 44100.0f;

/** A chorus as the processor builds it at prepare. */
std::unique_ptr<FxChorusUnit> preparedChorus()
{
    auto chorus = std::make_unique<FxChorusUnit> (rate);
    chorus->setLfoSteps (3.744f / rate, 2.44f / rate);
    return chorus;
}

} // namespace

TEST (FxChorusUnit, DepthZeroLeavesTheSignalAndStopsTheLines)
{
    const auto chorusOwner = preparedChorus();
    auto& chorus = *chorusOwner;
    auto buffer = test::noise (2, 256, 0.5f, 3);
    const auto input = buffer;
    const float lfoBefore = chorus.getLine (0).getLfoValue();

    chorus.process (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
    EXPECT_EQ (chorus.getLine (0).getLfoValue(), lfoBefore);
}

TEST (FxChorusUnit, DelaysStayBetweenPointSevenAndFourPointNineMilliseconds)
{
    const auto chorusOwner = preparedChorus();
    auto& chorus = *chorusOwner;
    chorus.setDepth (1.0f);
    juce::AudioBuffer<float> buffer (2, 64);
    float shortest = 1.0e9f, longest = 0.0f;
    for (int b = 0; b < (int) (3.0f * rate) / 64;
         ++b) // more than a full cycle of the 0.61 Hz lines
    {
        buffer.clear();
        chorus.process (buffer);
        for (int k = 0; k < 4; ++k)
        {
            shortest = std::min (shortest, chorus.getLine (k).getDelaySamples());
            longest = std::max (longest, chorus.getLine (k).getDelaySamples());
        }
    }
    EXPECT_GE (shortest, 0.0007f * rate * 0.999f);
    EXPECT_LT (shortest, 0.0007f * rate * 1.05f) << "the sweep reaches its short end";
    EXPECT_LE (longest, 0.0049f * rate * 1.001f);
    EXPECT_GT (longest, 0.0049f * rate * 0.98f) << "the sweep reaches its long end";
    EXPECT_NEAR (chorus.getLine (0).getLfoStep(), 3.744f / rate, 1.0e-9f);
    EXPECT_NEAR (chorus.getLine (3).getLfoStep(), 2.44f / rate, 1.0e-9f);
}

// A steady input leaves nothing of the chorus voices once their DC blockers have settled, so the
// output is the widener alone: side x 1.5 at full width, half of that blended at depth 0.5.
TEST (FxChorusUnit, WidenerFollowsTheDepth)
{
    for (const float depth : { 1.0f, 0.5f })
    {
        const auto chorusOwner = preparedChorus();
        auto& chorus = *chorusOwner;
        chorus.setDepth (depth);
        juce::AudioBuffer<float> buffer (2, 512);
        for (int b = 0; b < (int) (2.0f * rate) / 512; ++b)
        {
            for (int i = 0; i < 512; ++i)
            {
                buffer.setSample (0, i, 1.0f);
                buffer.setSample (1, i, 0.0f);
            }
            chorus.process (buffer);
        }
        const float wideLeft = 0.5f + 0.75f, wideRight = 0.5f - 0.75f;
        EXPECT_NEAR (buffer.getSample (0, 511), depth * wideLeft + (1.0f - depth) * 1.0f, 1.0e-4f)
            << depth;
        EXPECT_NEAR (buffer.getSample (1, 511), depth * wideRight, 1.0e-4f) << depth;
    }
}

// On one channel every line takes the same sample and both voices land on it: what a stereo
// pair with that sample on both sides adds up to, the widener keeping the sum.
TEST (FxChorusUnit, OneChannelCarriesBothVoices)
{
    const auto monoOwner = preparedChorus(), stereoOwner = preparedChorus();
    auto& mono = *monoOwner;
    auto& stereo = *stereoOwner;
    mono.setDepth (1.0f);
    stereo.setDepth (1.0f);

    const auto signal = test::sine (1, 256, 440.0, rate, 0.5f);
    juce::AudioBuffer<float> monoBuffer (1, 256), stereoBuffer (2, 256);
    double largestVoice = 0.0;
    for (int b = 0; b < 200; ++b)
    {
        monoBuffer.copyFrom (0, 0, signal, 0, 0, 256);
        stereoBuffer.copyFrom (0, 0, signal, 0, 0, 256);
        stereoBuffer.copyFrom (1, 0, signal, 0, 0, 256);
        mono.process (monoBuffer);
        stereo.process (stereoBuffer);
        if (b < 20)
            continue; // both depth ramps settle on 1

        for (int i = 0; i < 256; ++i)
        {
            const float x = signal.getSample (0, i);
            const float sum = stereoBuffer.getSample (0, i) + stereoBuffer.getSample (1, i) - x;
            ASSERT_NEAR (monoBuffer.getSample (0, i), sum, 1.0e-5f) << b << " " << i;
            largestVoice =
                std::max (largestVoice, (double) std::abs (monoBuffer.getSample (0, i) - x));
        }
    }
    EXPECT_GT (largestVoice, 0.05);
}

TEST (FxChorusUnit, OtherChannelCountsPassUnchanged)
{
    const auto chorusOwner = preparedChorus();
    auto& chorus = *chorusOwner;
    chorus.setDepth (1.0f);
    auto buffer = test::noise (3, 128, 0.5f, 5);
    const auto input = buffer;
    chorus.process (buffer);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ (buffer.getSample (ch, 64), input.getSample (ch, 64));
}

} // namespace marlit

namespace marlit
{

// Noise, a long silence and noise again through a chorus that rests on quiet blocks and one that
// never does: the voices' tails die away in full before the rest, the triangles move through it
// as they would, and the noise after it is chorused at once as it would be without the rest.
TEST (FxChorusUnit, RestsOnQuietInputAfterItsTailAndWakesAsIfItHadRun)
{
    for (const int channels : { 2, 1 })
    {
        const auto resting = preparedChorus(), running = preparedChorus();
        running->setRestsWhenQuiet (false);
        for (auto* chorus : { resting.get(), running.get() })
            chorus->setDepth (1.0f);

        const int soundLength = 22050, silenceLength = 88200, block = 128;
        auto input = test::noise (channels, 2 * soundLength + silenceLength, 0.5f, 4);
        for (int ch = 0; ch < channels; ++ch)
            input.clear (ch, soundLength, silenceLength);

        int firstRest = -1;
        bool restedInSound = false;
        float difference = 0.0f, wokenPeak = 0.0f;
        for (int start = 0; start + block <= input.getNumSamples(); start += block)
        {
            juce::AudioBuffer<float> a (channels, block), b (channels, block);
            for (int ch = 0; ch < channels; ++ch)
            {
                a.copyFrom (ch, 0, input, ch, start, block);
                b.copyFrom (ch, 0, input, ch, start, block);
            }
            resting->process (a);
            running->process (b);

            const bool inSound = start < soundLength || start >= soundLength + silenceLength;
            if (resting->isResting() && firstRest < 0)
                firstRest = start;
            restedInSound = restedInSound || (inSound && resting->isResting());
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    difference =
                        std::max (difference, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
                    if (start >= soundLength + silenceLength)
                        wokenPeak = std::max (
                            wokenPeak,
                            std::abs (a.getSample (ch, i) - input.getSample (ch, start + i)));
                }
        }

        // The line filters' tails fall below the rest level within about 0.3 s of the silence.
        EXPECT_GT (firstRest, soundLength + 4410) << channels;
        EXPECT_LT (firstRest, soundLength + 22050) << channels;
        EXPECT_FALSE (restedInSound) << channels;
        EXPECT_LT (difference, 1.0e-6f) << channels;
        EXPECT_GT (wokenPeak, 0.05f) << channels << ": the chorus sounds again after the rest";
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (resting->getLine (k).getLfoValue(), running->getLine (k).getLfoValue());
            EXPECT_EQ (resting->getLine (k).getDelaySamples(),
                       running->getLine (k).getDelaySamples());
        }
    }
}

} // namespace marlit
