#include "engine/dsp/RationalTanh.h"

#include <gtest/gtest.h>

// The vectors here are values of functions that are always inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <cmath>
#include <limits>

namespace zr5
{

TEST (RationalTanh, FollowsTanhWithinAFloatsResolution)
{
    // Odd, rising, within 5e-8 of the library tanh and never beyond +-1, over the clamp and far
    // past it.
    double previous = -1.0;
    for (int i = -400000; i <= 400000; ++i)
    {
        const double x = i * 5.0e-5;
        const double y = rationalTanh (x);
        ASSERT_NEAR (y, std::tanh (x), 5.0e-8) << x;
        ASSERT_EQ (rationalTanh (-x), -y) << x;
        ASSERT_GE (y, previous) << x;
        ASSERT_LE (std::abs (y), 1.0) << x;
        previous = y;
    }

    for (const double x : { 1.0e3, 1.0e300, std::numeric_limits<double>::infinity() })
    {
        EXPECT_NEAR (rationalTanh (x), 1.0, 5.0e-8) << x;
        EXPECT_NEAR (rationalTanh (-x), -1.0, 5.0e-8) << x;
    }
    EXPECT_TRUE (std::isnan (rationalTanh (std::numeric_limits<double>::quiet_NaN())));
}

TEST (RationalTanh, SmallValuesPassWithASlopeOfOne)
{
    // What keeps a quiet filter's cutoff and resonance: no gain at all near 0.
    for (const double x : { 1.0e-300, 1.0e-12, -3.0e-9 })
        EXPECT_EQ (rationalTanh (x), x);
    EXPECT_NEAR (rationalTanh (1.0e-4) / 1.0e-4, 1.0, 1.0e-8);
}

TEST (RationalTanh, LanesGiveWhatOneValueGives)
{
    // Two to an SSE register, as the effect's filter runs them.
    for (int i = -2000; i <= 2000; ++i)
    {
        const double a = i * 7.3e-3, b = -a * 0.37 + 1.0e-3;
        alignas (16) double lanes[2];
        _mm_store_pd (lanes, rationalTanh (_mm_set_pd (b, a)));
        ASSERT_EQ (lanes[0], rationalTanh (a)) << a;
        ASSERT_EQ (lanes[1], rationalTanh (b)) << b;
    }

    alignas (16) double lanes[2];
    _mm_store_pd (lanes, rationalTanh (_mm_set_pd (0.5, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (lanes[0]));
    EXPECT_EQ (lanes[1], rationalTanh (0.5));
}

TEST (RationalTanh, ExcessInSinglePrecisionKeepsItsDigits)
{
    // tanh (x) - x in floats, as the voices' filters saturate: within a few of its own last
    // digits of the exact excess where it is tiny, odd, and x plus it within 3e-6 of tanh (x)
    // (near the clamp the excess takes the digits of x).
    for (int i = -90000; i <= 90000; ++i)
    {
        const float x = (float) i * 1.0e-4f;
        const float excess = rationalTanhExcess (x);
        const double exact = std::tanh ((double) x) - (double) x;
        ASSERT_NEAR (excess, exact, 6.0e-8 + 1.0e-6 * std::abs (exact)) << x;
        ASSERT_EQ (rationalTanhExcess (-x), -excess) << x;
        ASSERT_NEAR (x + excess, std::tanh ((double) x), 3.0e-6) << x;
    }

    for (const float x : { 1.0e-3f, 3.0e-5f, -2.0e-6f })
        EXPECT_NEAR (rationalTanhExcess (x) / (-x * x * x / 3.0f), 1.0f, 1.0e-5f) << x;

    // The clamp: far beyond it the clamped value and its excess give +-1; NaN stays NaN.
    for (const float x : { 9.5f, 40.0f, 1.0e30f, std::numeric_limits<float>::infinity() })
    {
        const float clamped = rationalTanhClamp (x);
        EXPECT_EQ (clamped, 9.0f);
        EXPECT_NEAR (clamped + rationalTanhExcess (clamped), 1.0f, 3.0e-6) << x;
        EXPECT_EQ (rationalTanhClamp (-x), -9.0f);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (std::isnan (rationalTanhExcess (rationalTanhClamp (nan))));
}

TEST (RationalTanh, ExcessLanesGiveWhatOneValueGives)
{
    // Eight to a vector, as the voices' filters run them side by side.
    for (int i = -2000; i <= 2000; ++i)
    {
        const float a = (float) i * 7.3e-3f;
        const Float8 x {
            a,        -a * 0.37f + 1.0e-3f, a * a * 0.1f, -a * a * 0.1f - 20.0f, a * 1.0e-4f, -a,
            2.0f * a, 1.0e-20f * a
        };
        const Float8 clamped = rationalTanhClamp (x), excess = rationalTanhExcess (clamped);
        for (int l = 0; l < 8; ++l)
        {
            ASSERT_EQ (clamped[l], rationalTanhClamp (x[l])) << x[l];
            ASSERT_EQ (excess[l], rationalTanhExcess (rationalTanhClamp (x[l]))) << x[l];
        }
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Float8 clamped = rationalTanhClamp (Float8 { 0.5f, nan, -40.0f, 40.0f, 0, 0, 0, 0 });
    EXPECT_EQ (clamped[0], 0.5f);
    EXPECT_TRUE (std::isnan (clamped[1]));
    EXPECT_EQ (clamped[2], -9.0f);
    EXPECT_EQ (clamped[3], 9.0f);
    EXPECT_TRUE (std::isnan (rationalTanhExcess (clamped)[1]));
}

} // namespace zr5
