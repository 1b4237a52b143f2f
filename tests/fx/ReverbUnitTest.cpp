#include "engine/fx/ReverbUnit.h"
#include "engine/dsp/ReverbLineTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zr5
{

namespace
{
struct Stereo
{
    std::vector<float> left, right;
};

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
} // namespace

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
            const float wet = b == 20 && i == 0 ? left[i] - 1.0f : left[i];
            if (b < 20)
            {
                ASSERT_EQ (wet, 0.0f) << "block " << b << ": the rest left no tail";
            }
            ring += wet * wet;
            largestStep = std::max (largestStep, std::abs (wet - previous));
            previous = wet;
        }
    }
    EXPECT_GT (ring, 1.0e-6) << "the woken reverb rings on new input";
    EXPECT_LT (largestStep, 0.2f);
}

} // namespace zr5
