// The mono stages before the echo (drive, shelves) and the battery filter after the chorus.

#include "engine/dsp/RandomSeedJump.h"
#include "engine/fx/BatteryFilter.h"
#include "engine/fx/DriveShaper.h"
#include "engine/fx/ShelvingEq.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zr5
{

namespace
{
std::vector<float> noise (juce::Random& random, int n, float amplitude)
{
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = (random.nextFloat() * 2.0f - 1.0f) * amplitude;
    return v;
}

/** A one-channel block over a vector (the block keeps a pointer to its channel list, so the
    list lives here). */
struct MonoBlock
{
    explicit MonoBlock (std::vector<float>& v)
        : channel (v.data())
        , block (&channel, 1, v.size())
    {
    }

    operator juce::dsp::AudioBlock<float>() const { return block; }

    float* channel;
    juce::dsp::AudioBlock<float> block;
};

MonoBlock blockOf (std::vector<float>& v)
{
    return MonoBlock (v);
}
} // namespace

TEST (DriveShaper, DriveOneAddsNothingInEitherMode)
{
    for (const float mode : { 0.0f, 1.0f })
    {
        std::atomic<float> drive { 1.0f }, modeValue { mode };
        DriveShaper shaper (&drive, &modeValue);
        shaper.prepare (44100.0);
        juce::Random random (3);
        for (int b = 0; b < 50; ++b)
        {
            auto samples = noise (random, 128, 1.0f);
            const auto input = samples;
            shaper.process (blockOf (samples), mode);
            ASSERT_EQ (samples, input) << "mode " << mode;
        }
    }
}

TEST (DriveShaper, FullOverdriveAddsAtMostItsCeiling)
{
    std::atomic<float> drive { 30.0f }, mode { 0.0f };
    DriveShaper shaper (&drive, &mode);
    shaper.prepare (44100.0);
    juce::Random random (4);
    float largest = 0.0f;
    for (int b = 0; b < 400; ++b)
    {
        auto samples = noise (random, 128, 4.0f);
        const auto input = samples;
        shaper.process (blockOf (samples), 0.0f);
        for (size_t i = 0; i < samples.size(); ++i)
            largest = std::max (largest, std::abs (samples[i] - input[i]));
    }
    // 0.29 x 0.8 x 0.94: drive - 1 over 100, the OD weight and the curve's ceiling.
    EXPECT_LE (largest, 0.29f * 0.8f * 0.94f / std::tanh (3.6f * 30.0f) + 1.0e-5f);
    EXPECT_GT (largest, 0.15f);
}

// The drive's blocker sits between its low-passes and its curve: an offset the input carries is
// not shaped and added a second time, in either mode. What the added copy keeps of its own is
// the curve's: OD's is symmetric, Circuit's nearly linear positive half against its saturated
// negative one leaves a negative mean on a held note, as the stage's character has it.
TEST (DriveShaper, AnInputOffsetIsNotAddedAgainAndCircuitAddsItsCurvesOwn)
{
    for (const float mode : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (mode == 0.0f ? "OD" : "Circuit");
        std::atomic<float> drive { 30.0f }, modeValue { mode };
        DriveShaper plain (&drive, &modeValue), offset (&drive, &modeValue);
        plain.prepare (44100.0);
        offset.prepare (44100.0);

        constexpr int blockSize = 256, blocks = 400; // 2.3 s, the last half measured
        double addedSum = 0.0, largestDifference = 0.0;
        int measured = 0;
        for (int b = 0; b < blocks; ++b)
        {
            std::vector<float> x (blockSize), y (blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                x[(size_t) i] = 0.3f
                    * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f
                                * (float) (b * blockSize + i) / 44100.0f);
                y[(size_t) i] = x[(size_t) i] + 0.25f;
            }
            const auto inX = x, inY = y;
            plain.process (blockOf (x), mode);
            offset.process (blockOf (y), mode);
            if (b < blocks / 2)
                continue;
            for (size_t i = 0; i < x.size(); ++i)
            {
                const double addedX = x[i] - inX[i], addedY = y[i] - inY[i];
                largestDifference = std::max (largestDifference, std::abs (addedX - addedY));
                addedSum += addedX;
                ++measured;
            }
        }
        EXPECT_LT (largestDifference, 1.0e-5) << "the offset was shaped";

        const double addedMean = addedSum / measured;
        if (mode == 0.0f)
            EXPECT_NEAR (addedMean, 0.0, 2.0e-3); // a part of a cycle in the window
        else
            EXPECT_LT (addedMean, -0.05) << addedMean;
    }
}

TEST (ShelvingEq, FlatSettingsAreSkipped)
{
    std::atomic<float> bass { 1.0f }, high { 1.0f };
    ShelvingEq shelves (&bass, &high);
    shelves.prepare (48000.0f);
    juce::Random random (6);
    for (int b = 0; b < 20; ++b)
    {
        auto samples = noise (random, 128, 1.0f);
        const auto input = samples;
        shelves.process (blockOf (samples));
        ASSERT_EQ (samples, input);
    }
    EXPECT_EQ (shelves.getCompensation(), 1.0f);
}

// Gains at DC (only the low shelf acts) and at Nyquist (only the high shelf acts), times the
// compensation 1 / (0.5 sqrt (bright) + 0.5 sqrt (dark)).
TEST (ShelvingEq, ShelfGainsAndCompensation)
{
    struct Case
    {
        float bass, high, compensation;
    };
    for (const auto& c : { Case { 10.0f, 0.1f, 0.5750f }, Case { 0.1f, 10.0f, 0.5750f },
                           Case { 4.0f, 1.0f, 0.6667f } })
    {
        for (const double rate : { 44100.0, 96000.0 })
        {
            std::atomic<float> bass { c.bass }, high { c.high };
            ShelvingEq dcShelves (&bass, &high), nyquistShelves (&bass, &high);
            dcShelves.prepare ((float) rate);
            nyquistShelves.prepare ((float) rate);

            std::vector<float> dc (128), alternating (128);
            for (int b = 0; b < (int) (rate / 128); ++b)
            {
                std::fill (dc.begin(), dc.end(), 1.0f);
                for (size_t i = 0; i < alternating.size(); ++i)
                    alternating[i] = i % 2 == 0 ? 1.0f : -1.0f;
                dcShelves.process (blockOf (dc));
                nyquistShelves.process (blockOf (alternating));
            }

            EXPECT_NEAR (dcShelves.getCompensation(), c.compensation, 1.0e-3f);
            EXPECT_NEAR (dc.back(), c.bass * c.compensation, 0.01f * c.bass)
                << c.bass << " at " << rate;
            EXPECT_NEAR (std::abs (alternating.back()), c.high * c.compensation, 0.01f * c.high)
                << c.high << " at " << rate;
        }
    }
}

// The shelves work their targets out again only when Dark or Bright moves: one pair of shelves
// moved from setting to setting, each held for a second, plays each setting's gains at DC and
// at Nyquist.
TEST (ShelvingEq, MovedSettingsReachTheShelves)
{
    struct Case
    {
        float bass, high;
    };
    std::atomic<float> bass { 1.0f }, high { 1.0f };
    ShelvingEq dcShelves (&bass, &high), nyquistShelves (&bass, &high);
    dcShelves.prepare (48000.0f);
    nyquistShelves.prepare (48000.0f);

    std::vector<float> dc (128), alternating (128);
    for (const auto& c :
         { Case { 4.0f, 1.0f }, Case { 0.25f, 2.0f }, Case { 0.25f, 0.5f }, Case { 1.0f, 1.0f } })
    {
        bass = c.bass;
        high = c.high;
        for (int b = 0; b < 48000 / 128; ++b)
        {
            std::fill (dc.begin(), dc.end(), 1.0f);
            for (size_t i = 0; i < alternating.size(); ++i)
                alternating[i] = i % 2 == 0 ? 1.0f : -1.0f;
            dcShelves.process (blockOf (dc));
            nyquistShelves.process (blockOf (alternating));
        }

        const float compensation = 1.0f / (0.5f * std::sqrt (c.high) + 0.5f * std::sqrt (c.bass));
        EXPECT_NEAR (dcShelves.getCompensation(), compensation, 1.0e-4f)
            << "dark " << c.bass << ", bright " << c.high;
        EXPECT_NEAR (dc.back(), c.bass * compensation, 0.01f * c.bass)
            << "dark " << c.bass << ", bright " << c.high;
        EXPECT_NEAR (std::abs (alternating.back()), c.high * compensation, 0.01f * c.high)
            << "dark " << c.bass << ", bright " << c.high;
    }
}

TEST (BatteryFilter, FullBatteryHalvesAndEmptyChargeSilences)
{
    BatteryFilter battery (1);
    battery.prepare (44100.0);
    juce::Random random (8);
    auto left = noise (random, 256, 1.0f), right = noise (random, 256, 1.0f);
    const auto inputLeft = left, inputRight = right;
    float* channels[] { left.data(), right.data() };
    battery.process (channels, 2, 256);
    for (size_t i = 0; i < 256; ++i)
    {
        ASSERT_FLOAT_EQ (left[i], 0.5f * inputLeft[i]);
        ASSERT_FLOAT_EQ (right[i], 0.5f * inputRight[i]);
    }

    // Charge 0.04 (a drain of 0.96): below 0.05 the output is exact zeros.
    battery.setChargeTarget (0.04f);
    for (int b = 0; b < 10; ++b)
        battery.process (channels, 2, 256);
    left = noise (random, 256, 1.0f);
    right = noise (random, 256, 1.0f);
    float* fresh[] { left.data(), right.data() };
    battery.process (fresh, 2, 256);
    for (size_t i = 0; i < 256; ++i)
        ASSERT_EQ (left[i], 0.0f);
}

TEST (BatteryFilter, WeakBatteryStaysBoundedAndSeeded)
{
    auto render = [] (juce::int64 seed)
    {
        BatteryFilter battery (seed);
        battery.prepare (48000.0);
        battery.setBatteryLevel (0.2f);
        juce::Random random (2);
        std::vector<float> out;
        for (int b = 0; b < 200; ++b)
        {
            auto left = noise (random, 128, 1.0f), right = noise (random, 128, 1.0f);
            float* channels[] { left.data(), right.data() };
            battery.process (channels, 2, 128);
            out.insert (out.end(), left.begin(), left.end());
        }
        return out;
    };

    const auto a = render (11), b = render (11), c = render (12);
    EXPECT_EQ (a, b) << "the same seed renders the same";
    EXPECT_NE (a, c) << "the noise depends on the seed";
    for (const float y : a)
        ASSERT_TRUE (std::isfinite (y) && std::abs (y) < 2.0f);
}

// A weak battery draws its noise once per sample and channel whether the sample is loud, quiet
// or silent: the generator stands where time alone puts it, so a change in a signal's last bits
// never shifts the noise of everything after.
TEST (BatteryFilter, WeakBatteryDrawsOnceASampleWhateverTheSignal)
{
    const float levels[] { 1.0f, 0.0f, 1.0e-5f };
    for (const float amplitude : levels)
    {
        BatteryFilter battery (5);
        battery.prepare (48000.0);
        battery.setBatteryLevel (0.3f);
        juce::Random random (3);
        for (int b = 0; b < 10; ++b)
        {
            auto left = noise (random, 100, amplitude), right = noise (random, 100, amplitude);
            float* channels[] { left.data(), right.data() };
            battery.process (channels, 2, 100);
        }
        EXPECT_EQ (battery.getSeed(), seedAfterDraws (5, 2 * 10 * 100)) << amplitude;
    }
}

} // namespace zr5
