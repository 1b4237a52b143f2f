#include "marlit/FxTone.h"

#include "SignalTools.h"

#include <gtest/gtest.h>

namespace marlit
{

namespace
{
constexpr double rate = 44100.0;

class FxToneTest : public ::testing::Test
{
protected:
    /** Steady gains at DC and at the Nyquist frequency (an alternating signal). */
    std::pair<float, float> edgeGains (int numChannels)
    {
        tone.prepare (rate);
        juce::AudioBuffer<float> dc (numChannels, 22050), nyquist (numChannels, 22050);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < 22050; ++i)
            {
                dc.setSample (ch, i, 0.01f);
                nyquist.setSample (ch, i, (i % 2 == 0 ? 0.01f : -0.01f));
            }

        test::processInBlocks (tone, dc, 256);
        tone.prepare (rate);
        test::processInBlocks (tone, nyquist, 256);
        return { dc.getSample (0, 22049) / 0.01f, std::abs (nyquist.getSample (0, 22049)) / 0.01f };
    }

    std::atomic<float> dark { 1.0f }, bright { 1.0f };
    FxTone tone { &dark, &bright };
};
} // namespace

TEST_F (FxToneTest, FlatSettingsLeaveTheSignalAsItWas)
{
    // 1, and 1 as a host hands it back from its normalised form, one float step off.
    const float below = std::nextafter (1.0f, 0.0f), above = std::nextafter (1.0f, 2.0f);
    const juce::NormalisableRange<float> range (0.1f, 10.0f, 0.0f, 0.29f);
    const float handedBack = range.convertFrom0to1 ((float) (double) range.convertTo0to1 (1.0f));
    EXPECT_TRUE (handedBack == 1.0f || handedBack == below || handedBack == above) << handedBack;

    for (const auto& [darkFactor, brightFactor] :
         { std::pair { 1.0f, 1.0f }, { below, above }, { above, below }, { handedBack, 1.0f } })
        for (int numChannels : { 1, 2 })
        {
            dark = darkFactor;
            bright = brightFactor;
            tone.prepare (rate);
            auto buffer = test::noise (numChannels, 22050, 0.8f, 17);
            const auto input = buffer;
            test::processInBlocks (tone, buffer, 128);

            // The low shelf starts at 1 dB and settles to flat within 0.04 s; a flat shelf then
            // passes the signal, and on one channel it is skipped altogether. On two, once what
            // the glide left in the shelves has died away below -120 dBFS, they are cleared and
            // the signal passes as it is.
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 4410; i < 22050; ++i)
                {
                    if (numChannels == 1 || i >= 8820)
                        ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i))
                            << darkFactor << " / " << brightFactor << ", " << numChannels
                            << " channels, sample " << i;
                    else
                        ASSERT_NEAR (buffer.getSample (ch, i), input.getSample (ch, i), 1.0e-5f)
                            << i;
                }
        }
}

TEST_F (FxToneTest, ShelvesReachTheirFactorAtTheEdgesWithCompensation)
{
    struct Case
    {
        float dark, bright, compensation;
    };
    const Case cases[] {
        { 10.0f, 1.0f, 0.48051f },  // +20 dB bass, 1 / (0.5 + 0.5 sqrt 10)
        { 1.0f, 10.0f, 0.48051f },  // +20 dB treble
        { 0.1f, 1.0f, 1.51949f },   // cuts raise the level
        { 10.0f, 10.0f, 0.31623f }, // 1 / sqrt 10
        { 0.1f, 10.0f, 0.57496f },  // 1 / (0.5 sqrt 0.1 + 0.5 sqrt 10)
    };

    for (const auto& c : cases)
    {
        dark = c.dark;
        bright = c.bright;
        EXPECT_NEAR (FxTone::compensationFor (c.dark, c.bright), c.compensation, 1.0e-5);

        for (int numChannels : { 1, 2 })
        {
            const auto [dcGain, nyquistGain] = edgeGains (numChannels);
            EXPECT_NEAR (dcGain, c.dark * c.compensation, 0.005f * c.dark)
                << c.dark << " " << c.bright;
            EXPECT_NEAR (nyquistGain, c.bright * c.compensation, 0.005f * c.bright)
                << c.dark << " " << c.bright;
        }
    }
}

TEST_F (FxToneTest, ChangesGlide)
{
    tone.prepare (rate);
    juce::AudioBuffer<float> dc (1, 8820);
    for (int i = 0; i < 8820; ++i)
        dc.setSample (0, i, 0.01f);
    test::processInBlocks (tone, dc, 256);

    // Up to +20 dB of bass: the compensation glides over 0.02 s, the shelf over 0.04 s (half that
    // on one channel); no jump at the change.
    dark = 10.0f;
    for (int i = 0; i < 8820; ++i)
        dc.setSample (0, i, 0.01f);
    test::processInBlocks (tone, dc, 256);

    const auto gainAt = [&dc] (int i) { return dc.getSample (0, i) / 0.01f; };
    EXPECT_NEAR (gainAt (0), 1.0f, 0.02f);
    EXPECT_GT (gainAt (441), 1.2f);
    EXPECT_LT (gainAt (441), 3.5f);
    EXPECT_NEAR (gainAt (8819), 4.8051f, 0.03f);
}

} // namespace marlit
