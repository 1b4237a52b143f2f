/*
 * Measures a resonant low-pass filter from the outside: its gain below, at and above the cutoff,
 * its tanh saturation, its turn into a sine at high resonance, and its stability at low sample
 * rates. The fixture owns the two atomics the filter reads, so a test steers it by storing values
 * and then processing blocks. prepare() has to come before any processing, and gainAt() relies on
 * the rate stored there. Parameters changed without another prepare() exercise the fades of a
 * running filter.
 */
#include "marlit/FxFilter.h"

#include "SignalTools.h"

#include <gtest/gtest.h>

namespace marlit
{

namespace
{
class FxFilterTest : public ::testing::Test
{
protected:
    // Keeps the rate as well as preparing the filter, because gainAt() generates and measures its
    // sine at that rate. Calling filter.prepare() directly would leave the two apart.
    void prepare (double newRate)
    {
        rate = newRate;
        filter.prepare (rate);
    }

    /** The steady gain for a sine of the given frequency and amplitude, after a second. */
    double gainAt (double hz, float amplitude, int numChannels = 1)
    {
        // Two seconds of sine, 88200 samples at 44100 Hz. Only the second half is measured, so the
        // filter's start, or the tail of an earlier call, has a second to die away.
        const int length = (int) rate * 2;
        auto buffer = test::sine (numChannels, length, hz, rate, amplitude);
        test::processInBlocks (filter, buffer, 512);
        return test::amplitudeAt (buffer, 0, length / 2, length, hz, rate) / amplitude;
    }

    double rate = 44100.0;
    // Declared ahead of the filter, which is given their addresses, so that they outlive it.
    std::atomic<float> cutoff { 18000.0f }, resonance { 0.1f };
    FxFilter filter { &cutoff, &resonance };
};

double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    return buffer.getRMSLevel (channel, start, end - start);
}
} // namespace

TEST_F (FxFilterTest, DefaultCutoffPassesTheAudibleRangeUnchanged)
{
    prepare (44100.0);
    // At amplitude 0.1 the saturation hardly shows: tanh (0.1) is 0.0997.
    EXPECT_NEAR (gainAt (1000.0, 0.1f), 1.0, 0.01);
    EXPECT_NEAR (gainAt (5000.0, 0.1f), 1.0, 0.05);
}

TEST_F (FxFilterTest, GainAtTheCutoffIsOneOverKSquared)
{
    // Each bilinear section has a gain of 1 / k at the cutoff; k = max (2 (1 - r), 0.001) with r
    // at least 0.25.
    struct Case
    {
        float resonance;
        double k;
    };
    // Resonance 0.1 is raised to 0.25, giving 2 x 0.75 = 1.5 like the second case; 0.9 gives 0.2,
    // a gain of 25.
    const Case cases[] {
        { 0.1f, 1.5 }, { 0.25f, 1.5 }, { 0.5f, 1.0 }, { 0.8f, 0.4 }, { 0.9f, 0.2 }
    };

    for (const auto& c : cases)
    {
        resonance = c.resonance;
        cutoff = 1000.0f;
        prepare (44100.0);
        EXPECT_NEAR (FxFilter::dampingFor (c.resonance), c.k, 1.0e-6) << c.resonance;
        // The input is tiny so that even a gain of 25 only reaches 0.025, where tanh is still
        // practically linear. The tolerance is 1% of the expected gain.
        EXPECT_NEAR (gainAt (1000.0, 0.001f), 1.0 / (c.k * c.k), 0.01 / (c.k * c.k)) << c.resonance;
    }

    EXPECT_NEAR (FxFilter::dampingFor (1.0f), 0.001, 1.0e-9);
}

TEST_F (FxFilterTest, LoudSignalsKeepTheCutoffAndResonanceOfAnExactTanh)
{
    // Driven into its saturation, the filter's gain below, at and above the cutoff is that of the
    // same two sections around the library tanh.
    const auto exactTanhGainAt = [this] (double hz, float amplitude, float r, int numChannels)
    {
        const double c = std::tan (juce::MathConstants<double>::pi * (double) (1000.0f / 44100.0f));
        // Taking k from dampingFor() gives the reference the same lower limit on resonance, so r =
        // 0.1 is compared at k = 1.5 on both sides.
        const double k = FxFilter::dampingFor (r), d = 1.0 + k * c + c * c;
        const double b0 = c * c / d, b1 = 2.0 * b0, a1 = 2.0 * (c * c - 1.0) / d,
                     a2 = (1.0 - k * c + c * c) / d;
        const int length = (int) rate * 2;
        auto buffer = test::sine (numChannels, length, hz, rate, amplitude);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            double s1 = 0.0, s2 = 0.0, t1 = 0.0, t2 = 0.0;
            for (int i = 0; i < length; ++i)
            {
                const double x = buffer.getSample (ch, i);
                const double y = b0 * x + s1;
                s1 = b1 * x + s2 - a1 * y;
                s2 = b0 * x - a2 * y;
                // The first section's output is narrowed to float before it enters the second.
                const double y1 = (double) (float) y;
                // The tanh sits inside the second section's loop: the saturated y2 feeds t1 and
                // t2, so loudness shifts the resonance itself and does not merely shape the
                // output.
                const double y2 = std::tanh (b0 * y1 + t1);
                t1 = b1 * y1 + t2 - a1 * y2;
                t2 = b0 * y1 - a2 * y2;
                buffer.setSample (ch, i, (float) y2);
            }
        }
        return test::amplitudeAt (buffer, 0, length / 2, length, hz, rate) / amplitude;
    };

    for (const float r : { 0.1f, 0.6f, 0.9f })
        for (const float amplitude : { 0.3f, 0.9f })
            for (const double hz : { 500.0, 1000.0, 2000.0 })
                for (int numChannels : { 1, 2 })
                {
                    resonance = r;
                    cutoff = 1000.0f;
                    prepare (44100.0);
                    const double expected = exactTanhGainAt (hz, amplitude, r, numChannels);
                    EXPECT_NEAR (gainAt (hz, amplitude, numChannels), expected, 1.0e-4 * expected)
                        << r << ", " << amplitude << ", " << hz << " Hz, " << numChannels;
                }
}

TEST_F (FxFilterTest, ResonanceBelowAQuarterActsAsAQuarter)
{
    const auto input = test::noise (2, 8192, 0.5f, 5);
    auto low = input, quarter = input;
    cutoff = 2000.0f;

    resonance = 0.1f;
    prepare (48000.0);
    test::processInBlocks (filter, low, 128);

    // The second filter has its own resonance but shares the cutoff, so only the resonance can
    // make the outputs differ.
    std::atomic<float> quarterResonance { 0.25f };
    FxFilter other { &cutoff, &quarterResonance };
    other.prepare (48000.0);
    test::processInBlocks (other, quarter, 128);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8192; ++i)
            ASSERT_EQ (low.getSample (ch, i), quarter.getSample (ch, i));
}

TEST_F (FxFilterTest, HighResonanceTurnsTheOutputIntoASineAtTheCutoff)
{
    for (int numChannels : { 1, 2 })
    {
        cutoff = 1000.0f;
        resonance = 1.0f;
        prepare (44100.0);

        // The crossfade takes 0.01 s on one channel, 0.005 s on two; the loud input is then gone.
        auto buffer = test::noise (numChannels, 44100, 0.9f, 21);
        test::processInBlocks (filter, buffer, 64);

        // The fades last 441 and about 221 samples at 44100 Hz; both starts lie just past them.
        const int settled = numChannels == 1 ? 450 : 230;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            EXPECT_NEAR (test::amplitudeAt (buffer, ch, settled, settled + 4410, 1000.0, 44100.0),
                         0.15, 0.002);
            // The RMS covers what the reading at 1000 Hz cannot: a lone sine of 0.15 has an RMS of
            // 0.106, and leftover noise would raise it.
            EXPECT_NEAR (rms (buffer, ch, settled, settled + 4410), 0.15 / std::sqrt (2.0), 0.002);
        }

        // Below 0.94 it fades back to the filter, here filtering silence.
        resonance = 0.5f;
        // No prepare() here, so the fade starts from the running sine.
        buffer.clear();
        test::processInBlocks (filter, buffer, 64);
        EXPECT_LT (buffer.getMagnitude (0, 1000, 8000), 1.0e-4f) << numChannels;
    }
}

TEST_F (FxFilterTest, SelfOscillationStartsAbove0_94)
{
    cutoff = 1000.0f;
    resonance = 0.93f;
    prepare (44100.0);
    juce::AudioBuffer<float> silence (1, 8820);
    silence.clear();
    test::processInBlocks (filter, silence, 256);
    EXPECT_EQ (silence.getMagnitude (0, 0, 8820), 0.0f);

    resonance = 0.95f;
    // The buffer is still all zeros after the check above, so the sine needs no input to start.
    test::processInBlocks (filter, silence, 256);
    EXPECT_NEAR (silence.getMagnitude (0, 1000, 7820), 0.15f, 0.001f);
}

TEST_F (FxFilterTest, TheSineStopsRisingAt11951HzOnOneChannelOnly)
{
    cutoff = 15000.0f;
    resonance = 1.0f;

    for (int numChannels : { 1, 2 })
    {
        prepare (44100.0);
        juce::AudioBuffer<float> buffer (numChannels, 44100 * 2);
        buffer.clear();
        test::processInBlocks (filter, buffer, 512);

        const double expectedHz = numChannels == 1 ? 11951.0 : 15000.0;
        const double otherHz = numChannels == 1 ? 15000.0 : 11951.0;
        // The window is one whole second, which holds complete cycles of both 11951 and 15000 Hz.
        EXPECT_NEAR (test::amplitudeAt (buffer, 0, 44100, 88200, expectedHz, 44100.0), 0.15, 0.003)
            << numChannels;
        EXPECT_LT (test::amplitudeAt (buffer, 0, 44100, 88200, otherHz, 44100.0), 0.003)
            << numChannels;
    }
}

TEST_F (FxFilterTest, StaysStableBelowTheNyquistFrequencyAtLowRates)
{
    // At 36 kHz and below the 18 kHz default would sit at or above the Nyquist frequency.
    for (double r : { 22050.0, 32000.0, 36000.0, 44100.0 })
    {
        cutoff = 18000.0f;
        resonance = 0.1f;
        prepare (r);

        auto buffer = test::noise (2, (int) r, 1.0f, 9);
        test::processInBlocks (filter, buffer, 300);
        EXPECT_TRUE (test::allFinite (buffer)) << r;
        EXPECT_LE (buffer.getMagnitude (0, buffer.getNumSamples()), 1.15f) << r;

        // Prepares again so that the gain is measured afresh after the full-scale noise.
        prepare (r);
        EXPECT_NEAR (gainAt (1000.0, 0.1f, 2), 1.0, 0.02) << r;
    }
    // 16200 is 0.45 x 36000, below the Nyquist frequency of 18000 Hz.
    EXPECT_FLOAT_EQ (FxFilter::maxCutoffFor (36000.0f), 16200.0f);
}

} // namespace marlit
