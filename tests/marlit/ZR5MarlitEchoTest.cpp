#include "marlit/ZR5MarlitAudioProcessor.h"

#include "ProcessorTools.h"
#include "marlit/ParameterIDs.h"

#include <gtest/gtest.h>

namespace marlit
{

namespace
{
namespace ids = ParameterIDs;

/** A processor with the given channel count in and out, the echo at DELAYAMT 0.4. */
struct EchoChain
{
    EchoChain (int numChannels, double rate)
        : sampleRate (rate)
    {
        if (numChannels == 1)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::mono());
            processor.setBusesLayout (layout);
        }
        test::setParameter (processor, ids::delayAmount, 0.4f);
        test::setParameter (processor, ids::delayLength, 0.5f);
        processor.setPlayHead (&playHead);
        processor.setRateAndBufferSizeDetails (rate, 256);
        processor.prepareToPlay (rate, 256);
        buffer.setSize (numChannels, 256);
    }

    /** Renders numSamples of the input function (same on every channel); returns channel 0. */
    std::vector<float> render (int numSamples, const std::function<float (int)>& input)
    {
        std::vector<float> out;
        while ((int) out.size() < numSamples)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, input (position + i));
            processor.processBlock (buffer, midi);
            position += 256;
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
        }
        return out;
    }

    ZR5MarlitAudioProcessor processor;
    test::FakePlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double sampleRate;
    int position = 0;
};

double rmsAround (const std::vector<float>& signal, int centre, int halfWidth)
{
    double sum = 0.0;
    for (int i = std::max (0, centre - halfWidth);
         i < std::min ((int) signal.size(), centre + halfWidth); ++i)
        sum += (double) signal[(size_t) i] * signal[(size_t) i];
    return std::sqrt (sum);
}
} // namespace

// A small click returns after 0.5 s at 0.48 of its level and then loses 0.99 x 0.4 per repeat,
// on the stereo path and on the one-channel path alike; the first repeat already sits on its
// place, so the time did not glide in from the line's 6 s.
TEST (MarlitEcho, RepeatsAtItsTimeWithItsLoopGainOnBothPaths)
{
    for (const int numChannels : { 2, 1 })
    {
        EchoChain chain (numChannels, 48000.0);
        const auto out =
            chain.render (48000 + 24000 + 2000, [] (int i) { return i == 1000 ? 0.01f : 0.0f; });

        EXPECT_NEAR (chain.processor.getEcho().getSmoothedTime(), 0.5f, 1.0e-5f) << numChannels;

        const double dry = rmsAround (out, 1000, 400);
        const double first = rmsAround (out, 1000 + 24000, 400);
        const double second = rmsAround (out, 1000 + 48000, 400);
        EXPECT_NEAR (first / dry, 0.48, 0.01) << numChannels;
        EXPECT_NEAR (second / first, 0.396, 0.01) << numChannels;
        EXPECT_LT (rmsAround (out, 1000 + 12000, 2000), 1.0e-3 * dry)
            << "nothing between the repeats";
    }
}

TEST (MarlitEcho, TheSmoothedTimeStartsOnItsTarget)
{
    EchoChain chain (2, 44100.0);
    chain.render (256, [] (int) { return 0.0f; });
    EXPECT_NEAR (chain.processor.getEcho().getSmoothedTime(), 0.5f, 1.0e-6f);
    chain.render (44100, [] (int) { return 0.0f; });
    EXPECT_NEAR (chain.processor.getEcho().getSmoothedTime(), 0.5f, 1.0e-6f)
        << "no sweep after the first block";
}

// Two beats at 20 bpm are the whole 6 s line: the echo stays short of the slot it just wrote, so a
// steady input is not echoed back at once.
TEST (MarlitEcho, TheLongestSyncedTimeStaysInsideTheLine)
{
    EchoChain chain (2, 8000.0);
    chain.playHead.bpm = 20.0;
    test::setParameter (chain.processor, ids::delaySync, 1.0f);
    test::setParameter (chain.processor, ids::delayLengthSteps, 8.0f);

    // Past the DELAYSYNC mute cycle, then a steady tone.
    chain.render (8000, [] (int) { return 0.0f; });
    const auto quiet =
        chain.render (4000, [] (int i) { return 0.01f * std::sin ((float) i * 0.3f); });
    const auto& echo = chain.processor.getEcho();
    EXPECT_FLOAT_EQ (chain.processor.getEchoDelayTime(), 6.0f);
    EXPECT_LT (echo.getDelaySamples(), (float) (echo.getLength() - 1));
    EXPECT_GT (echo.getDelaySamples(), (float) (echo.getLength() - 3));

    const auto dryOnly = [] (int numChannels)
    {
        EchoChain reference (numChannels, 8000.0);
        test::setParameter (reference.processor, ids::delayAmount, 0.0f);
        reference.render (8000, [] (int) { return 0.0f; });
        return reference.render (4000, [] (int i) { return 0.01f * std::sin ((float) i * 0.3f); });
    }(2);
    for (size_t i = 0; i < quiet.size(); ++i)
        ASSERT_NEAR (quiet[i], dryOnly[i], 1.0e-6f) << i;
}

TEST (MarlitEcho, DelaySyncChangeFadesTheRepeatsOutAndUsesTheNewTime)
{
    EchoChain chain (2, 44100.0);
    chain.render (44100, [] (int i) { return i < 4410 ? 0.01f * std::sin ((float) i) : 0.0f; });

    test::setParameter (chain.processor, ids::delaySync, 1.0f); // 1 step at 120 bpm: 0.125 s
    const auto fading = chain.render (44100, [] (int) { return 0.0f; });
    EXPECT_TRUE (chain.processor.getEcho().isFollowingTargets());
    EXPECT_LT (rmsAround (fading, 30000, 5000), 1.0e-7) << "the old repeats were flushed";

    const int start = chain.position;
    const auto out =
        chain.render (44100, [start] (int i) { return i == start + 1000 ? 0.01f : 0.0f; });
    EXPECT_NEAR (chain.processor.getEcho().getSmoothedTime(), 0.125f, 1.0e-4f);
    EXPECT_GT (rmsAround (out, 1000 + 5512, 300), 0.3 * rmsAround (out, 1000, 300));
}

// A device restart in the middle of the DELAYSYNC fade must not leave the echo deaf to its
// settings: after the new prepare it follows the new time and level at once.
TEST (MarlitEcho, APrepareDuringTheMuteFadeFollowsTheNewSettings)
{
    EchoChain chain (2, 44100.0);
    chain.render (4410, [] (int) { return 0.0f; });
    test::setParameter (chain.processor, ids::delaySync, 1.0f);
    chain.render (2560, [] (int) { return 0.0f; });
    ASSERT_FALSE (chain.processor.getEcho().isFollowingTargets()) << "the fade is under way";

    chain.processor.prepareToPlay (48000.0, 256);
    chain.render (256, [] (int) { return 0.0f; });
    EXPECT_TRUE (chain.processor.getEcho().isFollowingTargets());
    EXPECT_FALSE (chain.processor.isEchoResyncPending());
    EXPECT_NEAR (chain.processor.getEcho().getSmoothedTime(), 0.125f, 1.0e-6f);
    EXPECT_NEAR (chain.processor.getEcho().getLevel(), 0.4f, 1.0e-6f);
}

} // namespace marlit
