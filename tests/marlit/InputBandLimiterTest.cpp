#include "marlit/InputBandLimiter.h"

#include "engine/dsp/WideLanes.h"

#include "SignalTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace marlit
{

namespace
{
constexpr double rate = 44100.0;

struct PreparedLimiter : InputBandLimiter
{
    PreparedLimiter() { prepare ({ rate, 512, 2 }); }
};

/** Steady-state gain of each channel for a stereo sine, measured over the last half second. */
std::pair<double, double> stereoGainAt (double hz)
{
    PreparedLimiter limiter;
    const int length = (int) rate * 2;
    auto buffer = test::sine (2, length, hz, rate, 0.1f);
    test::processInBlocks (limiter, buffer, 512);
    const int start = length / 2;
    return { test::amplitudeAt (buffer, 0, start, length, hz, rate) / 0.1,
             test::amplitudeAt (buffer, 1, start, length, hz, rate) / 0.1 };
}
} // namespace

TEST (InputBandLimiter, SoundsAsTheFrameworkLadderFiltersWithinWhatTheirTableDeparts)
{
    // The limiter's stages are the framework's ladder filters with tanh in place of their
    // 128-point table and their sums regrouped. The table's slope at 0 is 0.9995, tanh's 1, and
    // it bends at its points: at any level, from quiet to far beyond the table's ends, the
    // limiter's level is within 0.03 dB of the framework's (0.015 dB measured), and what is left
    // once the levels match lies more than 57 dB under the signal (60 dB measured when quiet, 64
    // and 68 dB louder).
    using Mode = juce::dsp::LadderFilterMode;
    const std::array<std::array<float, 4>, 2> settings { { { 19.0f, 0.1f, 22000.0f, 0.005f },
                                                           { 18.0f, 0.09f, 22010.0f, 0.006f } } };

    for (const double sampleRate : { 44100.0, 96000.0 })
        for (const float amplitude : { 0.05f, 0.5f, 4.0f })
        {
            std::array<std::array<juce::dsp::LadderFilter<float>, 2>, 2> reference;
            for (size_t ch = 0; ch < 2; ++ch)
            {
                const auto& [highHz, highRes, lowHz, lowRes] = settings[ch];
                for (auto [filter, mode, hz, res] :
                     { std::tuple (&reference[ch][0], Mode::HPF12, highHz, highRes),
                       std::tuple (&reference[ch][1], Mode::LPF12, lowHz, lowRes) })
                {
                    filter->setMode (mode);
                    filter->setCutoffFrequencyHz (hz);
                    filter->setResonance (res);
                    filter->prepare ({ sampleRate, 512, 1 });
                }
            }

            InputBandLimiter limiter;
            limiter.prepare ({ sampleRate, 512, 2 });

            auto buffer = test::noise (2, 20000, amplitude, 7);
            auto expected = buffer;
            test::processInBlocks (limiter, buffer, 512);
            for (size_t ch = 0; ch < 2; ++ch)
            {
                auto block = juce::dsp::AudioBlock<float> (expected).getSingleChannelBlock (ch);
                for (auto& filter : reference[ch])
                    filter.process (juce::dsp::ProcessContextReplacing<float> (block));

                // The level that fits the framework's render best, and what is left beside it.
                double product = 0.0, wantEnergy = 0.0;
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    product +=
                        (double) buffer.getSample ((int) ch, i) * expected.getSample ((int) ch, i);
                    wantEnergy += juce::square ((double) expected.getSample ((int) ch, i));
                }
                const double gain = product / wantEnergy;
                double residual = 0.0;
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    residual += juce::square (buffer.getSample ((int) ch, i)
                                              - gain * expected.getSample ((int) ch, i));

                const auto where = testing::Message()
                    << sampleRate << " Hz, amplitude " << amplitude << ", channel " << ch;
                EXPECT_LT (std::abs (juce::Decibels::gainToDecibels (gain)), 0.03) << where;
                EXPECT_LT (10.0 * std::log10 (residual / wantEnergy), -57.0) << where;
            }
        }
}

TEST (InputBandLimiter, EverySampleIsTheScalarStagesToTheBit)
{
    // The four stages side by side, their low-passes two samples behind: whatever the block
    // lengths (shorter than the lag, too), channel count and level, every output bit (the sign of
    // a zero too) is what the stages give one sample at a time.
    struct Case
    {
        int channels;
        float amplitude;
        std::vector<int> blocks;
    };
    const Case cases[] {
        { 2, 0.5f, { 128 } },
        { 2, 30.0f, { 1, 2, 3, 0, 1, 1, 5, 64, 7 } }, // far beyond the saturation table's ends
        { 2, 2.0f, { 2, 1, 513, 0, 31 } },
        { 1, 3.0f, { 1, 3, 2, 100 } },
        { 3, 1.0f, { 97, 1, 2 } },
    };
    const std::array<std::array<float, 4>, 2> settings { { { 19.0f, 0.1f, 22000.0f, 0.005f },
                                                           { 18.0f, 0.09f, 22010.0f, 0.006f } } };

    for (const double sampleRate : { 44100.0, 96000.0 })
        for (const auto& c : cases)
        {
            InputBandLimiter limiter;
            limiter.prepare ({ sampleRate, 1024, 2 });
            std::vector<std::pair<LadderStage, LadderStage>> stages;
            for (const auto& [highHz, highRes, lowHz, lowRes] : settings)
            {
                stages.emplace_back (LadderStage (LadderStage::Mode::highPass12, highHz, highRes),
                                     LadderStage (LadderStage::Mode::lowPass12, lowHz, lowRes));
                stages.back().first.prepare (sampleRate);
                stages.back().second.prepare (sampleRate);
            }

            const int length = 6000;
            auto buffer = test::noise (c.channels, length, c.amplitude, 17);
            for (int i = 2000; i < 2600; ++i) // silence, where the states decay towards zeros
                for (int ch = 0; ch < c.channels; ++ch)
                    buffer.setSample (ch, i, 0.0f);
            const auto input = buffer;

            juce::dsp::AudioBlock<float> whole (buffer);
            for (int start = 0, b = 0; start < length; ++b)
            {
                const int n = std::min (c.blocks[(size_t) b % c.blocks.size()], length - start);
                limiter.process (whole.getSubBlock ((size_t) start, (size_t) n));
                start += n;
            }

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const float x = input.getSample (ch, i);
                    const float expected = ch < 2 ? stages[(size_t) ch].second.processSample (
                                               stages[(size_t) ch].first.processSample (x))
                                                  : x;
                    const float actual = buffer.getSample (ch, i);
                    ASSERT_EQ (std::memcmp (&actual, &expected, sizeof (float)), 0)
                        << sampleRate << " Hz, " << c.channels << " channels, amplitude "
                        << c.amplitude << ", channel " << ch << ", sample " << i << ": " << actual
                        << " != " << expected;
                }
        }
}

TEST (InputBandLimiter, InfinitiesAndNaNsGoWhereTheScalarStagesTakeThem)
{
    // An infinite input saturates the table's lookup at its ends, as the stages' does; a NaN
    // stays inside the table (no read beyond it) and turns the filters into NaNs, as theirs.
    InputBandLimiter limiter;
    limiter.prepare ({ 44100.0, 64, 2 });
    LadderStage highPass (LadderStage::Mode::highPass12, InputBandLimiter::leftHighPassHz, 0.1f);
    LadderStage lowPass (LadderStage::Mode::lowPass12, InputBandLimiter::leftLowPassHz, 0.005f);
    highPass.prepare (44100.0);
    lowPass.prepare (44100.0);

    const float inf = std::numeric_limits<float>::infinity();
    auto buffer = test::noise (1, 64, 1.0f, 5);
    buffer.setSample (0, 3, inf);
    buffer.setSample (0, 9, -inf);
    buffer.setSample (0, 40, std::numeric_limits<float>::quiet_NaN());
    const auto input = buffer;
    limiter.process (juce::dsp::AudioBlock<float> (buffer));

    for (int i = 0; i < 64; ++i)
    {
        const float expected =
            lowPass.processSample (highPass.processSample (input.getSample (0, i)));
        const float actual = buffer.getSample (0, i);
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (actual)) << i;
        else
            EXPECT_EQ (std::memcmp (&actual, &expected, sizeof (float)), 0)
                << i << ": " << actual << " != " << expected;
    }
    EXPECT_TRUE (std::isnan (buffer.getSample (0, 63)));
}

#if MARLIT_FLOAT_LANES
namespace
{
enum class Saturations
{
    fourLanes,
    eightLanes,
    eightLanesBuiltForAvx2
};

/** The frames of a run as processFrames<wide> hands them on, written back in place. */
template <bool wide>
void framesInPlace (InputBandLimiter& limiter, float* left, float* right, size_t n)
{
    limiter.processFrames<wide> (left, right, n,
                                 [left, right] (size_t i, float l, float r)
                                 {
                                     left[i] = l;
                                     if (right != nullptr)
                                         right[i] = r;
                                 });
}

__attribute__ ((target ("avx2"))) void framesInPlaceAvx2 (InputBandLimiter& limiter, float* left,
                                                          float* right, size_t n)
{
    framesInPlace<true> (limiter, left, right, n);
}
} // namespace

TEST (InputBandLimiter, EightLaneSaturationsGiveTheFourLanesBits)
{
    // The input's and the feedback's saturations in one eight-lane vector, built for any
    // processor and for AVX2, give every bit (infinities, NaNs and the sign of a zero too) the
    // two four-lane ones give, on two channels and on one, in blocks shorter than the lag too.
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto saturations : { Saturations::eightLanes, Saturations::eightLanesBuiltForAvx2 })
        for (const int channels : { 2, 1 })
        {
            if (saturations == Saturations::eightLanesBuiltForAvx2
                && ! zr5::processorFeatures().avx2)
                GTEST_SKIP() << "no AVX2 on this processor";

            const int length = 4000;
            auto expected = test::noise (channels, length, 3.0f, 29);
            for (int ch = 0; ch < channels; ++ch)
            {
                for (int i = 1000; i < 1500; ++i)
                    expected.setSample (ch, i, 0.0f);
                expected.setSample (ch, 2000, inf);
                expected.setSample (ch, 2100, -inf);
                expected.setSample (ch, 3900, std::numeric_limits<float>::quiet_NaN());
            }
            auto actual = expected;

            InputBandLimiter fourLanes, eightLanes;
            fourLanes.prepare ({ 48000.0, 1024, 2 });
            eightLanes.prepare ({ 48000.0, 1024, 2 });
            const int blocks[] { 1, 2, 128, 3, 0, 517, 64 };
            for (int start = 0, b = 0; start < length; ++b)
            {
                const int n = std::min (blocks[b % 7], length - start);
                const auto row = [n, start, channels] (juce::AudioBuffer<float>& buffer, int ch)
                { return ch < channels ? buffer.getWritePointer (ch, start) : nullptr; };
                framesInPlace<false> (fourLanes, row (expected, 0), row (expected, 1), (size_t) n);
                if (saturations == Saturations::eightLanes)
                    framesInPlace<true> (eightLanes, row (actual, 0), row (actual, 1), (size_t) n);
                else
                    framesInPlaceAvx2 (eightLanes, row (actual, 0), row (actual, 1), (size_t) n);
                start += n;
            }

            bool nanSeen = false;
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const float e = expected.getSample (ch, i), a = actual.getSample (ch, i);
                    nanSeen = nanSeen || std::isnan (e);
                    ASSERT_EQ (std::memcmp (&a, &e, sizeof (float)), 0)
                        << (int) saturations << ", " << channels << " channels, channel " << ch
                        << ", sample " << i << ": " << a << " != " << e;
                }
            EXPECT_TRUE (nanSeen);
        }
}
#endif

// The stages' saturation is tanh within 1.01e-4 up to the input's limit of 5 and within float
// rounding up to 2, where the feedback's states stay; odd, and rising all the way but for dips
// of a few units of the last bit.
TEST (LadderStage, SaturationIsTanhOddAndRisingUpToTheInputsLimit)
{
    float highest = 0.0f, worstNear = 0.0f, worstFar = 0.0f;
    for (int i = 0; i <= 50000; ++i)
    {
        const float x = LadderStage::saturationLimit * (float) i / 50000.0f;
        const float y = LadderStage::saturate (x);
        ASSERT_EQ (LadderStage::saturate (-x), -y) << x;
        ASSERT_GT (y, highest - 5.0e-7f) << x;
        highest = std::max (highest, y);
        float& worst = x <= 2.0f ? worstNear : worstFar;
        worst = std::max (worst, std::abs (y - std::tanh (x)));
    }
    EXPECT_LT (worstNear, 3.0e-7f);
    EXPECT_LT (worstFar, 1.02e-4f);
    EXPECT_GT (highest, 0.9999f);
}

TEST (InputBandLimiter, PassesTheMiddleFlatAndCutsSubsonics)
{
    const auto [left1k, right1k] = stereoGainAt (1000.0);
    const auto [left200, right200] = stereoGainAt (200.0);
    const auto [left10, right10] = stereoGainAt (10.0);

    // The framework's ladder filters have a gain of their own; the passband is flat around it.
    EXPECT_GT (left1k, 0.5);
    EXPECT_LT (left1k, 1.5);
    EXPECT_NEAR (right1k, left1k, 0.01 * left1k);
    EXPECT_NEAR (left200, left1k, 0.02 * left1k);
    EXPECT_NEAR (right200, right1k, 0.02 * right1k);

    // 10 Hz is about an octave below both high-passes: 12 dB per octave.
    EXPECT_LT (left10, 0.35 * left1k);
    EXPECT_LT (right10, 0.4 * right1k);
}

TEST (InputBandLimiter, ChannelsDifferAndMonoTakesTheLeftPair)
{
    const int length = 22050;
    const auto input = test::noise (1, length, 0.5f, 7);

    juce::AudioBuffer<float> stereo (2, length);
    stereo.copyFrom (0, 0, input, 0, 0, length);
    stereo.copyFrom (1, 0, input, 0, 0, length);
    PreparedLimiter stereoLimiter;
    test::processInBlocks (stereoLimiter, stereo, 256);

    auto mono = input;
    PreparedLimiter monoLimiter;
    test::processInBlocks (monoLimiter, mono, 256);

    bool channelsDiffer = false;
    for (int i = 0; i < length; ++i)
    {
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
        channelsDiffer = channelsDiffer || stereo.getSample (0, i) != stereo.getSample (1, i);
    }
    EXPECT_TRUE (channelsDiffer);
}

TEST (InputBandLimiter, LeavesChannelsBeyondTheSecondUntouched)
{
    auto buffer = test::noise (3, 1024, 0.5f, 3);
    const auto original = buffer;

    PreparedLimiter limiter;
    test::processInBlocks (limiter, buffer, 1024);

    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (buffer.getSample (2, i), original.getSample (2, i));
    EXPECT_NE (buffer.getSample (0, 500), original.getSample (0, 500));
}

} // namespace marlit
