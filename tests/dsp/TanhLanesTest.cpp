#include "engine/dsp/TanhLanes.h"
#include "engine/dsp/WideLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// The vectors here never cross a call that is not inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zr5
{

namespace
{
std::uint64_t bitsOf (double x)
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}
} // namespace

TEST (TanhLanes, FollowsTheLibraryAcrossTheRange)
{
    // The exponential within a few roundings of the library's, relatively, over its whole range;
    // tanh within 1e-15 of the library's, absolutely, where it bends and where it saturates.
    double worstExp = 0.0, worstTanh = 0.0;
    for (double x = -700.0; x <= 700.0; x += 0.0137)
        worstExp = std::max (worstExp, std::abs (expLanes (x) / std::exp (x) - 1.0));

    for (double x = -40.0; x <= 40.0; x += 0.000731)
        worstTanh = std::max (worstTanh, std::abs (tanhLanes (x) - std::tanh (x)));

    EXPECT_LT (worstExp, 1e-15);
    EXPECT_LT (worstTanh, 1e-15);
}

TEST (TanhLanes, LimitsZeroAndValuesThatAreNoNumber)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double x, expected;
    } cases[] = { { 0.0, 0.0 },       { 350.0, 1.0 }, { -350.0, -1.0 }, { 1.0e300, 1.0 },
                  { -1.0e300, -1.0 }, { inf, 1.0 },   { -inf, -1.0 } };

    for (const auto& c : cases)
        EXPECT_EQ (tanhLanes (c.x), c.expected) << c.x;

    EXPECT_TRUE (std::isnan (tanhLanes (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (tanhLanes (Double4 { 0.5, std::nan (""), -0.5, 2.0 })[1]));
}

TEST (TanhLanes, FourLanesGiveOneLanesBits)
{
    // A voice must sound the same whichever lane, or none, computes its saturation.
    std::mt19937_64 random (7);
    std::uniform_real_distribution<double> wide (-400.0, 400.0), narrow (-3.0, 3.0);

    for (int i = 0; i < 20000; ++i)
    {
        auto& distribution = i % 2 == 0 ? narrow : wide;
        const Double4 x { distribution (random), distribution (random), distribution (random),
                          distribution (random) };
        const Double4 y = tanhLanes (x);
        for (int l = 0; l < 4; ++l)
            ASSERT_EQ (bitsOf (y[l]), bitsOf (tanhLanes (x[l]))) << x[l];
    }
}

TEST (TanhLanes, FromTwiceGivesTheBitsOfTanhLanes)
{
    // The filter lanes take tanh from 2x, with the limits applied to the result and, on AVX, the
    // rounding by instruction: for any x, in the range, at and beyond the limits, at the
    // infinities and for values that are no number, the bits must be tanhLanes (x)'s.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937_64 random (11);
    std::uniform_real_distribution<double> wide (-400.0, 400.0), narrow (-3.0, 3.0);
    std::vector<double> xs { 0.0,     -0.0,     349.9999, 350.0, 350.0001, -350.0,   -350.0001,
                             1.0e300, -1.0e300, inf,      -inf,  nan,      1.0e-300, -2.5e-310 };
    for (int i = 0; i < 40000; ++i)
        xs.push_back (i % 2 == 0 ? narrow (random) : wide (random));

    for (const bool byInstruction : { false, true })
    {
        if (byInstruction && ! processorFeatures().avx)
            continue;

        for (size_t i = 0; i + 4 <= xs.size(); i += 4)
        {
            const Double4 x { xs[i], xs[i + 1], xs[i + 2], xs[i + 3] };
            const Double4 y =
                byInstruction ? tanhFromTwice<true> (2.0 * x) : tanhFromTwice<false> (2.0 * x);
            for (int l = 0; l < 4; ++l)
            {
                if (std::isnan (x[l]))
                    ASSERT_TRUE (std::isnan (y[l])) << "by instruction " << byInstruction;
                else
                    ASSERT_EQ (bitsOf (y[l]), bitsOf (tanhLanes (x[l])))
                        << x[l] << ", by instruction " << byInstruction;
            }
        }
    }
}

} // namespace zr5
