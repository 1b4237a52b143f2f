/*
 * Pins down a wavetable oscillator driven by a 32-bit phase, where integer overflow ends the
 * cycle. The top 8 bits of the phase pick one of 256 entries and the rest interpolate towards the
 * next, with entry 256 closing the last segment. The tests go from table contents to the increment
 * derived from frequency and sample rate, then to single reads, and finally hold the block
 * renderer to those single reads.
 */
#include "engine/dsp/LFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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
    // Where a shape is checked at both 0 and 256 the two values agree, so interpolation runs into
    // the next cycle without a jump of its own.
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

    // Square comes first because its entry 0 is 1.0, while triangle has 0, sawtooth and exponent
    // -1 and pump 0.05: a switch to one of those would show.
    lfo.setShape (LFO::square);
    lfo.setShape (17); // unknown: table unchanged
    EXPECT_EQ (lfo.tableEntry (0), 1.0f);
}

TEST (LFO, IncrementIsTheTruncatedFixedPointRate)
{
    LFO lfo (44100.0f);
    EXPECT_EQ (lfo.getPhaseIncrement(), 97391u); // trunc (2^32 / 44100), 1 Hz
    lfo.setFrequency (0.8f);
    // The frequency must multiply before truncation: 0.8 x 97391.55 gives 77913, whereas 0.8 x the
    // truncated 97391 would give 77912.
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
    // Each read advances 2^23, half an entry, so 511 reads end at position 255.5, midway between
    // 1.0 at entry 255 and -1.0 at entry 256.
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
    EXPECT_EQ (lfo.getPhaseIncrement(), 292174u); // trunc (3 x 2^32 / 44100)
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
        // A stored NaN would fail here too, since it compares false with everything.
        EXPECT_GE (lfo.getFrequency(), 0.0f);
        EXPECT_LE (lfo.getFrequency(), 24000.0f);
        // Half the sample rate is half a cycle per read, an increment of 2^31.
        EXPECT_LE (lfo.getPhaseIncrement(), 0x80000000u);
        EXPECT_TRUE (std::isfinite (lfo.nextValue()));
    }
}

// A run of values, four at a time, is the run of nextValue() calls bit for bit, and leaves the
// phase where they leave it: every shape, rates that wrap the phase in a few steps, runs that end
// inside a group of four.
TEST (LFO, RenderValuesMatchesNextValue)
{
    std::vector<float> run (1000);

    for (int shape = LFO::triangle; shape <= LFO::pump; ++shape)
        for (const float hz : { 0.0f, 0.3f, 7.3f, 5000.0f, 22050.0f })
        {
            LFO block (44100.0f), single (44100.0f);
            for (auto* lfo : { &block, &single })
            {
                lfo->setShape (shape);
                lfo->setFrequency (hz);
                // 2^20 short of the wrap: 7.3 Hz crosses it on the second read, 0.3 Hz only on the
                // 36th, inside the run of 128.
                lfo->setPhase (0xfff00000u);
            }

            // Phase carries over from run to run, and a run of 0 must leave it alone.
            for (const int n : { 0, 1, 3, 4, 5, 7, 128, 1000 })
            {
                block.renderValues (run.data(), n);
                for (int i = 0; i < n; ++i)
                {
                    const float expected = single.nextValue();
                    std::uint32_t a, e;
                    // Comparing bits also tells -0.0 from 0.0, which a float comparison would not.
                    std::memcpy (&a, &run[(size_t) i], sizeof (a));
                    std::memcpy (&e, &expected, sizeof (e));
                    ASSERT_EQ (a, e) << "shape " << shape << ", " << hz << " Hz, sample " << i;
                }
                ASSERT_EQ (block.getPhase(), single.getPhase()) << "shape " << shape << ", " << n;
            }
        }
}

} // namespace zr5
