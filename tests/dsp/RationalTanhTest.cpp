#include "engine/dsp/RationalTanh.h"

#include <gtest/gtest.h>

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
    // Two to an SSE register, as the effect's filter runs them, and four to a vector, as the
    // voices' filters run them.
    for (int i = -2000; i <= 2000; ++i)
    {
        const double a = i * 7.3e-3, b = -a * 0.37 + 1.0e-3;
        alignas (16) double lanes[2];
        _mm_store_pd (lanes, rationalTanh (_mm_set_pd (b, a)));
        ASSERT_EQ (lanes[0], rationalTanh (a)) << a;
        ASSERT_EQ (lanes[1], rationalTanh (b)) << b;

        const double c = a * a * 0.1, d = -c - 20.0;
        const Double4 four = rationalTanh (Double4 { a, b, c, d });
        ASSERT_EQ (four[0], rationalTanh (a)) << a;
        ASSERT_EQ (four[1], rationalTanh (b)) << b;
        ASSERT_EQ (four[2], rationalTanh (c)) << c;
        ASSERT_EQ (four[3], rationalTanh (d)) << d;
    }

    alignas (16) double lanes[2];
    _mm_store_pd (lanes, rationalTanh (_mm_set_pd (0.5, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (lanes[0]));
    EXPECT_EQ (lanes[1], rationalTanh (0.5));

    const Double4 four =
        rationalTanh (Double4 { 0.5, std::numeric_limits<double>::quiet_NaN(), -40.0, 40.0 });
    EXPECT_EQ (four[0], rationalTanh (0.5));
    EXPECT_TRUE (std::isnan (four[1]));
    EXPECT_EQ (four[2], rationalTanh (-40.0));
    EXPECT_EQ (four[3], rationalTanh (40.0));
}

} // namespace zr5
