// SpeakerConvolution against the framework's juce::dsp::Convolution: every output sample to within
// float rounding (far below what anyone hears), through the crossfade to a newly loaded response
// and after it, for responses of several lengths (one recorded at another rate, so resampled),
// fixed and changing block sizes, mono and stereo.

#include "marlit/SpeakerConvolution.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace marlit
{

namespace
{
/** A response of decaying noise as a 32-bit float WAV file, so it decodes to the same floats. */
juce::MemoryBlock responseFile (int length, double rate)
{
    juce::AudioBuffer<float> response (1, length);
    juce::Random random (length);
    for (int i = 0; i < length; ++i)
        response.setSample (0, i,
                            (2.0f * random.nextFloat() - 1.0f)
                                * std::exp (-4.0f * (float) i / (float) length));

    juce::MemoryBlock file;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::MemoryOutputStream (file, false), rate, 1, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (response, 0, length);
    writer.reset();
    return file;
}

struct Case
{
    int responseLength;
    double responseRate;
    std::vector<int> blocks;
    int numChannels = 2;
    bool preparedTwice = false;
};

constexpr double rate = 44100.0;

/** The largest difference a sample may show: the two transforms round differently, by a few
    units of the last place of the output (the outputs here reach about 0.2). */
constexpr float tolerance = 2.0e-6f;

/** The blocks of a case, repeated until about 0.2 s have run (the crossfade takes 0.05 s). */
std::vector<int> blockSequence (const Case& c)
{
    std::vector<int> sequence;
    for (int total = 0; total < (int) (0.2 * rate);)
        for (const int block : c.blocks)
        {
            sequence.push_back (block);
            total += block;
        }
    return sequence;
}

void expectSameAsFramework (const Case& c)
{
    const auto file = responseFile (c.responseLength, c.responseRate);
    const int maximumBlock = *std::max_element (c.blocks.begin(), c.blocks.end());
    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) maximumBlock, 2 };

    for (int attempt = 1; attempt <= 5; ++attempt)
    {
        juce::dsp::Convolution reference;
        SpeakerConvolution convolution;
        for (int round = 0; round < (c.preparedTwice ? 2 : 1); ++round)
        {
            reference.prepare (spec);
            reference.loadImpulseResponse (
                file.getData(), file.getSize(), juce::dsp::Convolution::Stereo::no,
                juce::dsp::Convolution::Trim::no, 0, juce::dsp::Convolution::Normalise::yes);
            reference.reset();
            convolution.prepare (spec);
            convolution.loadImpulseResponse (file.getData(), file.getSize(), 0);
            convolution.reset();
            juce::Thread::sleep (50 * attempt);
        }

        juce::AudioBuffer<float> expected (c.numChannels, maximumBlock),
            actual (c.numChannels, maximumBlock);
        juce::Random random (7);
        bool installedInTime = true;
        int blockIndex = 0;

        for (const int length : blockSequence (c))
        {
            // Noise with a stretch of silence in the middle of the run.
            const bool silent = blockIndex % 40 >= 30;
            for (int ch = 0; ch < c.numChannels; ++ch)
                for (int i = 0; i < length; ++i)
                    expected.setSample (ch, i, silent ? 0.0f : random.nextFloat() - 0.5f);
            actual.makeCopyOf (expected, true);

            juce::dsp::AudioBlock<float> expectedBlock (expected), actualBlock (actual);
            auto expectedPart = expectedBlock.getSubBlock (0, (size_t) length);
            reference.process (juce::dsp::ProcessContextReplacing<float> (expectedPart));
            convolution.process (actualBlock.getSubBlock (0, (size_t) length));

            if (blockIndex++ == 0 && reference.getCurrentIRSize() != convolution.getCurrentIRSize())
            {
                installedInTime = false; // the framework's loader was late: start again
                break;
            }

            for (int ch = 0; ch < c.numChannels; ++ch)
                for (int i = 0; i < length; ++i)
                    ASSERT_NEAR (expected.getSample (ch, i), actual.getSample (ch, i), tolerance)
                        << "block " << blockIndex << ", channel " << ch << ", sample " << i;
        }

        if (installedInTime)
        {
            EXPECT_GT (convolution.getCurrentIRSize(), 0);
            return;
        }
    }
    FAIL() << "the framework's loader never installed the response before the first block";
}
} // namespace

class SpeakerConvolutionTest : public ::testing::TestWithParam<Case>
{
};

TEST_P (SpeakerConvolutionTest, MatchesTheFrameworksConvolutionToWithinRounding)
{
    expectSameAsFramework (GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SpeakerConvolutionTest,
    ::testing::Values (Case { 1024, rate, { 1 } }, Case { 1024, rate, { 7 } },
                       Case { 1024, rate, { 128 } }, Case { 1024, rate, { 1000 } },
                       Case { 1024, rate, { 128, 128, 61, 256, 7 } }, Case { 1, rate, { 128 } },
                       Case { 100, rate, { 7, 1, 64 } }, Case { 384, rate, { 128 } },
                       Case { 3000, rate, { 256, 200 } }, Case { 1024, 48000.0, { 128, 61 } },
                       Case { 500, rate, { 128, 33 }, 1 },
                       Case { 1024, 96000.0, { 128, 7 }, 2, true }));

} // namespace marlit
