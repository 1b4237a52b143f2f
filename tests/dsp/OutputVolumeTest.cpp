/*
 * Checks a stage that reads a decibel level through a pointer to an atomic and scales a buffer in
 * place, ramping linearly across one block when the level has changed since the block before.
 */
#include "engine/dsp/OutputVolume.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
juce::AudioBuffer<float> ones (int samples)
{
    juce::AudioBuffer<float> buffer (2, samples);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, samples);
    return buffer;
}
} // namespace

TEST (OutputVolume, ConstantLevelAndOneBlockRamp)
{
    std::atomic<float> volume { 0.0f };
    OutputVolume stage (&volume);

    auto block = ones (64);
    stage.process (block);
    EXPECT_EQ (block.getSample (0, 0), 1.0f) << "0 dB passes";
    EXPECT_EQ (block.getSample (1, 63), 1.0f);

    volume = -6.0f;
    block = ones (64);
    stage.process (block);
    const float target = std::pow (10.0f, -6.0f / 20.0f);
    // Sample 0 still has the old gain, and the target is only reached at the start of the next
    // block: with a target of about 0.5012, sample 63 gets about 0.5090.
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < 64; ++j)
            EXPECT_NEAR (block.getSample (c, j), 1.0f + (float) j * (target - 1.0f) / 64.0f,
                         1.0e-6f)
                << j;

    block = ones (64);
    stage.process (block);
    EXPECT_NEAR (block.getSample (0, 0), target, 1.0e-6f) << "unchanged level: a constant gain";
    EXPECT_NEAR (block.getSample (1, 63), target, 1.0e-6f);
    EXPECT_EQ (stage.getPreviousLevel(), -6.0f);
}

TEST (OutputVolume, LowestLevelIsNotSilence)
{
    std::atomic<float> volume { -192.0f };
    OutputVolume stage (&volume);
    // With previous and current level equal there is no ramp, so sample 5 shows the bare gain
    // 10^(-192 / 20), about 2.5e-10.
    stage.setPreviousLevel (-192.0f);

    auto block = ones (16);
    stage.process (block);
    EXPECT_NEAR (block.getSample (0, 5), 2.5e-10f, 1.0e-11f);
    EXPECT_GT (block.getSample (0, 5), 0.0f);
}

} // namespace zr5
