#include "marlit/FxReverbUnit.h"

#include "SignalTools.h"

#include <gtest/gtest.h>

namespace marlit
{

namespace
{
/** Runs a buffer through the reverb in blocks as the processor does, setting the parameters
    before every block; one channel gets the mono call. */
void render (FxReverbUnit& reverb, juce::AudioBuffer<float>& buffer, float length, float wet,
             int blockSize = 256)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, buffer.getNumSamples() - start);
        reverb.setParameters (length, 80.0f, 12000.0f, wet);
        reverb.process (buffer.getWritePointer (0, start),
                        buffer.getNumChannels() > 1 ? buffer.getWritePointer (1, start) : nullptr,
                        n);
    }
}

float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    return buffer.getRMSLevel (channel, start, end - start);
}

/** The same input rendered through two units: their outputs. */
std::pair<juce::AudioBuffer<float>, juce::AudioBuffer<float>>
renderBoth (FxReverbUnit& first, FxReverbUnit& second, const juce::AudioBuffer<float>& input,
            float length, float wet)
{
    std::pair<juce::AudioBuffer<float>, juce::AudioBuffer<float>> outputs { input, input };
    render (first, outputs.first, length, wet);
    render (second, outputs.second, length, wet);
    return outputs;
}

/** Two units prepared at 48 kHz: a second of loud noise through the first, as long a silence
    through the second, at the wet level given. */
void hearNoiseAndSilence (FxReverbUnit& heard, FxReverbUnit& quiet, float length, float wet,
                          int seed)
{
    heard.prepare (48000.0f, 256);
    quiet.prepare (48000.0f, 256);
    auto loud = test::noise (2, 48000, 0.5f, seed);
    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    render (heard, loud, length, wet);
    render (quiet, silence, length, wet);
}
} // namespace

TEST (FxReverbUnit, FeedbackIsLengthPlusATenthAtMostPoint955)
{
    FxReverbUnit reverb;
    reverb.prepare (44100.0f, 256);
    EXPECT_FLOAT_EQ (reverb.getFeedback(), 0.1f) << "prepare sets length 0";

    const std::pair<float, float> cases[] = {
        { 0.25f, 0.35f }, { 0.5f, 0.6f }, { 0.855f, 0.955f }, { 1.0f, 0.955f }
    };
    for (const auto& [length, feedback] : cases)
    {
        reverb.setParameters (length, 80.0f, 12000.0f, 0.3f);
        EXPECT_NEAR (reverb.getFeedback(), feedback, 1.0e-6f) << length;
    }
}

TEST (FxReverbUnit, WetZeroPassesTheInput)
{
    FxReverbUnit reverb;
    reverb.prepare (48000.0f, 256);
    auto buffer = test::noise (2, 48000, 0.5f, 11);
    const auto input = buffer;
    render (reverb, buffer, 1.0f, 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
}

TEST (FxReverbUnit, RisingFromWetZeroFadesInAReverbOfTheNewInputOnly)
{
    // One unit rests at wet 0 through a loud second, the other hears silence meanwhile; when the
    // level comes up both hold empty lines, so both render the same fade-in of the new input.
    FxReverbUnit rested, quiet;
    hearNoiseAndSilence (rested, quiet, 0.7f, 0.0f, 3);

    const auto input = test::noise (2, 24000, 0.3f, 4);
    const auto [signal, quietOut] = renderBoth (rested, quiet, input, 0.7f, 0.5f);

    EXPECT_GT (rms (signal, 0, 12000, 24000), rms (input, 0, 12000, 24000)) << "the reverb is back";
    for (int ch = 0; ch < 2; ++ch)
    {
        // The first samples are nearly dry: the wet ramp starts at 0.
        EXPECT_NEAR (signal.getSample (ch, 0), input.getSample (ch, 0), 1.0e-3f);
        for (int i = 0; i < signal.getNumSamples(); ++i)
            ASSERT_NEAR (signal.getSample (ch, i), quietOut.getSample (ch, i), 1.0e-3f)
                << ch << " " << i;
    }
}

TEST (FxReverbUnit, AWakeFromARestOfAnyLengthForgetsTheTailItRestedOn)
{
    // One unit rings with a loud tail when its level drops to 0, the other has heard silence;
    // the lines are cleared while they rest, a part a block (64 samples of line for each sample
    // of the block), and whatever is left at the wake, so that a wake after a long rest has
    // nothing left to clear. However long the rest, the two wake on the same empty network:
    // every sample after the level comes up is the same.
    for (const int restBlocks : { 1, 8, 40 })
    {
        // A second is longer than a line: the tail stands in every slot, wherever the wake reads.
        FxReverbUnit rang, quiet;
        hearNoiseAndSilence (rang, quiet, 1.0f, 0.5f, 5);
        const auto lineSamples = (int) (rang.getLineBytes() / sizeof (float));
        EXPECT_EQ (rang.getSamplesLeftToClear(), 0) << "the network runs";

        // The wet ramp's fall (0.12 s of steps, two a sample in a stereo call: 12 blocks) and
        // then the rest, on silent input.
        juce::AudioBuffer<float> silence (2, 256 * (12 + restBlocks));
        silence.clear();
        renderBoth (rang, quiet, silence, 1.0f, 0.0f);
        EXPECT_EQ (rang.getSamplesLeftToClear(), std::max (0, lineSamples - restBlocks * 256 * 64))
            << restBlocks << " blocks of rest";

        const auto [rangOut, quietOut] =
            renderBoth (rang, quiet, test::noise (2, 12000, 0.3f, 6), 1.0f, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < rangOut.getNumSamples(); ++i)
                ASSERT_EQ (rangOut.getSample (ch, i), quietOut.getSample (ch, i))
                    << restBlocks << " blocks of rest, channel " << ch << ", sample " << i;
    }
}

TEST (FxReverbUnit, TailRingsLongerWithLengthAndDecays)
{
    auto tailAfterBurst = [] (float length)
    {
        FxReverbUnit reverb;
        reverb.prepare (44100.0f, 256);
        juce::AudioBuffer<float> buffer (2, 44100 * 8);
        buffer.clear();
        const auto burst = test::noise (1, 4410, 0.5f, 2);
        buffer.copyFrom (0, 0, burst, 0, 0, 4410);
        render (reverb, buffer, length, 0.8f);
        return std::array<float, 3> { rms (buffer, 1, 44100, 2 * 44100),
                                      rms (buffer, 1, 3 * 44100, 4 * 44100),
                                      rms (buffer, 1, 7 * 44100, 8 * 44100) };
    };

    const auto longTail = tailAfterBurst (1.0f);
    const auto shortTail = tailAfterBurst (0.25f);
    EXPECT_GT (longTail[0], 0.0f) << "the right side gets the odd lines of the left input";
    EXPECT_GT (longTail[1], 10.0f * shortTail[1]);
    EXPECT_LT (longTail[2], longTail[1]) << "at feedback 0.955 the tail still decays";
    EXPECT_LT (longTail[1], longTail[0]);
}

TEST (FxReverbUnit, OneChannelGetsTheEvenLinesOnly)
{
    // The left output of a stereo call is the input plus the even lines; a one-channel call adds
    // exactly that (its wet ramp steps once per sample instead of twice, which at a steady wet
    // level changes nothing).
    FxReverbUnit mono, stereo;
    mono.prepare (44100.0f, 256);
    stereo.prepare (44100.0f, 256);
    auto monoBuffer = test::noise (1, 44100, 0.5f, 4);
    auto stereoBuffer = test::noise (2, 44100, 0.5f, 4);
    stereoBuffer.copyFrom (0, 0, monoBuffer, 0, 0, 44100);
    const auto input = monoBuffer;

    render (mono, monoBuffer, 0.7f, 0.5f);
    render (stereo, stereoBuffer, 0.7f, 0.5f);
    for (int i = 0; i < 44100; ++i)
        ASSERT_EQ (monoBuffer.getSample (0, i), stereoBuffer.getSample (0, i)) << i;
    EXPECT_GT (std::abs (monoBuffer.getSample (0, 40000) - input.getSample (0, 40000)), 0.0f);
}

TEST (FxReverbUnit, SilenceOnTheLeftGivesNoReverbOnEitherSide)
{
    FxReverbUnit reverb;
    reverb.prepare (44100.0f, 256);
    juce::AudioBuffer<float> buffer (2, 44100);
    buffer.clear();
    const auto right = test::noise (1, 44100, 0.5f, 6);
    buffer.copyFrom (1, 0, right, 0, 0, 44100);
    render (reverb, buffer, 1.0f, 0.8f);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 44100), 0.0f);
    for (int i = 0; i < 44100; ++i)
        ASSERT_EQ (buffer.getSample (1, i), right.getSample (0, i));
}

// The 12 kHz input low-pass reaches Nyquist at 24 kHz; below that rate an unclamped design
// would blow up.
TEST (FxReverbUnit, LowSampleRatesStayFinite)
{
    for (const float rate : { 16000.0f, 22050.0f, 24000.0f })
    {
        FxReverbUnit reverb;
        reverb.prepare (rate, 256);
        auto buffer = test::noise (2, (int) rate * 3, 0.8f, 7);
        render (reverb, buffer, 1.0f, 0.8f);
        EXPECT_TRUE (std::isfinite (reverb.getLowPassCoefficientB0())) << rate;
        float loudest = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << rate;
                loudest = std::max (loudest, std::abs (buffer.getSample (ch, i)));
            }
        EXPECT_LT (loudest, 10.0f) << rate;
    }
}

// At 768 kHz the longest lines' delays reach 44100 samples and read as 0, the slot just
// written: the network runs sample by sample there, and still rings after its input stops.
TEST (FxReverbUnit, ARateWhoseDelaysReachTheLinesEndStillRings)
{
    constexpr float rate = 768000.0f;
    FxReverbUnit reverb;
    reverb.prepare (rate, 256);
    auto buffer = test::noise (2, (int) rate, 0.5f, 3);
    const int half = buffer.getNumSamples() / 2;
    buffer.clear (half, buffer.getNumSamples() - half);
    render (reverb, buffer, 1.0f, 0.8f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << ch << ", " << i;
    EXPECT_GT (rms (buffer, 0, half + half / 2, buffer.getNumSamples()), 1.0e-3f);
    EXPECT_GT (rms (buffer, 1, half + half / 2, buffer.getNumSamples()), 1.0e-3f);
}

// A silence long enough for the lines to hold only zeros is passed without the network; the
// lines' times move on as the network moves them, so a sound after it comes out as from a reverb
// that ran the silence through (one kept running by a value of 1e-30 every half second).
TEST (FxReverbUnit, ASkippedSilenceSoundsAsOneRunThrough)
{
    constexpr float rate = 48000.0f;
    constexpr int sound = 9600, silence = 6 * 48000;
    std::array<juce::AudioBuffer<float>, 2> outputs;
    for (const bool skips : { true, false })
    {
        FxReverbUnit reverb;
        reverb.prepare (rate, 256);
        auto& buffer = outputs[skips ? 0 : 1];
        buffer = test::noise (2, 2 * sound + silence, 0.5f, 5);
        buffer.clear (sound, silence);
        if (! skips)
            for (int i = sound + 24000; i < sound + silence; i += 24000)
                buffer.setSample (0, i, 1.0e-30f);

        bool skipped = false;
        for (int start = 0; start < buffer.getNumSamples(); start += 256)
        {
            const int n = std::min (256, buffer.getNumSamples() - start);
            reverb.setParameters (0.25f, 80.0f, 12000.0f, 0.8f);
            reverb.process (buffer.getWritePointer (0, start), buffer.getWritePointer (1, start),
                            n);
            skipped = skipped || reverb.isSkippingSilence();
        }
        EXPECT_EQ (skipped, skips);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = sound + silence; i < outputs[0].getNumSamples(); ++i)
            ASSERT_NEAR (outputs[0].getSample (ch, i), outputs[1].getSample (ch, i), 1.0e-6f)
                << ch << ", " << i;
}

TEST (FxReverbUnit, LinesHoldOnlyWhatTheyReach)
{
    FxReverbUnit reverb;
    reverb.prepare (192000.0f, 128);
    EXPECT_EQ (reverb.getLineBytes(),
               9u * (size_t) FxReverbUnit::maximumLineLength * sizeof (float));
}

} // namespace marlit
