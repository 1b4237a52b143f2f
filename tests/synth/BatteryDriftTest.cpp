#include "engine/synth/BatteryDrift.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zr5
{

namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

/** Seeds whose next draws give chosen top bits: juce::Random's step x -> a x + c (mod 2^48)
    run backwards, a being odd and so invertible. */
std::vector<juce::int64> seedsWithDrawsAtTheEdges()
{
    constexpr std::uint64_t a = 0x5deece66dULL, c = 11, mask = 0xffffffffffffULL;
    std::uint64_t inverse = a; // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - a * inverse;

    auto seedBefore = [&] (std::uint64_t next) { return ((next - c) * inverse) & mask; };

    std::vector<juce::int64> seeds { 1, 99 };
    // Draws that round up to 1, just below it, and either side of 2^31.
    for (const std::uint64_t top :
         { 0xffffffffULL, 0xffffff80ULL, 0xffffff7fULL, 0x80000000ULL, 0x7fffffffULL })
    {
        const auto forA = seedBefore ((top << 16) | 0x1234); // the first sample's draw for LFO A
        seeds.push_back ((juce::int64) forA);
        seeds.push_back ((juce::int64) seedBefore (forA)); // ... and for LFO B
    }
    return seeds;
}
} // namespace

// render() takes the draws, steps the LFOs and computes the drift as nextSample() does sample
// by sample, filling only the streams asked for, with draws at the edges of the float
// conversion, a full and an empty battery, and a sample rate so low that the rates are clamped.
TEST (BatteryDrift, RenderMatchesNextSample)
{
    const int sizes[] { 1, 7, 64, 65, 1000 };
    std::vector<float> octaves (1000), stereo (1000);

    for (const float rate : { 0.5f, 22050.0f, 48000.0f, 96000.0f })
        for (const float battery : { 0.0f, 0.4f, 1.0f })
            for (const auto seed : seedsWithDrawsAtTheEdges())
                for (const int streams : { 0, 1, 2, 3 })
                {
                    BatteryDrift blockwise, stepwise;
                    for (auto* drift : { &blockwise, &stepwise })
                    {
                        drift->prepare (rate);
                        drift->setRandomSeed (seed);
                    }

                    const bool withOctaves = (streams & 1) != 0, withStereo = (streams & 2) != 0;

                    for (const int n : sizes)
                    {
                        blockwise.render (n, battery, withOctaves ? octaves.data() : nullptr,
                                          withStereo ? stereo.data() : nullptr);

                        for (int i = 0; i < n; ++i)
                        {
                            float expectedStereo = 0.0f;
                            const float expected = stepwise.nextSample (battery, expectedStereo);
                            if (withOctaves)
                            {
                                ASSERT_EQ (bitsOf (octaves[(size_t) i]), bitsOf (expected))
                                    << rate << " Hz, seed " << seed << ", sample " << i;
                            }
                            if (withStereo)
                            {
                                ASSERT_EQ (bitsOf (stereo[(size_t) i]), bitsOf (expectedStereo))
                                    << rate << " Hz, seed " << seed << ", sample " << i;
                            }
                        }

                        ASSERT_EQ (bitsOf (blockwise.getOctaves()), bitsOf (stepwise.getOctaves()))
                            << rate << " Hz, seed " << seed << ", block of " << n;
                    }
                }
}

/** A stretch that nothing hears is skipped: the drift comes out of it where rendering it would
    have taken it, to a small fraction of its swing, and goes on wandering from there. */
TEST (BatteryDrift, SkippedStretchEndsWhereARenderedOneWould)
{
    for (const float rate : { 44100.0f, 96000.0f })
    {
        BatteryDrift rendered, skipped, still;
        for (auto* d : { &rendered, &skipped, &still })
        {
            d->prepare (rate);
            d->setRandomSeed (21);
        }

        const int stretch = (int) (3.0f * rate), after = (int) (2.0f * rate);
        std::vector<float> ignored ((size_t) stretch);
        rendered.render (stretch, 1.0f, ignored.data(), nullptr);
        skipped.skip (stretch, 1.0f);
        EXPECT_NEAR (skipped.getOctaves(), rendered.getOctaves(), 2.0e-4f) << rate;

        std::vector<float> a ((size_t) after), b ((size_t) after), c ((size_t) after);
        rendered.render (after, 1.0f, a.data(), nullptr);
        skipped.render (after, 1.0f, b.data(), nullptr);
        still.render (after, 1.0f, c.data(), nullptr);
        float largest = 0.0f, fromStill = 0.0f;
        for (size_t i = 0; i < a.size(); ++i)
        {
            largest = std::max (largest, std::abs (a[i] - b[i]));
            fromStill = std::max (fromStill, std::abs (c[i] - b[i]));
        }
        EXPECT_LT (largest, 2.0e-4f) << rate << " Hz: the skip left the drift elsewhere";
        EXPECT_GT (fromStill, 1.0e-2f) << rate << " Hz: the skip did not move the drift on";
    }
}

} // namespace zr5
