#include "engine/dsp/ChorusDelay.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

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
// it: triangle (with its turns), positions and fraction, so the signal after it is the same.
TEST (ChorusDelay, SkippingManySamplesAtOnceMatchesSingleSkips)
{
    const int lengths[] { 1, 2, 15, 16, 17, 127, 128, 617, 5000, 60000 };
    for (const int n : lengths)
    {
        std::array<ChorusDelay, 3> many { { { 44100.0f, 1, 0.5f, 7.0f },
                                            { 44100.0f, 0, 37.0f, 7.0f },
                                            { 48000.0f, 1, 911.0f, 3.0f } } };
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
    }
}

} // namespace zr5
