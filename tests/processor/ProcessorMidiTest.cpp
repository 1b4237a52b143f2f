// The controller map, MIDI learn and the arpeggiator as the processor wires them: MIDI goes in
// through processBlock, parameters and voices come out.

#include "tests/processor/ProcessorTestSupport.h"

#include "processor/SharedConstants.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
    juce::File midiConfigFile()
    {
        return settingsFolder().getChildFile ("midiConfig.kivo");
    }

    class ProcessorMidiTest : public ::testing::Test
    {
    protected:
        static constexpr double rate = 44100.0;
        static constexpr int blockSize = 128;

        static void prepare (TestSynthAudioProcessor& p, juce::AudioPlayHead* playHead = nullptr)
        {
            p.setPlayHead (playHead);
            p.setRateAndBufferSizeDetails (rate, blockSize);
            p.prepareToPlay (rate, blockSize);
        }

        static void render (TestSynthAudioProcessor& p, juce::MidiBuffer& midi)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            p.processBlock (buffer, midi);
            midi.clear();
        }

        static void sendController (TestSynthAudioProcessor& p, int controller, int value)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 5);
            render (p, midi);
        }

        /** The notes of the voices whose key is down, lowest first. */
        static std::vector<int> keyedNotes (TestSynthAudioProcessor& p)
        {
            std::vector<int> notes;
            for (int i = 0; i < SynthEngine::numVoices; ++i)
                if (auto& voice = p.engine.getVoice (i); voice.isKeyDown())
                    notes.push_back (voice.getCurrentlyPlayingNote());
            std::sort (notes.begin(), notes.end());
            return notes;
        }

        test::ScopedDataFolder home;
    };
} // namespace

TEST (ParameterIds, MatchTheControllerMapsOwnList)
{
    ASSERT_EQ (MidiControllerMap::parameterIds.size(), parameterIds.size());
    for (size_t i = 0; i < parameterIds.size(); ++i)
        EXPECT_STREQ (MidiControllerMap::parameterIds[i], parameterIds[i]) << "index " << i;
}

TEST_F (ProcessorMidiTest, DefaultMapMovesParametersByIndexAndTheModWheel)
{
    TestSynthAudioProcessor processor;
    prepare (processor);
    processor.engine.getMidiMap().setMode (MidiControllerMap::defaultMap);

    sendController (processor, 0, 100); // FILTERFREQ
    EXPECT_NEAR (test::normalisedValue (processor, "FILTERFREQ"), 100.0f / 128.0f, 1.0e-4f);

    sendController (processor, 4, 32); // OSCMIX
    EXPECT_NEAR (test::normalisedValue (processor, "OSCMIX"), 0.25f, 1.0e-4f);

    const auto resonance = test::normalisedValue (processor, "FILTERRES");
    sendController (processor, 1, 64); // the modulation wheel, not FILTERRES
    EXPECT_FLOAT_EQ (processor.engine.getModWheel(), 0.5f);
    EXPECT_EQ (test::normalisedValue (processor, "FILTERRES"), resonance);

    // Off: nothing moves.
    processor.engine.getMidiMap().setMode (MidiControllerMap::off);
    sendController (processor, 0, 10);
    EXPECT_NEAR (test::normalisedValue (processor, "FILTERFREQ"), 100.0f / 128.0f, 1.0e-4f);
}

TEST_F (ProcessorMidiTest, LearntControllerIsWrittenWhenLearningStopsAndSurvivesANewInstance)
{
    {
        TestSynthAudioProcessor processor;
        prepare (processor);
        auto& map = processor.engine.getMidiMap();
        map.setLearning (true);

        // Touching FM makes it the learn target; controller 21 is then assigned to it.
        test::setParameterValue (processor, "FM", 0.1f);
        sendController (processor, 21, 96);
        EXPECT_EQ (map.getEntry (15), 21);
        EXPECT_NEAR (test::normalisedValue (processor, "FM"), 0.75f, 1.0e-4f);

        // Nothing is written while learning stays on.
        midiConfigFile().deleteFile();
        processor.timerCallback();
        EXPECT_FALSE (midiConfigFile().existsAsFile());

        map.setLearning (false);
        processor.timerCallback();
        ASSERT_TRUE (midiConfigFile().existsAsFile());

        juce::StringArray lines;
        lines.addLines (midiConfigFile().loadFileAsString());
        EXPECT_EQ (lines[15], "15 : 21;");
        EXPECT_EQ (lines[0], "0 : -1;");
    }

    TestSynthAudioProcessor next;
    prepare (next);
    auto& map = next.engine.getMidiMap();
    EXPECT_EQ (map.getEntry (15), 21);

    map.setMode (MidiControllerMap::customMap);
    sendController (next, 21, 32);
    EXPECT_NEAR (test::normalisedValue (next, "FM"), 0.25f, 1.0e-4f);
}

TEST_F (ProcessorMidiTest, LearnTargetIsTheParameterChangedLast)
{
    TestSynthAudioProcessor processor;
    prepare (processor);
    auto& map = processor.engine.getMidiMap();

    // After a prepare the listener has seen every ID; the last one is ATTACKS.
    EXPECT_EQ (map.getLearnTargetIndex(), parameterIndexOf ("ATTACKS"));

    test::setParameterValue (processor, "DRIVE", 0.4f);
    EXPECT_EQ (map.getLearnTargetIndex(), parameterIndexOf ("DRIVE"));

    // With blocks of 4096 samples or more the listener ignores changes.
    processor.setRateAndBufferSizeDetails (rate, 4096);
    test::setParameterValue (processor, "FM", 0.2f);
    EXPECT_EQ (map.getLearnTargetIndex(), parameterIndexOf ("DRIVE"));
}

} // namespace zr5
