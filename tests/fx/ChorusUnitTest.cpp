/*
 * Checks the chorus in two ways: by properties that can be worked out by hand, such as bypass,
 * widener gains and fade-in time, and bit for bit against a second rendering. That rendering comes
 * from another ChorusUnit fed one sample at a time through silence, or from ReferenceChorus, a
 * plain sample loop. Exact equality needs the same seed, rate and input on both sides, and ramp
 * steps and random draws taken in the same order.
 */
#include "engine/fx/ChorusUnit.h"

#include "engine/dsp/WideLanes.h"
#include "tests/support/InstructionSets.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
// Dividing by the rate keeps the modulation's speed in seconds the same at every rate.
// ReferenceChorus must use the same two numbers, or the exact comparisons fail.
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

        // Here the mid is 0.4 and the side 0.2. At chaos 0.5 the mid must fall to 0.2, and the
        // side must lie between 0.3 x 2 = 0.6 and 0.3 x 2.0625 = 0.61875, its place in that range
        // set by each sample's random draw.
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
    // Each block takes 2 x 128 + 2 = 258 ramp steps, so 5292 steps end in the 21st block, at 2688
    // samples or 61 ms. The depth is read between blocks, and the tolerance allows 20 to 22 of
    // them.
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
    // At chaos 1 the mid gain is 0, so right is the negative of left and the magnitude of left
    // alone is the side. Without the lower bound below, plain silence would pass.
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
    // Flushing denormals lets the decaying filter states reach exactly 0, which the wait for
    // silence below depends on.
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

    // Chaos must be above 0 here: the widener multiplies each draw by it, so at 0 a wrong count of
    // skipped draws would not be heard.
    for (auto* chorus : { longBlocks.get(), singleSamples.get() })
    {
        chorus->setAmount (0.8f);
        chorus->setChaos (0.25f);
    }
    // 40 blocks outlast both ramps, which leaves depth and chaos at rest before the silence.
    // Otherwise single-sample calls would take the two depth steps per block far more often than
    // long blocks do, and drift apart.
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

    // For a length of 7, one side skips 7 steps and draws in one call and the other takes them in
    // 7 calls.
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

    // Silence can't show a triangle or a random generator that is out of step; this noise does.
    playNoise (10);
}

namespace
{
/** The chorus one sample at a time as the class describes it: each delay on its own, the blockers
    and low-passes after them, the depth added, then the widener with one draw per sample. */
struct ReferenceChorus
{
    ReferenceChorus (float rate, juce::int64 seed)
        : delays { { { rate, 1, 0.5f, 7.0f },
                     { rate, 0, 0.5f, 7.0f },
                     { rate, 0, 0.83f, 7.0f },
                     { rate, 1, 0.83f, 7.0f } } }
        , random (seed)
    {
        for (size_t k = 0; k < 4; ++k)
            delays[k].setLfoStep ((k < 2 ? 3.744f : 2.44f) / rate);
        // The lengths count ramp steps, not samples: two are taken per sample, so the chaos moves
        // in about 40 ms and the depth in about 60 ms.
        chaosRamp.reset ((int) std::floor (0.08 * rate));
        depthRamp.reset ((int) std::floor (0.12 * rate));
    }

    static float onePole (float& state, float x)
    {
        return state = 0.39483434f * x + 0.60516566f * state;
    }

    void process (juce::AudioBuffer<float>& buffer, float amount, float chaos)
    {
        // The depth takes one step before any audio. If that gives 0, the block stays as it came
        // and the delays, filters, random generator and chaos ramp all stand still, so a new chaos
        // value is taken up only once the depth rises.
        depthRamp.setTargetValue (amount);
        if (depthRamp.getNextValue() <= 0.0f)
            return;

        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        const int n = buffer.getNumSamples();

        for (int i = 0; i < n; ++i)
        {
            const float l = left[i], r = right[i];
            // Delays 0 and 2 hear the left input, 1 and 3 the right. The first delay's filtered
            // output is added to the second's before that one's blocker, so it passes two line
            // blockers.
            const float a = lines[0].process (delays[0].processSample (l));
            const float b = lines[1].process (delays[1].processSample (r));
            const float c = lines[2].process (delays[2].processSample (l) + a);
            const float d = lines[3].process (delays[3].processSample (r) + b);
            const float wetL = onePole (lowPass[0], outputs[0].process (c));
            const float wetR = onePole (lowPass[1], outputs[1].process (d));
            // The constants are doubles, so the sum is formed in double and rounded to float once;
            // float constants could change the last bits. Left takes the earlier depth step and
            // right the next one.
            left[i] = (float) (l + 0.22 * (1.8 * wetL * (double) depthRamp.getNextValue()));
            right[i] = (float) (r + 0.22 * (1.8 * wetR * (double) depthRamp.getNextValue()));
        }

        const float width = depthRamp.getNextValue();
        chaosRamp.setTargetValue (chaos);

        for (int i = 0; i < n; ++i)
        {
            const float mid = 0.5f * (left[i] + right[i]), side = 0.5f * (left[i] - right[i]);
            const float c1 = chaosRamp.getNextValue();
            // The draw is taken at every sample, even when a chaos of 0 cancels it, so code that
            // skips it must still move the generator on. With chaos 0.5 and a draw of 0.4 the side
            // gain is 1.5 x (2.05 x 0.5 + 1) = 3.0375.
            const float draw = random.nextFloat();
            const float wide = ((0.125f * std::abs (draw) + 2.0f) * c1 + 1.0f) * (side * 1.5f);
            const float narrow = mid * (1.0f - chaosRamp.getNextValue());
            left[i] = width * (narrow + wide) + (1.0f - width) * left[i];
            right[i] = width * (narrow - wide) + (1.0f - width) * right[i];
        }
    }

    std::array<ChorusDelay, 4> delays;
    std::array<DcBlocker, 4> lines { { { 0.99896f }, { 0.99896f }, { 0.99896f }, { 0.99896f } } };
    std::array<DcBlocker, 2> outputs { { { 0.995f }, { 0.995f } } };
    float lowPass[2] {};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> chaosRamp { 0.0f },
        depthRamp { 0.0f };
    juce::Random random;
};
} // namespace

namespace
{
/** The block paths against ReferenceChorus, as the test below describes them. */
void expectBlockPathsMatchTheReference()
{
    struct Step
    {
        float amount, chaos;
        bool silent;
    };
    // Each entry lasts ten blocks, so 240 blocks go through the table twice. Ten blocks hold 2938
    // samples, or 5896 depth steps: the fade from 0.4 to 0 ends within them at 44.1 kHz, which
    // needs 5292, but at 96 kHz, which needs 11520, it turns back up about halfway.
    const Step steps[] { { 1.0f, 0.0f, false }, { 1.0f, 0.0f, false }, { 0.4f, 0.0f, false },
                         { 0.4f, 0.3f, false }, { 0.4f, 0.3f, true },  { 0.0f, 0.3f, false },
                         { 1.0f, 0.3f, false }, { 1.0f, 0.0f, false }, { 1.0f, 0.0f, true },
                         { 0.7f, 1.0f, false }, { 0.7f, 1.0f, false }, { 0.7f, 0.0f, false } };
    const int lengths[] { 1, 7, 128, 1000, 333 };

    for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        auto chorus = makeChorus (rate, 9);
        ReferenceChorus reference (rate, 9);
        juce::Random noise (5);
        juce::AudioBuffer<float> a (2, 1000), b (2, 1000);

        for (int block = 0; block < 240; ++block)
        {
            const auto& step = steps[(block / 10) % 12];
            const int n = lengths[block % 5];
            a.setSize (2, n, false, false, true);
            b.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                {
                    const float x = step.silent ? 0.0f : noise.nextFloat() - 0.5f;
                    a.setSample (c, i, x);
                    b.setSample (c, i, x);
                }

            chorus->setAmount (step.amount);
            chorus->setChaos (step.chaos);
            chorus->process (a);
            reference.process (b, step.amount, step.chaos);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (a.getSample (c, i), b.getSample (c, i))
                        << rate << " Hz block " << block << " channel " << c << " sample " << i;
        }
    }
}

} // namespace

// The chorus's block paths (delays side by side, resting ramps, the widener's skipped draws at
// chaos 0) against the sample-by-sample chorus: depth and chaos resting and moving, silence and
// sound, blocks of 1 to 1000 samples, three rates; the filters after the delays in their AVX
// form (with AVX2 and wider) and their SSE2 one, with every instruction set the processor runs.
TEST (ChorusUnit, BlockPathsMatchTheSampleBySampleChorus)
{
    // The chorus is built inside the call, so its whole life falls under one cap. A failed ASSERT
    // returns from that function only, and the remaining sets are still tried.
    for (const auto set : ::test::supportedInstructionSets())
    {
        const ::test::InstructionSetCap cap (set);
        SCOPED_TRACE (::test::nameOf (set));
        expectBlockPathsMatchTheReference();
    }
}

} // namespace zr5
