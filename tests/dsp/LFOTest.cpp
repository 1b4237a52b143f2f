#include "engine/dsp/LFO.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zr5
{

TEST (LFO, ShapesAtTablePoints)
{
    struct Case
    {
        int shape;
        int index;
        float expected;
    };
    const Case cases[] {
        { LFO::triangle, 0, 0.0f },    { LFO::triangle, 64, 1.0f },  { LFO::triangle, 128, 0.0f },
        { LFO::triangle, 192, -1.0f }, { LFO::triangle, 256, 0.0f }, { LFO::sinus, 64, 1.0f },
        { LFO::sinus, 192, -1.0f },    { LFO::sawtooth, 0, -1.0f },  { LFO::sawtooth, 255, 1.0f },
        { LFO::sawtooth, 256, -1.0f }, { LFO::square, 127, 1.0f },   { LFO::square, 128, -1.0f },
        { LFO::square, 256, 1.0f },    { LFO::exponent, 0, -1.0f },  { LFO::exponent, 128, 1.0f },
        { LFO::exponent, 256, -1.0f }, { LFO::pump, 0, 0.05f },      { LFO::pump, 127, 0.9525f },
        { LFO::pump, 200, 1.0f },      { LFO::pump, 240, 1.05f },    { LFO::pump, 255, 0.1125f },
    };

    LFO lfo (44100.0f);
    for (auto& c : cases)
    {
        lfo.setShape (c.shape);
        EXPECT_NEAR (lfo.tableEntry (c.index), c.expected, 1.0e-5f)
            << "shape " << c.shape << " at " << c.index;
    }

    lfo.setShape (LFO::exponent);
    EXPECT_NEAR (lfo.tableEntry (127), 0.97538f, 1.0e-4f);
    EXPECT_NEAR (lfo.tableEntry (255), -0.991f, 1.0e-3f);

    lfo.setShape (LFO::square);
    lfo.setShape (17); // unknown: table unchanged
    EXPECT_EQ (lfo.tableEntry (0), 1.0f);
}

TEST (LFO, IncrementIsTheTruncatedFixedPointRate)
{
    LFO lfo (44100.0f);
    EXPECT_EQ (lfo.getPhaseIncrement(), (std::uint32_t) (256.0f / 44100.0f * 16777216.0f));
    lfo.setFrequency (0.8f);
    EXPECT_EQ (lfo.getPhaseIncrement(), 77913u);
}

TEST (LFO, InterpolatesAndReadsBeforeAdvancing)
{
    LFO lfo (4.0f);                    // four reads per cycle at 1 Hz: each read advances 2^30
    EXPECT_EQ (lfo.nextValue(), 0.0f); // triangle at phase 0
    EXPECT_EQ (lfo.nextValue(), 1.0f); // a quarter cycle later
    EXPECT_EQ (lfo.nextValue(), 0.0f);
    EXPECT_EQ (lfo.nextValue(), -1.0f);
    EXPECT_EQ (lfo.getPhase(), 0u); // one full cycle wraps
}

TEST (LFO, SawtoothGuardSegmentFallsThroughZero)
{
    LFO lfo (256.0f * 2.0f); // one table entry every two reads at 1 Hz
    lfo.setShape (LFO::sawtooth);
    for (int i = 0; i < 511; ++i)
        lfo.nextValue();
    EXPECT_NEAR (lfo.nextValue(), 0.0f, 1.0e-6f); // entry 255, fraction 0.5
}

TEST (LFO, ResetPhaseKeepsTheNewRate)
{
    LFO lfo (44100.0f);
    lfo.setShape (LFO::sawtooth);
    for (int i = 0; i < 1000; ++i)
        lfo.nextValue();
    lfo.setFrequency (3.0f);
    lfo.resetPhase();
    EXPECT_EQ (lfo.getPhase(), 0u);
    EXPECT_EQ (lfo.getPhaseIncrement(), (std::uint32_t) (3.0f * 256.0f / 44100.0f * 16777216.0f));
    EXPECT_EQ (lfo.nextValue(), -1.0f);
}

TEST (LFO, ZeroRateHoldsAndOutOfRangeRatesAreClamped)
{
    LFO lfo (48000.0f);
    for (int i = 0; i < 100; ++i)
        lfo.nextValue();
    lfo.setFrequency (0.0f);
    const float held = lfo.nextValue();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (lfo.nextValue(), held);

    const float cases[] { -5.0f, 1.0e9f, std::nanf (""), INFINITY };
    for (float hz : cases)
    {
        lfo.setFrequency (hz);
        EXPECT_GE (lfo.getFrequency(), 0.0f);
        EXPECT_LE (lfo.getFrequency(), 24000.0f);
        EXPECT_LE (lfo.getPhaseIncrement(), 0x80000000u);
        EXPECT_TRUE (std::isfinite (lfo.nextValue()));
    }
}

} // namespace zr5
