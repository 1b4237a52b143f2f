#include "engine/fx/ChorusUnit.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
std::unique_ptr<ChorusUnit> makeChorus (float rate, juce::int64 seed = 4)
{
    auto chorus = std::make_unique<ChorusUnit> (rate, seed);
    chorus->setLfoSteps (3.744f / rate, 2.44f / rate);
    return chorus;
}

void fill (juce::AudioBuffer<float>& buffer, float left, float right)
{
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), left, buffer.getNumSamples());
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), right, buffer.getNumSamples());
}
} // namespace

TEST (ChorusUnit, AmountZeroIsBypassed)
{
    auto holder = makeChorus (44100.0f);
    auto& chorus = *holder;
    juce::Random random (1);
    juce::AudioBuffer<float> buffer (2, 128);
    for (int b = 0; b < 20; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
        juce::AudioBuffer<float> input (buffer);
        chorus.process (buffer);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
    }
}

// With DC inputs the wet path's DC blockers settle to 0, leaving the widener alone: the side is
// scaled by 1.5 (1 + c (2 + 0.125 |r|)) and the mid by 1 - c.
TEST (ChorusUnit, WidenerSideAndMidGainsFollowChaos)
{
    for (const float chaos : { 0.0f, 0.5f, 1.0f })
    {
        auto holder = makeChorus (44100.0f);
        auto& chorus = *holder;
        chorus.setAmount (1.0f);
        chorus.setChaos (chaos);
        juce::AudioBuffer<float> buffer (2, 128);
        const float l = 0.6f, r = 0.2f;
        for (int b = 0; b < 400; ++b)
        {
            fill (buffer, l, r);
            chorus.process (buffer);
        }

        const float mid = 0.5f * (l + r), side = 0.5f * (l - r);
        for (int i = 0; i < 128; ++i)
        {
            const float outMid = 0.5f * (buffer.getSample (0, i) + buffer.getSample (1, i));
            const float outSide = 0.5f * (buffer.getSample (0, i) - buffer.getSample (1, i));
            ASSERT_NEAR (outMid, mid * (1.0f - chaos), 1.0e-4f) << chaos;
            ASSERT_GE (outSide, side * 1.5f * (1.0f + 2.0f * chaos) - 1.0e-4f) << chaos;
            ASSERT_LE (outSide, side * 1.5f * (1.0f + 2.125f * chaos) + 1.0e-4f) << chaos;
        }
    }
}

TEST (ChorusUnit, DepthFadesInInAboutSixtyMilliseconds)
{
    auto holder = makeChorus (44100.0f);
    auto& chorus = *holder;
    juce::AudioBuffer<float> buffer (2, 128);
    chorus.setAmount (1.0f);
    int blocks = 0;
    while (chorus.getDepth() < 1.0f)
    {
        fill (buffer, 0.1f, 0.1f);
        chorus.process (buffer);
        ++blocks;
        ASSERT_LT (blocks, 100);
    }
    // 5292 steps at two per sample and two per block.
    EXPECT_NEAR (blocks * 128 / 44100.0, 0.06, 0.004);
}

TEST (ChorusUnit, ChaosOneRemovesTheMidOfAChorusedSignal)
{
    auto holder = makeChorus (48000.0f);
    auto& chorus = *holder;
    chorus.setAmount (1.0f);
    chorus.setChaos (1.0f);
    juce::AudioBuffer<float> buffer (2, 128);
    int position = 0;
    for (int b = 0; b < 100; ++b)
    {
        for (int i = 0; i < 128; ++i, ++position)
        {
            const float x = std::sin ((float) position * 0.05f);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        chorus.process (buffer);
    }
    float side = 0.0f;
    for (int i = 0; i < 128; ++i)
    {
        ASSERT_NEAR (buffer.getSample (0, i) + buffer.getSample (1, i), 0.0f, 1.0e-5f);
        side = std::max (side, std::abs (buffer.getSample (0, i)));
    }
    EXPECT_GT (side, 0.01f) << "the chorus makes a side signal out of the mono input";
}

// Silence that has filled the rings is skipped a block at a time: the triangles and the widener's
// draws jump ahead. Skipped in long blocks or one sample at a time (one step and one draw per
// call), the chorus must play what follows bit for bit the same.
TEST (ChorusUnit, SilenceSkippedInLongBlocksMatchesSampleBySample)
{
    const juce::ScopedNoDenormals noDenormals;
    auto longBlocks = makeChorus (44100.0f, 21), singleSamples = makeChorus (44100.0f, 21);
    juce::Random noise (3);
    juce::AudioBuffer<float> a (2, 256), b (2, 256);

    auto run = [] (ChorusUnit& chorus, juce::AudioBuffer<float>& buffer, int n)
    {
        juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), 2, n);
        chorus.process (part);
    };
    auto playNoise = [&] (int blocks)
    {
        for (int block = 0; block < blocks; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                {
                    const float x = noise.nextFloat() - 0.5f;
                    a.setSample (c, i, x);
                    b.setSample (c, i, x);
                }
            run (*longBlocks, a, 128);
            run (*singleSamples, b, 128);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    ASSERT_EQ (a.getSample (c, i), b.getSample (c, i))
                        << "block " << block << " channel " << c << " sample " << i;
        }
    };

    for (auto* chorus : { longBlocks.get(), singleSamples.get() })
    {
        chorus->setAmount (0.8f);
        chorus->setChaos (0.25f);
    }
    playNoise (40);

    // Long enough for the rings to fill with zeros and every filter to rest at 0.
    auto allSilent = [&longBlocks]
    {
        for (int k = 0; k < 4; ++k)
            if (! longBlocks->getDelay (k).isSilent())
                return false;
        return true;
    };
    for (int block = 0, silentBlocks = 0; block < 20000 && silentBlocks < 20; ++block)
    {
        a.clear();
        b.clear();
        run (*longBlocks, a, 128);
        run (*singleSamples, b, 128);
        silentBlocks = allSilent() && a.getMagnitude (0, 128) == 0.0f ? silentBlocks + 1 : 0;
    }
    ASSERT_TRUE (allSilent());

    const int lengths[] { 256, 61, 7, 128, 255 };
    for (int block = 0; block < 40; ++block)
    {
        const int n = lengths[block % 5];
        a.clear();
        run (*longBlocks, a, n);
        for (int i = 0; i < n; ++i)
        {
            b.clear();
            run (*singleSamples, b, 1);
        }
        ASSERT_EQ (a.getMagnitude (0, n), 0.0f);
    }

    playNoise (10);
}

} // namespace zr5
