// SpeakerConvolution against the framework's juce::dsp::Convolution: every output sample to within
// float rounding (far below what anyone hears), through the crossfade to a newly loaded response
// and after it, for responses of several lengths (one recorded at another rate, so resampled),
// fixed and changing block sizes, mono and stereo.

#include "marlit/SpeakerConvolution.h"

#include "engine/dsp/WideLanes.h"
#include "tests/support/InstructionSets.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

namespace marlit
{

namespace
{
/** Runs the same input through two engines of one response, one resting on zeros and one that
    never does, in a repeating pattern of block lengths; returns how many blocks rested. */
struct RestComparison
{
    RestComparison (size_t responseLength, size_t maximumBlock)
        : response (makeResponse (responseLength))
        , resting (response.data(), response.size(), maximumBlock)
        , running (response.data(), response.size(), maximumBlock)
    {
        running.setRestsWhenSilent (false);
    }

    static std::vector<float> makeResponse (size_t length)
    {
        juce::Random random (5);
        std::vector<float> values (length);
        for (size_t i = 0; i < length; ++i)
            values[i] = (random.nextFloat() - 0.5f) * std::exp (-(float) i / 300.0f);
        return values;
    }

    /** Feeds numSamples of the input in the given block lengths; every output must be the
        never-resting engine's, to the last bit. */
    int run (int numSamples, const std::vector<int>& blocks, const std::function<float (int)>& in)
    {
        int restedBlocks = 0;
        for (int done = 0, b = 0; done < numSamples; ++b)
        {
            const int n = std::min (blocks[(size_t) b % blocks.size()], numSamples - done);
            std::vector<float> left ((size_t) n), right ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                left[(size_t) i] = in (position + i);
                right[(size_t) i] = -0.5f * in (position + i);
            }
            auto leftCopy = left, rightCopy = right;

            resting.process (left.data(), right.data(), left.data(), right.data(), (size_t) n);
            running.process (leftCopy.data(), rightCopy.data(), leftCopy.data(), rightCopy.data(),
                             (size_t) n);
            restedBlocks += resting.isResting() ? 1 : 0;
            for (int i = 0; i < n; ++i)
            {
                EXPECT_EQ (left[(size_t) i], leftCopy[(size_t) i]) << "sample " << position + i;
                EXPECT_EQ (right[(size_t) i], rightCopy[(size_t) i]) << "sample " << position + i;
                if (left[(size_t) i] != 0.0f)
                    lastSound = position + i;
            }

            position += n;
            done += n;
        }
        return restedBlocks;
    }

    std::vector<float> response;
    UniformConvolution resting, running;
    int position = 0, lastSound = -1;
};

float burst (int i)
{
    return std::sin (0.05f * (float) i) * (i % 5 == 0 ? 1.0f : 0.3f);
}
} // namespace

// The tail of the response plays out in full, the engine then rests on zeros, and a sound after
// the rest comes out at its first sample exactly as it would from an engine that never rested,
// wherever in a partition it arrives.
TEST (UniformConvolutionRest, TailPlaysOutThenRestsAndASoundAfterwardsIsUnchanged)
{
    for (const auto& blocks : std::vector<std::vector<int>> { { 128 }, { 61, 200, 1, 7 } })
    {
        RestComparison engines (1100, 256);
        const int burstLength = 700, silence = 20000;

        engines.run (burstLength, blocks, burst);
        const int rested = engines.run (silence, blocks, [] (int) { return 0.0f; });

        // The response's 1100 samples after the burst all sound; then it rests.
        EXPECT_GE (engines.lastSound, burstLength + 1000);
        EXPECT_GT (rested, 0);
        EXPECT_TRUE (engines.resting.isResting());

        const int start = engines.position;
        engines.run (3000, blocks, [start] (int i) { return burst (i - start + 3); });
        EXPECT_FALSE (engines.resting.isResting());
        EXPECT_GT (engines.lastSound, start + 2000);
    }
}

// The partitions' products summed eight floats to a register with AVX2 and wider give the bits
// of their four-float form, at partition starts and within partitions, mono and stereo: one
// convolution for each instruction set the processor runs, against the SSE2 one.
TEST (UniformConvolutionProducts, WideAndNarrowFormsGiveTheSameBits)
{
    const auto response = RestComparison::makeResponse (1100);
    const auto sets = ::test::supportedInstructionSets();
    for (const bool stereo : { true, false })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        std::vector<std::unique_ptr<UniformConvolution>> convolutions;
        for (size_t k = 0; k < sets.size(); ++k)
            convolutions.push_back (
                std::make_unique<UniformConvolution> (response.data(), response.size(), 128));

        const std::vector<int> blocks { 128, 61, 1, 66, 7, 128, 121 };
        for (int done = 0, b = 0; done < 6000; ++b)
        {
            const int n = blocks[(size_t) b % blocks.size()];
            std::vector<float> input[2] { std::vector<float> ((size_t) n),
                                          std::vector<float> ((size_t) n) };
            for (int i = 0; i < n; ++i)
            {
                input[0][(size_t) i] = burst (done + i);
                input[1][(size_t) i] = burst (3 * (done + i) + 1);
            }

            std::vector<std::vector<float>> outputs[2];
            for (size_t k = 0; k < sets.size(); ++k)
            {
                const ::test::InstructionSetCap cap (sets[k]);
                auto left = input[0], right = input[1];
                convolutions[k]->process (left.data(), stereo ? right.data() : nullptr, left.data(),
                                          stereo ? right.data() : nullptr, (size_t) n);
                outputs[0].push_back (left);
                outputs[1].push_back (right);
            }

            for (size_t k = 1; k < sets.size(); ++k)
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (outputs[ch][k][(size_t) i], outputs[ch][0][(size_t) i])
                            << ::test::nameOf (sets[k]) << ", channel " << ch << ", sample "
                            << done + i;
            done += n;
        }
    }
}

} // namespace marlit
