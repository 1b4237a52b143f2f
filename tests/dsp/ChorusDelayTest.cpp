#include "engine/dsp/ChorusDelay.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <vector>

namespace zr5
{

TEST (ChorusDelay, DelayStaysBetweenATenthAndSevenTenthsOfTheBase)
{
    for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        ChorusDelay delay (rate, 1, 0.83f, 7.0f);
        EXPECT_EQ (delay.getSize(), 2 * (int) std::floor (0.007 * rate));
        EXPECT_EQ (delay.getLfoValue(), 1.0f) << "polarity 1 starts at +1";

        float shortest = 1.0e9f, longest = 0.0f;
        for (int i = 0; i < (int) rate * 2; ++i)
        {
            delay.processSample (0.0f);
            shortest = std::min (shortest, delay.getDelaySamples());
            longest = std::max (longest, delay.getDelaySamples());
        }
        EXPECT_NEAR (shortest / rate * 1000.0f, 0.7f, 0.01f) << rate;
        EXPECT_NEAR (longest / rate * 1000.0f, 4.9f, 0.01f) << rate;
        EXPECT_LT (longest, (float) delay.getSize());
    }

    ChorusDelay negative (44100.0f, 0, 0.5f, 7.0f);
    EXPECT_EQ (negative.getLfoValue(), -1.0f);
    EXPECT_FLOAT_EQ (negative.getLfoStep(), 0.5f * 4.0f / 44100.0f);
}

TEST (ChorusDelay, HeldTriangleDelaysAnImpulseAndPassesDc)
{
    // With no sweep the triangle stays at +1: a delay of 0.7 x 7 ms.
    ChorusDelay delay (44100.0f, 1, 0.5f, 7.0f);
    delay.setLfoStep (0.0f);

    int peakIndex = -1;
    float peak = 0.0f;
    for (int i = 0; i < 600; ++i)
    {
        const float y = delay.processSample (i == 0 ? 1.0f : 0.0f);
        if (std::abs (y) > peak)
        {
            peak = std::abs (y);
            peakIndex = i;
        }
    }
    const float expected = 0.7f * 7.0f * 44.1f;
    EXPECT_NEAR ((float) peakIndex, expected, 4.0f);

    float y = 0.0f;
    for (int i = 0; i < 5000; ++i)
        y = delay.processSample (1.0f);
    EXPECT_NEAR (y, 1.0f, 1.0e-4f) << "interpolation and low-pass keep unity gain at DC";
}

// A silent stretch skipped in one call must leave each delay where that many single skips leave
// it: triangle (with its turns), positions and fraction, so the signal after it is the same. Three
// delays take the one-lane path, four the path with their triangles side by side in a register.
TEST (ChorusDelay, SkippingManySamplesAtOnceMatchesSingleSkips)
{
    const auto check = [] (auto many, int n)
    {
        auto single = many;

        ChorusDelay::skipSilentSamples (many, n);
        for (auto& delay : single)
            for (int i = 0; i < n; ++i)
                delay.skipSilentSample();

        for (size_t k = 0; k < many.size(); ++k)
        {
            ASSERT_EQ (many[k].getLfoValue(), single[k].getLfoValue()) << n << " delay " << k;
            ASSERT_EQ (many[k].getDelaySamples(), single[k].getDelaySamples()) << n << " " << k;
            for (int i = 0; i < 700; ++i)
            {
                const float x = std::sin ((float) i * 0.05f);
                ASSERT_EQ (many[k].processSample (x), single[k].processSample (x))
                    << n << " delay " << k << " sample " << i;
            }
        }
    };

    const int lengths[] { 1, 2, 15, 16, 17, 127, 128, 617, 5000, 60000 };
    for (const int n : lengths)
    {
        check (std::array<ChorusDelay, 3> { { { 44100.0f, 1, 0.5f, 7.0f },
                                              { 44100.0f, 0, 37.0f, 7.0f },
                                              { 48000.0f, 1, 911.0f, 3.0f } } },
               n);
        check (std::array<ChorusDelay, 4> { { { 48000.0f, 1, 0.936f, 7.0f },
                                              { 48000.0f, 0, 37.0f, 7.0f },
                                              { 44100.0f, 0, 911.0f, 7.0f },
                                              { 96000.0f, 1, 0.61f, 3.0f } } },
               n);
    }
}

// Four delays run side by side must give, sample for sample and bit for bit, what each gives on
// its own: through triangle turns, across the ring's wrap, at several rates, and in blocks of any
// length. Delays whose write positions differ take the one-at-a-time path, with the same result.
TEST (ChorusDelay, FourSideBySideMatchOneAtATime)
{
    struct Case
    {
        float rate;
        float rateHz; ///< fast rates turn the triangles many times in a block
        int skew;     ///< samples one delay is stepped ahead before the blocks
    };
    const Case cases[] { { 44100.0f, 0.5f, 0 },
                         { 48000.0f, 0.83f, 0 },
                         { 96000.0f, 400.0f, 0 },
                         { 22050.0f, 1500.0f, 0 },
                         { 48000.0f, 0.5f, 3 } };
    const int lengths[] { 1, 7, 128, 1000, 64, 333 };

    for (const auto& c : cases)
    {
        std::array<ChorusDelay, 4> together { { { c.rate, 1, c.rateHz, 7.0f },
                                                { c.rate, 0, c.rateHz, 7.0f },
                                                { c.rate, 0, 1.66f * c.rateHz, 7.0f },
                                                { c.rate, 1, 1.66f * c.rateHz, 5.0f } } };
        for (int i = 0; i < c.skew; ++i)
            together[3].processSample (0.25f);
        auto alone = together;

        juce::Random noise (7);
        std::vector<float> first (1000), second (1000), outputs (4000);

        for (int block = 0; block < 24; ++block)
        {
            const int n = lengths[block % 6];
            for (int i = 0; i < n; ++i)
            {
                first[(size_t) i] = noise.nextFloat() - 0.5f;
                second[(size_t) i] = block % 5 == 4 ? 0.0f : noise.nextFloat() - 0.5f;
            }

            const float* const inputs[4] { first.data(), second.data(), second.data(),
                                           first.data() };
            ChorusDelay::processFour (together, inputs, outputs.data(), n);

            for (int i = 0; i < n; ++i)
                for (size_t k = 0; k < 4; ++k)
                    ASSERT_EQ (outputs[4 * (size_t) i + k], alone[k].processSample (inputs[k][i]))
                        << c.rate << " Hz block " << block << " sample " << i << " delay " << k;

            for (size_t k = 0; k < 4; ++k)
            {
                ASSERT_EQ (together[k].getLfoValue(), alone[k].getLfoValue()) << k;
                ASSERT_EQ (together[k].getDelaySamples(), alone[k].getDelaySamples()) << k;
            }
        }
    }
}

} // namespace zr5
