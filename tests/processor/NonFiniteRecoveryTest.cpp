// A NaN or an infinity that reaches the synthesizer's states through the host, and what comes
// out after it.

#include "tests/support/NonFiniteRecovery.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{

/** A playing synthesizer with every effect on and the ducker keyed from the sidechain input. */
struct PlayingSynth
{
    PlayingSynth()
    {
        test::prepareSeeded (processor, nullptr, 48000.0, 256, 11);
        processor.outputDipRequested = false;
        processor.sidechainMode = 1;
        for (const auto& [id, value] : { std::pair { "VCFZ", 1.0f },
                                         { "TIMINGZ", 1.0f },
                                         { "DRIVE", 10.0f },
                                         { "FXAMNT", 0.3f },
                                         { "REVAMNT", 0.8f },
                                         { "BASSBOOST", 2.0f },
                                         { "HIGHBOOST", 0.5f } })
            test::setParameter (processor, id, value);
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
    }

    /** One block with the sidechain input at a quiet noise, or at key in one sample of it. */
    bool run (int numSamples, float key = 0.0f)
    {
        buffer.setSize (2, numSamples, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, 0.01f * (noise.nextFloat() - 0.5f));
        if (key != 0.0f)
            buffer.setSample (0, numSamples / 2, key);

        processor.processBlock (buffer, midi);
        midi.clear();
        return ::test::allFinite (buffer);
    }

    TestSynthAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, 256 };
    juce::MidiBuffer midi;
    juce::Random noise { 5 };
};
} // namespace

// A NaN or an infinity on the sidechain input, the ducker keyed from it: the block after it
// plays finite, and so does every block after a prepare.
TEST (NonFiniteRecovery, SidechainInputRecoversWithinABlockAndThroughAPrepare)
{
    for (const float bad : ::test::nonFiniteValues)
    {
        PlayingSynth synth;
        for (int b = 0; b < 40; ++b)
            synth.run (256);

        synth.run (256, bad);
        for (int b = 0; b < 100; ++b)
            ASSERT_TRUE (synth.run (256)) << bad << ": block " << b + 1 << " after";

        synth.run (256, bad);
        synth.processor.prepareToPlay (44100.0, 64);
        for (int b = 0; b < 100; ++b)
            ASSERT_TRUE (synth.run (64)) << bad << ": block " << b << " after a prepare";
    }
}

// A block of the master chain that took a NaN or an infinity (as a voice's bad block would
// bring): every stage that carries over, the ones a prepare keeps included, starts again from
// silence. Every run-time instruction set.
TEST (NonFiniteRecovery, MasterChainRecoversWithinABlockAndThroughAPrepare)
{
    for (const auto set : ::test::supportedInstructionSets())
    {
        ::test::InstructionSetCap cap (set);
        for (const float bad : ::test::nonFiniteValues)
        {
            PlayingSynth synth;
            for (int b = 0; b < 40; ++b)
                synth.run (256);

            juce::AudioBuffer<float> poisoned (2, 256);
            poisoned.clear();
            poisoned.setSample (0, 100, bad);
            synth.processor.engine.getFxChain().process (poisoned);
            for (int b = 0; b < 200; ++b)
                ASSERT_TRUE (synth.run (256))
                    << ::test::nameOf (set) << ", " << bad << ": block " << b + 1 << " after";

            poisoned.clear();
            poisoned.setSample (0, 100, bad);
            synth.processor.engine.getFxChain().process (poisoned);
            synth.processor.prepareToPlay (44100.0, 64);
            for (int b = 0; b < 200; ++b)
                ASSERT_TRUE (synth.run (64))
                    << ::test::nameOf (set) << ", " << bad << ": block " << b << " after a prepare";
        }
    }
}

} // namespace zr5
