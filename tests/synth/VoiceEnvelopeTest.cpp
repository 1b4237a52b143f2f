#include "engine/synth/VoiceEnvelope.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace zr5
{

namespace
{
int stepsUntil (VoiceEnvelope& env, int state, int limit = 1000000)
{
    int steps = 0;
    while (env.getState() != state && steps < limit)
    {
        env.recalculateRates();
        env.step();
        ++steps;
    }
    return steps;
}

juce::uint32 bitsOf (float x)
{
    juce::uint32 bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}
} // namespace

TEST (VoiceEnvelope, SegmentsLastTheirSetTime)
{
    struct Case
    {
        float attack, decay, sustain, release;
        int attackSteps; // steps from 0 to full level
    };

    for (auto c : { Case { 0.015f, 0.02f, 1.0f, 0.034f, 662 },
                    Case { 0.5f, 0.1f, 0.5f, 0.2f, 22050 }, Case { 0.001f, 1.0f, 0.2f, 1.0f, 45 } })
    {
        VoiceEnvelope env;
        env.prepare (44100.0f);
        env.setParameters (c.attack, c.decay, c.sustain, c.release);
        env.startAttack();

        int steps = 0;
        while (env.getValue() < 1.0f && steps < 1000000)
        {
            env.recalculateRates();
            env.step();
            ++steps;
        }
        // Single-precision steps: within a step, or a thousandth of a long segment.
        EXPECT_NEAR (steps, c.attackSteps, 1 + c.attackSteps / 1000) << c.attack;
        EXPECT_NE (env.getState(), VoiceEnvelope::attack);

        stepsUntil (env, VoiceEnvelope::sustain);
        EXPECT_FLOAT_EQ (env.getValue(), c.sustain);

        // The release falls 99.3 % of the way in its set time and ends a little after.
        env.noteOff();
        const int releaseSteps = stepsUntil (env, VoiceEnvelope::idle);
        EXPECT_GT (releaseSteps, (int) (0.5f * c.release * 44100.0f)) << c.release;
        EXPECT_LE (releaseSteps, (int) (1.01f * c.release * 44100.0f) + 1) << c.release;
        EXPECT_EQ (env.getValue(), 0.0f);
    }
}

TEST (VoiceEnvelope, AttackStartsFromThePresentLevel)
{
    VoiceEnvelope env;
    env.prepare (44100.0f);
    env.setParameters (0.1f, 0.1f, 0.5f, 0.1f);
    env.startAttack();
    stepsUntil (env, VoiceEnvelope::sustain);
    env.noteOff();
    for (int i = 0; i < 100; ++i)
        env.step();
    const float released = env.getValue();
    ASSERT_GT (released, 0.1f);

    env.startAttack();
    env.recalculateRates();
    EXPECT_GT (env.step(), released);
}

TEST (VoiceEnvelope, ZeroReleaseSilencesAtOnce)
{
    VoiceEnvelope env;
    env.prepare (44100.0f);
    env.setParameters (0.01f, 0.01f, 1.0f, 0.0f);
    env.startAttack();
    stepsUntil (env, VoiceEnvelope::sustain);
    env.noteOff();
    EXPECT_TRUE (env.isIdle());
    EXPECT_EQ (env.getValue(), 0.0f);
    EXPECT_EQ (env.step(), 0.0f);
}

TEST (VoiceEnvelope, DoesNotKeepALevelThatIsNoNumber)
{
    VoiceEnvelope env;
    env.prepare (44100.0f);
    env.setParameters (std::numeric_limits<float>::quiet_NaN(), 0.1f, 1.0f, 0.1f);
    env.startAttack();
    env.step();
    EXPECT_TRUE (env.isIdle());
    EXPECT_EQ (env.getValue(), 0.0f);
}

TEST (VoiceEnvelope, BlockStepsGiveTheBitsOfThePerSampleSteps)
{
    // Attack, decay, a sustain that rests and then moves, release to idle, a new note whose
    // decay time and then sustain level turn into no number, and one with full sustain (no
    // decay): renderPairs must
    // step exactly as setParameters, recalculateRates and two steps per sample do.
    constexpr int blockSize = 64;
    VoiceEnvelope block, single;
    block.prepare (48000.0f);
    single.prepare (48000.0f);
    std::vector<float> sustain (blockSize), first (blockSize), second (blockSize);
    int sustainedSamples = 0;

    for (int k = 0; k < 18; ++k)
    {
        if (k == 0 || k == 11 || k == 15)
        {
            block.startAttack();
            single.startAttack();
        }
        if (k == 8)
        {
            block.noteOff();
            single.noteOff();
        }

        // A decay time that is no number in block 12 ends the decay at once.
        const float attack = k < 11 ? 0.002f : 0.0015f,
                    decay = k == 12 ? std::numeric_limits<float>::quiet_NaN() : 0.003f,
                    release = 0.004f;
        for (int i = 0; i < blockSize; ++i)
        {
            float level = k < 5 ? 0.6f : k < 8 ? 0.6f - 0.001f * (float) (i + blockSize * k) : 0.4f;
            if (k == 13 && i == 20)
                level = std::numeric_limits<float>::quiet_NaN();
            if (k >= 15)
                level = 1.0f;
            sustain[(size_t) i] = level;
        }

        block.renderPairs (attack, decay, sustain.data(), release, first.data(), second.data(),
                           blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            sustainedSamples += single.getState() == VoiceEnvelope::sustain ? 1 : 0;
            single.setParameters (attack, decay, sustain[(size_t) i], release);
            single.recalculateRates();
            const float a = single.step();
            const float b = single.step();
            ASSERT_EQ (bitsOf (first[(size_t) i]), bitsOf (a)) << "block " << k << " sample " << i;
            ASSERT_EQ (bitsOf (second[(size_t) i]), bitsOf (b)) << "block " << k << " sample " << i;
        }

        EXPECT_EQ (block.getState(), single.getState()) << k;
        EXPECT_EQ (bitsOf (block.getValue()), bitsOf (single.getValue())) << k;
        if (k == 10 || k == 13) // released, and the level that is no number
        {
            EXPECT_TRUE (block.isIdle()) << k;
        }
    }

    EXPECT_EQ (block.getState(), VoiceEnvelope::sustain); // the full sustain holds
    EXPECT_GT (sustainedSamples, 4 * blockSize);
}

} // namespace zr5
