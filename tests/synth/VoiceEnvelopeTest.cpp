#include "engine/synth/VoiceEnvelope.h"

#include <gtest/gtest.h>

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

} // namespace zr5
