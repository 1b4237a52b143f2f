#include "engine/fx/SidechainDucker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zr5
{

namespace
{
struct Ducker
{
    explicit Ducker (int sidechainMode, float depth = 1.0f, float routing = 1.0f,
                     double rate = 44100.0)
        : mode (sidechainMode)
        , depthValue (depth)
        , routingValue (routing)
        , key (1, 128)
        , buffer (2, 128)
        , ducker (&mode, &key, &depthValue, &routingValue)
    {
        key.clear();
        ducker.prepare ({ rate, 128, 2 });
    }

    /** One block: key level keyLevel, voices at 1 on channel 0; pre, (chain), post. */
    void run (float keyLevel)
    {
        juce::FloatVectorOperations::fill (key.getWritePointer (0), keyLevel, 128);
        buffer.clear();
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 128);
        ducker.computeGain (buffer);
        ducker.applyPre (buffer);
        buffer.copyFrom (1, 0, buffer, 0, 0, 128);
        ducker.applyPost (buffer);
    }

    std::atomic<int> mode;
    std::atomic<float> depthValue, routingValue;
    juce::AudioBuffer<float> key, buffer;
    SidechainDucker ducker;
};
} // namespace

TEST (SidechainDucker, KeyAboveThresholdIsPulledBackToIt)
{
    const std::pair<float, float> cases[] {
        { 0.1f, 0.1f }, { 0.0f, 1.0f }, { 0.005f, 1.0f }, { 1.0f, 0.01f }
    };
    for (const auto& [keyLevel, gain] : cases)
    {
        Ducker d (1);
        for (int b = 0; b < 100; ++b)
            d.run (keyLevel);
        EXPECT_NEAR (d.ducker.getGain (127), gain, gain * 1.0e-3f) << "key " << keyLevel;
        EXPECT_NEAR (d.buffer.getSample (0, 127), gain, gain * 1.0e-3f)
            << "pre routing ducks the voices";
    }
}

TEST (SidechainDucker, DepthZeroNeverDucks)
{
    for (const float routing : { 0.0f, 1.0f })
    {
        Ducker d (1, 0.0f, routing);
        for (int b = 0; b < 100; ++b)
            d.run (1.0f);
        EXPECT_FLOAT_EQ (d.buffer.getSample (0, 127), 1.0f);
        EXPECT_FLOAT_EQ (d.buffer.getSample (1, 127), 1.0f);
    }
}

TEST (SidechainDucker, PumpDucksOncePerBeat)
{
    Ducker d (0);
    d.ducker.getPumpLfo().setFrequency (2.0f); // 120 BPM
    int dips = 0;
    bool inDip = false;
    float deepest = 1.0f, highest = 0.0f;
    for (int b = 0; b < (int) (4.0 * 44100 / 128); ++b)
    {
        d.run (0.0f);
        for (int i = 0; i < 128; ++i)
        {
            const float g = d.ducker.getGain (i);
            deepest = std::min (deepest, g);
            highest = std::max (highest, g);
            if (! inDip && g < 0.5f)
            {
                ++dips;
                inDip = true;
            }
            else if (inDip && g > 0.9f)
            {
                inDip = false;
            }
        }
    }
    EXPECT_EQ (dips, 8);
    EXPECT_LT (deepest, 0.45f);
    EXPECT_NEAR (highest, 1.0f, 1.0e-3f);
}

// Post routing ducks both output channels; switching to pre crossfades the dip over the 0.12 s
// ramps (the pre ramp moves two steps per sample, the post ramp four).
TEST (SidechainDucker, RoutingMovesTheDip)
{
    Ducker d (1, 1.0f, 0.0f);
    for (int b = 0; b < 100; ++b)
        d.run (0.1f);
    EXPECT_NEAR (d.buffer.getSample (0, 64), 0.1f, 1.0e-4f);
    EXPECT_NEAR (d.buffer.getSample (1, 64), 0.1f, 1.0e-4f);

    d.routingValue = 1.0f;
    int blocks = 0;
    float previous = 0.0f;
    do
    {
        d.run (0.1f);
        ++blocks;
        ASSERT_LE (d.buffer.getSample (0, 127), 1.0f);
        previous = d.buffer.getSample (0, 127);
        ASSERT_LT (blocks, 100);
    } while (std::abs (previous - 0.1f) > 1.0e-4f || blocks < 2);
    // The post ramp is gone after 1323 samples; the pre ramp is complete after 2646.
    EXPECT_NEAR (blocks * 128, 2646, 128);
}

} // namespace zr5
