// FourLineSteps against DelayLineUnit's own followTime() and placeStep(): every tap and every
// clock field bit for bit, for lines of several lengths, rearmed or following, with times that
// wrap the read position, reach past the line, fall at or beyond 44100 samples, are negative or
// not a number, and write slots outside the line; and its gliding reads against their plain
// definition.

#include "marlit/FourLineSteps.h"

#include "engine/dsp/WideLanes.h"
#include "tests/support/InstructionSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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

/** Every clock field the steps move, bit for bit. */
void expectSameClocks (const std::array<Clock, 8>& expected, const std::array<Clock, 8>& actual)
{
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

    for (int i = 0; i < count; ++i)
        for (size_t n = 0; n < 8; ++n)
        {
            const auto& e = expectedTaps[(size_t) i][n];
            const auto& a = actualTaps[(size_t) i][n];
            EXPECT_EQ (e.write, a.write) << "sample " << i << ", line " << n;
            EXPECT_EQ (e.i0, a.i0) << "sample " << i << ", line " << n;
            EXPECT_EQ (e.i1, a.i1) << "sample " << i << ", line " << n;
            EXPECT_TRUE (sameBits (e.fraction, a.fraction)) << "sample " << i << ", line " << n;
        }
    expectSameClocks (expected, actual);
}

INSTANTIATE_TEST_SUITE_P (Cases, FourLineStepsTest,
                          ::testing::Values (Case { true, 0, 44100.0f },
                                             Case { false, 0, 44100.0f },
                                             Case { false, 295, 96000.0f },
                                             Case { false, -3, 48000.0f },
                                             Case { true, 50000, 192000.0f }));

namespace
{
struct GlideCase
{
    int length, writeStart;
    float startDelay, delayStep;
    int count;
};

/** readGliding() over the case's line, each read against the slots it is defined by. */
void expectReadsBetweenSlots (const GlideCase& c, const std::vector<float>& line)
{
    float reads[FourLineSteps::maximumGlide];
    FourLineSteps::readGliding (line.data(), c.length, c.writeStart, c.startDelay, c.delayStep,
                                c.count, reads);

    // Sample i writes slot writeStart + i and reads between the slots at and after that slot
    // less the delay, rounded up, by the fraction the rounding took.
    for (int i = 0; i < c.count; ++i)
    {
        const float delay = c.startDelay + (float) (i + 1) * c.delayStep;
        const float up = std::ceil (delay);
        const float fraction = up - delay;
        const int i0 = ((c.writeStart + i - (int) up) % c.length + c.length) % c.length;
        const int i1 = (i0 + 1) % c.length;
        const float expected = fraction * line[(size_t) i1] + (1.0f - fraction) * line[(size_t) i0];
        EXPECT_TRUE (sameBits (expected, reads[i])) << "sample " << i;
    }
}
} // namespace

class GlidingReadTest : public ::testing::TestWithParam<GlideCase>
{
};

TEST_P (GlidingReadTest, ReadsEachSampleBetweenItsTwoSlots)
{
    const auto c = GetParam();
    std::vector<float> line ((size_t) c.length);
    juce::Random random (c.length + c.writeStart);
    for (auto& x : line)
        x = random.nextFloat() - 0.5f;

    // Eight samples at a time with AVX2 and wider, and four at a time below it.
    for (const auto set : ::test::supportedInstructionSets())
    {
        SCOPED_TRACE (::test::nameOf (set));
        const ::test::InstructionSetCap cap (set);
        expectReadsBetweenSlots (c, line);
    }
}

// Delays rising, falling and still, whole and not, crossing a whole sample or more than one,
// reads that wrap around the line's end and writes that do.
INSTANTIATE_TEST_SUITE_P (Cases, GlidingReadTest,
                          ::testing::Values (GlideCase { 44101, 0, 2000.25f, 0.01f, 32 },
                                             GlideCase { 44101, 44090, 1935.0f, -0.003f, 32 },
                                             GlideCase { 3000, 100, 1999.5f, 0.0f, 7 },
                                             GlideCase { 3000, 2990, 40.0f, 0.0f, 32 },
                                             GlideCase { 300, 20, 35.99f, 0.01f, 29 },
                                             GlideCase { 300, 299, 100.0f, -0.07f, 32 },
                                             GlideCase { 500, 3, 50.0f, 0.5f, 32 },
                                             GlideCase { 44101, 7, 30000.125f, 0.004f, 1 }));

} // namespace marlit
