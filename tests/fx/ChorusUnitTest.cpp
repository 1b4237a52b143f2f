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

} // namespace zr5
