// FourLineSteps against DelayLineUnit's own followTime() and placeStep(): every tap and every
// clock field bit for bit, for lines of several lengths, rearmed or following, with times that
// wrap the read position, reach past the line, fall at or beyond 44100 samples, are negative or
// not a number, and write slots outside the line; and its gliding delays against
// DelayLineUnit::storageReadAt() at each step's delay.

#include "marlit/FourLineSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace marlit
{

namespace
{
using Clock = zr5::DelayLineUnit::StorageClock;

template <typename T>
bool sameBits (const T& a, const T& b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

struct Case
{
    bool rearm;
    int writeIndex;
    float rate;
};

/** Every tap and every clock field bit for bit. */
template <size_t count>
void expectSameSteps (const std::array<FourLineSteps::LineTaps, count>& expectedTaps,
                      const std::array<FourLineSteps::LineTaps, count>& actualTaps,
                      const std::array<Clock, 8>& expected, const std::array<Clock, 8>& actual)
{
    for (int i = 0; i < (int) count; ++i)
        for (size_t n = 0; n < 8; ++n)
        {
            const auto& e = expectedTaps[(size_t) i][n];
            const auto& a = actualTaps[(size_t) i][n];
            EXPECT_EQ (e.write, a.write) << "sample " << i << ", line " << n;
            EXPECT_EQ (e.i0, a.i0) << "sample " << i << ", line " << n;
            EXPECT_EQ (e.i1, a.i1) << "sample " << i << ", line " << n;
            EXPECT_TRUE (sameBits (e.fraction, a.fraction)) << "sample " << i << ", line " << n;
        }

    for (size_t n = 0; n < 8; ++n)
    {
        EXPECT_TRUE (sameBits (expected[n].smoothedTime, actual[n].smoothedTime)) << n;
        EXPECT_TRUE (sameBits (expected[n].delaySamples, actual[n].delaySamples)) << n;
        EXPECT_TRUE (sameBits (expected[n].readPosition, actual[n].readPosition)) << n;
        EXPECT_EQ (expected[n].writeIndex, actual[n].writeIndex) << n;
    }
}
} // namespace

class FourLineStepsTest : public ::testing::TestWithParam<Case>
{
};

TEST_P (FourLineStepsTest, StepsAsDelayLineUnitDoes)
{
    const auto c = GetParam();
    constexpr int count = 32;
    const int lengths[] { 44101, 300, 7, 2000, 44101, 1000, 64, 5 };

    std::array<Clock, 8> expected, actual;
    for (size_t n = 0; n < 8; ++n)
        expected[n] = { 0.01f * (float) n,      3.0f,       1.0f,   c.rate,
                        c.writeIndex + (int) n, lengths[n], c.rearm };
    actual = expected;

    // Targets in seconds: ordinary times, beyond the line, at 44100 samples, negative, NaN.
    juce::Random random (c.writeIndex + 3);
    std::array<std::array<float, 8>, count> times;
    for (int i = 0; i < count; ++i)
        for (size_t n = 0; n < 8; ++n)
        {
            const int kind = (i + (int) n) % 9;
            times[(size_t) i][n] = kind == 0 ? 44100.0f / c.rate
                : kind == 1                  ? -0.002f
                : kind == 2                  ? std::numeric_limits<float>::quiet_NaN()
                : kind == 3                  ? 2.0f
                                             : 0.05f * random.nextFloat();
        }

    std::array<FourLineSteps::LineTaps, count> expectedTaps, actualTaps;
    for (int i = 0; i < count; ++i)
        for (size_t n = 0; n < 8; ++n)
        {
            auto& clock = expected[n];
            const float smoothed = zr5::DelayLineUnit::followTime (
                clock.smoothedTime, times[(size_t) i][n], clock.rearm);
            expectedTaps[(size_t) i][n] = zr5::DelayLineUnit::placeStep (clock, smoothed);
        }

    FourLineSteps::place (actual.data(), times.data(), 0, actualTaps.data(), count);
    FourLineSteps::place (actual.data() + 4, times.data(), 4, actualTaps.data(), count);

    expectSameSteps (expectedTaps, actualTaps, expected, actual);
}

TEST_P (FourLineStepsTest, GlidesAsStorageReadsAtEachDelay)
{
    const auto c = GetParam();
    constexpr int count = 32;
    const int lengths[] { 44101, 300, 97, 2000, 44101, 1000, 64, 40 };
    // Delays rising, falling and still, from a few samples to most of a line.
    const float starts[] { 2.5f, 250.0f, 60.0f, 1999.0f, 30000.25f, 3.0f, 33.0f, 5.0f };
    const float steps[] { 0.01f, -0.003f, 0.0f, -0.02f, 0.004f, 0.031f, -0.5f, 0.1f };

    std::array<Clock, 8> expected, actual;
    for (size_t n = 0; n < 8; ++n)
        expected[n] = { 0.01f * (float) n,          3.0f,       1.0f,   c.rate,
                        c.writeIndex + 7 * (int) n, lengths[n], c.rearm };
    actual = expected;

    // placeStep() at a rate of 1 reads at its smoothed time as a delay in samples.
    std::array<FourLineSteps::LineTaps, count> expectedTaps, actualTaps;
    for (size_t n = 0; n < 8; ++n)
    {
        auto clock = expected[n];
        clock.sampleRate = 1.0f;
        for (int i = 0; i < count; ++i)
            expectedTaps[(size_t) i][n] =
                zr5::DelayLineUnit::placeStep (clock, starts[n] + (float) (i + 1) * steps[n]);
        expected[n].delaySamples = clock.delaySamples;
        expected[n].readPosition = clock.readPosition;
        expected[n].writeIndex = clock.writeIndex;
    }

    FourLineSteps::glide (actual.data(), starts, steps, 0, actualTaps.data(), count);
    FourLineSteps::glide (actual.data() + 4, starts + 4, steps + 4, 4, actualTaps.data(), count);

    expectSameSteps (expectedTaps, actualTaps, expected, actual);
}

INSTANTIATE_TEST_SUITE_P (Cases, FourLineStepsTest,
                          ::testing::Values (Case { true, 0, 44100.0f },
                                             Case { false, 0, 44100.0f },
                                             Case { false, 295, 96000.0f },
                                             Case { false, -3, 48000.0f },
                                             Case { true, 50000, 192000.0f }));

} // namespace marlit
