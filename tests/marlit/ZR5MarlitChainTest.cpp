#include "marlit/ZR5MarlitAudioProcessor.h"

#include "ProcessorTools.h"
#include "SignalTools.h"
#include "marlit/ParameterIDs.h"

#include "engine/dsp/WideLanes.h"
#include "tests/support/InstructionSets.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

namespace marlit
{

namespace
{
namespace ids = ParameterIDs;

/** Renders the input through a prepared processor in blocks of the given sizes, cycling. */
juce::AudioBuffer<float> renderInBlocks (ZR5MarlitAudioProcessor& processor,
                                         const juce::AudioBuffer<float>& input,
                                         const std::vector<int>& blockSizes)
{
    auto output = input;
    juce::MidiBuffer midi;
    size_t next = 0;
    for (int start = 0; start < output.getNumSamples();)
    {
        const int length =
            juce::jmin (blockSizes[next++ % blockSizes.size()], output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, length);
        processor.processBlock (block, midi);
        start += length;
    }
    return output;
}

void setSomeParameters (ZR5MarlitAudioProcessor& processor)
{
    test::setParameter (processor, ids::cutoff, 2500.0f);
    test::setParameter (processor, ids::resonance, 0.7f);
    test::setParameter (processor, ids::dark, 3.0f);
    test::setParameter (processor, ids::bright, 0.4f);
    test::setParameter (processor, ids::driveAmount, 12.0f);
    test::setParameter (processor, ids::driveMode, 0.0f);
    test::setParameter (processor, ids::mix, 0.7f);
}

/** What a run of noise through the chain gave: its loudest left sample, and the first block
    whose output was not finite (-1 for none). */
struct NoiseRun
{
    float loudest = 0.0f;
    int firstNonFiniteBlock = -1;
};

/** Runs blocks of uniform noise through a prepared processor for the given seconds. Before each
    block automate (block) moves its parameters; the noise spans -1 to 1, or a level drawn anew
    for each block when randomLevel is set. */
NoiseRun runNoise (ZR5MarlitAudioProcessor& processor, double rate, int blockSize, double seconds,
                   juce::Random& random, bool randomLevel,
                   const std::function<void (int block)>& automate)
{
    NoiseRun run;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, blockSize);
    const int numBlocks = (int) (seconds * rate) / blockSize;
    for (int block = 0; block < numBlocks; ++block)
    {
        automate (block);
        const float level = randomLevel ? random.nextFloat() : 1.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));

        processor.processBlock (buffer, midi);
        if (! test::allFinite (buffer))
        {
            run.firstNonFiniteBlock = block;
            return run;
        }
        run.loudest = juce::jmax (run.loudest, buffer.getMagnitude (0, blockSize));
    }
    return run;
}
} // namespace

TEST (MarlitChain, StaysFiniteAndBoundedUnderRandomAutomation)
{
    for (double rate : { 32000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        ZR5MarlitAudioProcessor processor;
        constexpr int blockSize = 256;
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        juce::Random random (1234);
        auto& parameters = processor.getParameters();
        // A few parameters jump to random values every few blocks, now and then all of them.
        const auto run =
            runNoise (processor, rate, blockSize, 2.0, random, true,
                      [&] (int block)
                      {
                          if (block % 4 == 0)
                              for (auto* parameter : parameters)
                                  if (random.nextInt (block % 64 == 0 ? 1 : 6) == 0)
                                      parameter->setValueNotifyingHost (random.nextFloat());
                      });
        ASSERT_EQ (run.firstNonFiniteBlock, -1) << rate << " Hz";

        // The filter's tanh holds the chain near full scale; the shelves and the fixed 1.7 can
        // lift that by at most about 10.
        EXPECT_LT (run.loudest, 12.0f) << rate << " Hz";
        EXPECT_GT (run.loudest, 0.1f) << rate << " Hz";
    }
}

// Every stage at its most (echo level 0.4, reverb length 1 and wet 0.8, chorus 1, speaker on,
// drive 30, resonance 1) on loud noise, with the echo time, the filter and the tone automated.
TEST (MarlitChain, EveryStageAtItsMostStaysFiniteAndBounded)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        ZR5MarlitAudioProcessor processor;
        test::setParameter (processor, ids::delayAmount, 0.4f);
        test::setParameter (processor, ids::reverbLength, 1.0f);
        test::setParameter (processor, ids::reverbAmount, 0.8f);
        test::setParameter (processor, ids::chorus, 1.0f);
        test::setParameter (processor, ids::speaker, 1.0f);
        test::setParameter (processor, ids::driveAmount, 30.0f);
        test::setParameter (processor, ids::resonance, 1.0f);
        test::setParameter (processor, ids::volume, 12.0f);
        constexpr int blockSize = 512;
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        test::waitForSpeakerImpulse (processor, blockSize);

        juce::Random random (99);
        const auto run =
            runNoise (processor, rate, blockSize, 4.0, random, false,
                      [&] (int block)
                      {
                          if (block % 8 == 0)
                              for (const char* id : { ids::delayLength, ids::cutoff, ids::dark,
                                                      ids::bright, ids::delaySync })
                                  processor.parameters.getParameter (id)->setValueNotifyingHost (
                                      random.nextFloat());
                      });
        ASSERT_EQ (run.firstNonFiniteBlock, -1) << rate << " Hz";

        // The speaker's tanh holds its output at 2.5; echo (at most 1 + 3 x 0.4 x the loop),
        // reverb and chorus add to it, and VOL +12 dB multiplies by 4.
        EXPECT_LT (run.loudest, 100.0f) << rate << " Hz";
        EXPECT_GT (run.loudest, 1.0f) << rate << " Hz";
    }
}

// Every stage on: a sound, a silence long enough for every tail to play out, and the sound
// again, through a chain that rests on silence and one that never does. Before the rest the two
// are one; resting, the chain gives zeros; the sound after it starts at once and sounds as it
// would without the rest (what the rests drop lies below -120 dBFS).
TEST (MarlitChain, RestsOnSilenceOnceEveryTailHasPlayedAndWakesAsIfItHadRun)
{
    constexpr double rate = 48000.0;
    // Whole blocks of sound and of silence (about 0.5 s and 25 s).
    constexpr int block = 256, sound = 94 * block, silence = 4690 * block;
    auto input = test::noise (2, 2 * sound + silence, 0.3f, 11);
    for (int ch = 0; ch < 2; ++ch)
        input.clear (ch, sound, silence);

    std::array<juce::AudioBuffer<float>, 2> outputs;
    for (const bool rests : { true, false })
    {
        ZR5MarlitAudioProcessor processor;
        processor.getSpeaker().setSeed (3);
        test::setEveryStageOn (processor);
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
        processor.setRestsWhenSilent (rests);

        auto& output = outputs[rests ? 0 : 1];
        output = input;
        juce::MidiBuffer midi;
        bool restedInSound = false, restedAtTheEnd = false;
        for (int start = 0; start < output.getNumSamples(); start += block)
        {
            juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), 2, start, block);
            processor.processBlock (piece, midi);

            const bool everyStageRests = processor.areInputStagesResting()
                && processor.getSpeaker().isResting() && processor.getEcho().isResting()
                && processor.getChorus().isResting();
            if (start < sound || start >= sound + silence)
                restedInSound = restedInSound || processor.areInputStagesResting();
            if (start + block == sound + silence)
                restedAtTheEnd = everyStageRests;
        }
        EXPECT_FALSE (restedInSound) << rests;
        EXPECT_EQ (restedAtTheEnd, rests);
    }

    const auto& resting = outputs[0];
    const auto& running = outputs[1];
    EXPECT_EQ (test::peak (resting, 0, sound + silence - 48000, sound + silence), 0.0f);
    EXPECT_GT (test::peak (resting, 0, sound + silence, sound + silence + 64), 0.05f)
        << "the sound after the rest starts at once";

    // The tails play out in full: for a second after the sound the two chains are one, bit for
    // bit; after that they never differ by more than what the rests dropped.
    float difference = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < resting.getNumSamples(); ++i)
        {
            if (i < sound + 48000)
            {
                ASSERT_EQ (resting.getSample (ch, i), running.getSample (ch, i)) << ch << " " << i;
            }
            difference = std::max (
                difference, std::abs (resting.getSample (ch, i) - running.getSample (ch, i)));
        }
    EXPECT_LT (difference, 1.0e-6f);
}

TEST (MarlitChain, OutputDoesNotDependOnTheBlockSizes)
{
    const auto input = test::noise (2, 12000, 0.8f, 42);
    std::vector<juce::AudioBuffer<float>> outputs;

    // Regular blocks; odd and single-sample blocks; blocks beyond the prepared size.
    for (const std::vector<int>& sizes :
         { std::vector<int> { 512 }, std::vector<int> { 1, 7, 300, 511, 2 },
           std::vector<int> { 2000, 513, 64 } })
    {
        ZR5MarlitAudioProcessor processor;
        setSomeParameters (processor);
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        outputs.push_back (renderInBlocks (processor, input, sizes));
    }

    for (size_t n = 1; n < outputs.size(); ++n)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (outputs[n].getSample (ch, i), outputs[0].getSample (ch, i))
                    << n << " " << ch << " " << i;
}

// Resting fully wet the mixer is left out; once MIX leaves 1 the dry path must give the blocks'
// own dry samples, so after the glide to 0 the output is the dry signal, as from a processor that
// mixed at 0 all along.
TEST (MarlitChain, MixLeavingFullyWetGivesTheBlocksOwnDrySamples)
{
    const auto input = test::noise (2, 24000, 0.5f, 7);
    constexpr int restedSamples = 6000, afterGlide = restedSamples + 4800;

    for (const std::vector<int>& sizes :
         { std::vector<int> { 512 }, std::vector<int> { 1, 77, 300 } })
    {
        ZR5MarlitAudioProcessor leaving, dryThroughout;
        test::setParameter (dryThroughout, ids::mix, 0.0f);
        for (auto* processor : { &leaving, &dryThroughout })
        {
            processor->setRateAndBufferSizeDetails (48000.0, 512);
            processor->prepareToPlay (48000.0, 512);
        }

        juce::AudioBuffer<float> rested (2, restedSamples),
            rest (2, input.getNumSamples() - restedSamples);
        for (int ch = 0; ch < 2; ++ch)
        {
            rested.copyFrom (ch, 0, input, ch, 0, restedSamples);
            rest.copyFrom (ch, 0, input, ch, restedSamples, rest.getNumSamples());
        }
        const auto wetPart = renderInBlocks (leaving, rested, sizes);
        ASSERT_GT (test::peak (wetPart, 0, 0, restedSamples), 0.0f);

        test::setParameter (leaving, ids::mix, 0.0f);
        const auto leavingOut = renderInBlocks (leaving, rest, sizes);
        const auto reference = renderInBlocks (dryThroughout, input, sizes);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = afterGlide; i < input.getNumSamples(); ++i)
                ASSERT_EQ (leavingOut.getSample (ch, i - restedSamples),
                           reference.getSample (ch, i))
                    << sizes.size() << " " << ch << " " << i;
    }
}

TEST (MarlitChain, EveryInstructionSetGivesTheBaselinesBits)
{
    // The input stages' pass at rest is built for any x86-64 processor and for wider vector units,
    // taken where the processor has them: each form the processor runs (AVX2's too where it has
    // AVX-512) gives every output bit the baseline gives, at the defaults and at other settings,
    // on two channels and on one.
    const auto input = test::noise (2, 12000, 1.6f, 11);
    const auto sets = ::test::supportedInstructionSets();
    for (const bool defaults : { true, false })
        for (const int channels : { 2, 1 })
        {
            std::vector<juce::AudioBuffer<float>> outputs;
            for (const auto set : sets)
            {
                const ::test::InstructionSetCap cap (set);
                ZR5MarlitAudioProcessor processor;
                if (channels == 1)
                {
                    juce::AudioProcessor::BusesLayout layout;
                    layout.inputBuses.add (juce::AudioChannelSet::mono());
                    layout.outputBuses.add (juce::AudioChannelSet::mono());
                    ASSERT_TRUE (processor.setBusesLayout (layout));
                }
                if (! defaults)
                {
                    test::setParameter (processor, ids::cutoff, 900.0f);
                    test::setParameter (processor, ids::resonance, 0.96f);
                }
                processor.setRateAndBufferSizeDetails (44100.0, 256);
                processor.prepareToPlay (44100.0, 256);

                auto output = input;
                juce::MidiBuffer midi;
                for (int start = 0; start < output.getNumSamples(); start += 200)
                {
                    juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), channels,
                                                    start, juce::jmin (200, 12000 - start));
                    processor.processBlock (block, midi);
                }
                outputs.push_back (output);
            }

            for (size_t k = 1; k < sets.size(); ++k)
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < input.getNumSamples(); ++i)
                    {
                        const float baseline = outputs[0].getSample (ch, i),
                                    wider = outputs[k].getSample (ch, i);
                        ASSERT_EQ (std::memcmp (&baseline, &wider, sizeof (float)), 0)
                            << ::test::nameOf (sets[k]) << ", "
                            << (defaults ? "defaults" : "resonant") << ", " << channels
                            << " channels, channel " << ch << ", sample " << i;
                    }
            EXPECT_GT (outputs[0].getMagnitude (0, 0, input.getNumSamples()), 0.01f);
        }
}

TEST (MarlitChain, ThreeChannelBuffersProcessTheFirstTwoAndClearTheThird)
{
    ZR5MarlitAudioProcessor processor;
    setSomeParameters (processor);
    processor.prepareToPlay (44100.0, 256);

    auto buffer = test::noise (3, 256, 0.5f, 8);
    const auto input = buffer;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_TRUE (test::allFinite (buffer));
    EXPECT_NE (buffer.getSample (0, 100), input.getSample (0, 100));
    EXPECT_NE (buffer.getSample (1, 100), input.getSample (1, 100));
    // A channel beyond the two inputs is an output without a source: cleared, never processed.
    ASSERT_GT (input.getMagnitude (2, 0, 256), 0.1f);
    EXPECT_EQ (buffer.getMagnitude (2, 0, 256), 0.0f);
}

} // namespace marlit
