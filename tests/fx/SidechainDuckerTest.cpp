#include "engine/fx/SidechainDucker.h"

#include "tests/support/PoisonedFreshBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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

namespace
{
/** The key envelope written out sample by sample: the pump (or an external key), its level
    against -40 dB, the 10 ms / 15 ms state and a gain of 10^(state / 20) for every sample. While
    the depth rests at 0 it rests too (rest()), and then starts on its first key's target. */
struct ReferenceEnvelope
{
    explicit ReferenceEnvelope (double rate)
        : pump ((float) rate)
        , attack (1.0f - std::exp (-1.0f / ((float) rate * 0.01f)))
        , release (1.0f - std::exp (-1.0f / ((float) rate * 0.015f)))
    {
        pump.setFrequency (0.8f);
        pump.setShape (LFO::pump);
    }

    float next (const float* externalKey, int i)
    {
        const float pumpKey = 0.1f * pump.nextValue();
        const float k = externalKey != nullptr ? externalKey[i] : pumpKey;
        const float over = 20.0f * std::log10 (std::abs (k)) - -40.0f;
        const float target = over > 0.0f ? -1.0f * over : 0.0f;
        if (settling)
            state = target;
        settling = false;
        const float difference = target - state;
        state += difference * (difference < 0.0f ? attack : release);
        return std::pow (10.0f, (state + 0.0f) * 0.05f);
    }

    void rest (int n)
    {
        pump.skip ((std::uint32_t) n);
        settling = true;
    }

    LFO pump;
    float attack, release, state = 0.0f;
    bool settling = false;
};

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}
} // namespace

// Silent blocks leave their gains uncomputed until something asks; every gain asked for, and
// every later dip, must be the one the per-sample formula gives. Silence passes as it is, the sign
// of each zero included.
// Mode 2 here switches between the pump and the external key every 7 blocks: the pump keeps
// time while the external key rules, so it comes back where the per-sample one stands.
TEST (SidechainDucker, GainsMatchThePerSampleEnvelopeThroughSilence)
{
    for (const int run : { 0, 1, 2 })
    {
        Ducker d (run == 2 ? 1 : run, 0.7f, 1.0f, 48000.0);
        ReferenceEnvelope reference (48000.0);
        d.ducker.getPumpLfo().setFrequency (2.0f);
        reference.pump.setFrequency (2.0f);

        for (int b = 0; b < 400; ++b)
        {
            const int mode = run == 2 ? (b / 7) % 2 : run;
            d.mode = mode;
            auto* key = d.key.getWritePointer (0);
            for (int i = 0; i < 128; ++i)
                key[i] = mode == 1 ? 0.2f * std::sin ((float) (b * 128 + i) * 0.001f) : 0.0f;

            // Every fourth block carries sound; the others are zeros of both signs.
            const bool sound = b % 4 == 3;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    d.buffer.setSample (ch, i, sound ? 0.5f : (i % 3 == 0 ? -0.0f : 0.0f));

            d.ducker.computeGain (d.buffer);
            d.ducker.applyPre (d.buffer);
            d.ducker.applyPost (d.buffer);

            for (int i = 0; i < 128; ++i)
            {
                const float expected = reference.next (mode == 1 ? key : nullptr, i);
                ASSERT_EQ (bitsOf (d.ducker.getGain (i)), bitsOf (expected))
                    << "mode " << mode << " block " << b << " sample " << i;
                if (! sound)
                {
                    ASSERT_EQ (bitsOf (d.buffer.getSample (1, i)),
                               bitsOf (i % 3 == 0 ? -0.0f : 0.0f))
                        << "mode " << mode << " block " << b << " sample " << i;
                }
            }
        }
    }
}

// A key that turns infinite would leave the envelope NaN for good (its state steps by a fraction
// of an infinite distance): the block's gains from there on ask for no dip, the envelope starts
// again at rest, and silence after it passes as silence.
TEST (SidechainDucker, InfiniteKeyLeavesNoNaN)
{
    Ducker d (1);
    juce::FloatVectorOperations::fill (d.key.getWritePointer (0), INFINITY, 128);
    juce::FloatVectorOperations::fill (d.buffer.getWritePointer (0), 0.5f, 128);
    d.ducker.computeGain (d.buffer);
    d.ducker.applyPre (d.buffer);
    for (int i = 0; i < 128; ++i)
    {
        ASSERT_TRUE (std::isfinite (d.ducker.getGain (i))) << i;
        ASSERT_TRUE (std::isfinite (d.buffer.getSample (0, i))) << i;
    }

    d.key.clear();
    d.buffer.clear();
    d.ducker.computeGain (d.buffer);
    d.ducker.applyPre (d.buffer);
    d.ducker.applyPost (d.buffer);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (bitsOf (d.buffer.getSample (0, i)), 0u) << i;

    for (int b = 0; b < 100; ++b)
        d.run (0.1f);
    EXPECT_NEAR (d.ducker.getGain (127), 0.1f, 1.0e-4f) << "the envelope follows its key again";
}

// What a host's automation does with the sidechain at rest: "Sidechain Amount" rests at 0, a
// prepare changes the block size (the gains' storage is new, here holding NaN as fresh heap memory
// may), then the first 32-sample sub-block flips the routing. The dip reads a gain for every
// sample of the glide: each must be a number, and at depth 0 the signal passes as it came, but
// for the glide's own step (its ramps advance two steps per sample, 1 / 5292 at 44.1 kHz).
TEST (SidechainDucker, DepthZeroPassesTheSignalThroughAPrepareAndARoutingFlip)
{
    if (test::PoisonedFreshBlocks::isAvailable())
    {
        test::PoisonedFreshBlocks poison;
        void* probe = std::malloc (64);
        const volatile unsigned char* bytes = static_cast<unsigned char*> (probe);
        const unsigned char byte = bytes[17];
        std::free (probe);
        ASSERT_EQ (byte, 0xff) << "fresh blocks hold NaN";
    }

    for (const float startRouting : { 0.0f, 1.0f })
    {
        std::atomic<int> mode { 0 };
        std::atomic<float> depth { 0.0f }, routing { startRouting };
        juce::AudioBuffer<float> key (1, 1024), buffer (2, 1024);
        key.clear();
        SidechainDucker ducker (&mode, &key, &depth, &routing);
        ducker.prepare ({ 44100.0, 1024, 2 });

        juce::Random noise (7);
        const auto runBlock = [&] (int n)
        {
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), 2, n);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    part.setSample (ch, i, noise.nextFloat() - 0.5f);
            juce::AudioBuffer<float> input;
            input.makeCopyOf (part);

            ducker.computeGain (part);
            ducker.applyPre (part);
            ducker.applyPost (part);

            float largest = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const float x = input.getSample (ch, i), y = part.getSample (ch, i);
                    if (! std::isfinite (y))
                        return INFINITY;
                    largest =
                        std::max (largest, std::abs (y - x) / std::max (std::abs (x), 1.0e-6f));
                }
            return largest;
        };

        // The ramps start at 1 when the unit is built and glide to the routing's first.
        for (int b = 0; b < 8; ++b)
            runBlock (1024);
        EXPECT_EQ (runBlock (1024), 0.0f) << "routing " << startRouting;

        {
            test::PoisonedFreshBlocks poison;
            ducker.prepare ({ 44100.0, 64, 2 });
        }

        routing = 1.0f - startRouting;
        EXPECT_LT (runBlock (32), 1.0e-3f) << "routing " << startRouting << ", the flip";
        for (int b = 0; b < 200; ++b)
            ASSERT_LT (runBlock (b % 2 == 0 ? 32 : 64), 1.0e-3f)
                << "routing " << startRouting << ", block " << b << " of the glide";
        EXPECT_EQ (runBlock (64), 0.0f) << "routing " << startRouting << ", the glide ended";
    }
}

// While the depth and the routing rest the dips take a block path of their own, and at depth 0
// they skip the gains and the envelope. Depth and routing resting and moving, silence and sound,
// blocks of 1 to 1000 samples at three rates: every sample must be the per-sample dip's, r1 (d1 g x
// + (1 - d2) x) + (1 - r2) x with the ramps' steps in turn.
TEST (SidechainDucker, BlockPathsMatchThePerSampleDip)
{
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    struct Setting
    {
        float depth, routing;
    };
    const Setting settings[] { { 0.0f, 1.0f }, { 0.0f, 0.0f }, { 0.7f, 0.0f }, { 0.7f, 1.0f },
                               { 1.0f, 1.0f }, { 0.0f, 1.0f }, { 0.3f, 0.0f } };
    const int lengths[] { 1, 7, 128, 1000, 333 };

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        std::atomic<int> mode { 0 };
        std::atomic<float> depth { 0.0f }, routing { 1.0f };
        juce::AudioBuffer<float> key (1, 1000), buffer (2, 1000);
        key.clear();
        SidechainDucker ducker (&mode, &key, &depth, &routing);
        ducker.prepare ({ rate, 1000, 2 });
        ReferenceEnvelope envelope (rate);
        Ramp depthRamp { 1.0f }, preRamp { 1.0f }, postRamp { 1.0f }; // as the unit starts
        for (auto* ramp : { &depthRamp, &preRamp, &postRamp })
            ramp->reset ((int) std::floor (0.12 * rate));
        juce::Random noise (12);

        auto dip = [] (float x, float g, Ramp& d, Ramp& r)
        {
            const float d1 = d.getNextValue(), d2 = d.getNextValue();
            const float r1 = r.getNextValue(), r2 = r.getNextValue();
            return r1 * (d1 * g * x + (1.0f - d2) * x) + (1.0f - r2) * x;
        };

        for (int block = 0; block < 140; ++block)
        {
            const auto& setting = settings[(block / 10) % 7];
            const int n = lengths[block % 5];
            depth = setting.depth;
            routing = setting.routing;
            const bool silent = block % 6 == 5;
            const bool rests = setting.depth == 0.0f && ! depthRamp.isSmoothing()
                && depthRamp.getTargetValue() == 0.0f;
            if (rests)
                envelope.rest (n);

            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), 2, n);
            std::vector<float> left ((size_t) n), right ((size_t) n), gains ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                left[(size_t) i] = silent ? 0.0f : noise.nextFloat() - 0.5f;
                right[(size_t) i] = silent ? -0.0f : noise.nextFloat() - 0.5f;
                gains[(size_t) i] = rests ? 1.0f : envelope.next (nullptr, i);
                part.setSample (0, i, left[(size_t) i]);
            }

            ducker.computeGain (part);
            ducker.applyPre (part);
            for (int i = 0; i < n; ++i)
                part.setSample (1, i, right[(size_t) i]);
            ducker.applyPost (part);

            depthRamp.setTargetValue (setting.depth);
            preRamp.setTargetValue (setting.routing == 1.0f ? 1.0f : 0.0f);
            for (size_t i = 0; i < (size_t) n; ++i)
                left[i] = dip (left[i], gains[i], depthRamp, preRamp);

            postRamp.setTargetValue (setting.routing == 1.0f ? 0.0f : 1.0f);
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                left[i] = dip (left[i], gains[i], depthRamp, postRamp);
                right[i] = dip (right[i], gains[i], depthRamp, postRamp);
            }

            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (bitsOf (part.getSample (0, i)), bitsOf (left[(size_t) i]))
                    << rate << " Hz block " << block << " sample " << i;
                ASSERT_EQ (bitsOf (part.getSample (1, i)), bitsOf (right[(size_t) i]))
                    << rate << " Hz block " << block << " sample " << i;
            }
        }
    }
}

// At depth 0 the envelope rests; once a depth is heard again it starts where it would stand had it
// followed the pump all along, give or take what it makes up within its 10 to 15 ms.
TEST (SidechainDucker, RestedEnvelopeWakesWhereItWouldStand)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        Ducker rested (0, 0.0f, 1.0f, rate), running (0, 1.0e-6f, 1.0f, rate);
        for (auto* d : { &rested, &running })
            d->ducker.getPumpLfo().setFrequency (2.0f);
        for (int b = 0; b < (int) (3.3 * rate / 128); ++b)
        {
            rested.run (0.0f);
            running.run (0.0f);
        }

        rested.depthValue = running.depthValue = 0.7f;
        float largest = 0.0f, latest = 0.0f;
        for (int b = 0; b < (int) (0.1 * rate / 128); ++b)
        {
            rested.run (0.0f);
            running.run (0.0f);
            for (int i = 0; i < 128; ++i)
            {
                const float difference =
                    std::abs (rested.ducker.getGain (i) - running.ducker.getGain (i));
                largest = std::max (largest, difference);
                latest = difference;
            }
        }
        EXPECT_LT (largest, 0.05f) << rate << " Hz";
        EXPECT_LT (latest, 1.0e-4f) << rate << " Hz";
    }
}

} // namespace zr5
