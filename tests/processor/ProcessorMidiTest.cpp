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
        test::startFromDefaults (p);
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

TEST_F (ProcessorMidiTest, ChannelModeMessagesAreNeitherLearntNorMapped)
{
    // Every block without held notes ends with the arpeggiator's all-notes-off (controller 123).
    TestSynthAudioProcessor processor;
    prepare (processor);
    auto& map = processor.engine.getMidiMap();
    map.setLearning (true);
    test::setParameterValue (processor, "DRIVE", 0.3f);
    sendController (processor, 30, 64);
    sendController (processor, 123, 0);
    sendController (processor, 121, 0);
    EXPECT_EQ (map.getEntry (parameterIndexOf ("DRIVE")), 30);

    map.setLearning (false);
    map.setMode (MidiControllerMap::defaultMap);
    const auto drive = test::normalisedValue (processor, "DRIVE");
    sendController (processor, 123, 100);
    EXPECT_EQ (test::normalisedValue (processor, "DRIVE"), drive);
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

//==============================================================================
namespace
{
class ProcessorArpTest : public ProcessorMidiTest
{
protected:
    void SetUp() override
    {
        prepare (processor, &playHead);
        test::setParameterValue (processor, "MONOPOLYSLIDER", 1.0f);
        processor.arpeggiator.setRandomSeed (11);
        processor.arpSettings.isOn = 1.0f;
        processor.arpSettings.pattern = 0.0f; // up
        processor.arpSettings.range = 0.0f;
    }

    void hold (std::initializer_list<int> notes)
    {
        juce::MidiBuffer midi;
        for (int note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 3);
        renderBlock (midi);
    }

    void renderBlock (juce::MidiBuffer& midi)
    {
        render (processor, midi);
        playHead.advance (blockSize, rate);
        rendered += blockSize;
    }

    /** Renders until the given sample and checks after each block which step note is keyed:
        the step that fell last, with steps every stepLength samples from sample firstStep.
    */
    void expectSteps (const std::vector<int>& order, int stepLength, int until)
    {
        juce::MidiBuffer none;
        while (rendered < until)
        {
            const int lastSample = rendered - 1;
            const int step = (lastSample - firstStep) / stepLength;
            ASSERT_EQ (keyedNotes (processor),
                       std::vector<int> { order[(size_t) step % order.size()] })
                << "after sample " << lastSample;
            renderBlock (none);
        }
    }

    TestSynthAudioProcessor processor;
    test::TransportPlayHead playHead;
    int rendered = 0;
    int firstStep = 3;
};
} // namespace

TEST_F (ProcessorArpTest, FreeModeStepsThroughTheHeldChord)
{
    processor.arpSettings.sync = 0.0f;
    processor.arpSettings.speed = 0.5f; // ceil (1.5 / 20 * 44100) samples per step

    hold ({ 60, 64, 67 });
    firstStep = 0; // the first step falls on the first sample of the block that brings the chord
    expectSteps ({ 60, 64, 67 }, 3308, 3308 * 7);
}

TEST_F (ProcessorArpTest, SyncedModeFollowsTheHostTempo)
{
    processor.arpSettings.sync = 1.0f;
    processor.arpSettings.speedSync = 4.0f; // half a beat
    processor.arpSettings.range = 1.0f;
    processor.arpeggiator.rangeChanged = true;
    playHead.playing = true;
    playHead.bpm = 120.0;

    hold ({ 60, 67 });
    firstStep = 0;
    expectSteps ({ 60, 67, 72, 79 }, 11025, 11025 * 6);
}

TEST_F (ProcessorArpTest, TransportStopAndVoiceModeClearTheHeldNotes)
{
    processor.arpSettings.sync = 1.0f;
    playHead.playing = true;
    hold ({ 60, 64 });
    EXPECT_EQ (processor.arpeggiator.getHeldNotes().size(), 2);

    // Starting again changes nothing; stopping clears the notes and releases every voice.
    juce::MidiBuffer none;
    renderBlock (none);
    EXPECT_EQ (processor.arpeggiator.getHeldNotes().size(), 2);
    playHead.playing = false;
    renderBlock (none);
    EXPECT_TRUE (processor.arpeggiator.getHeldNotes().isEmpty());
    EXPECT_TRUE (keyedNotes (processor).empty());

    // A voice-mode change asked for from this (non-audio) thread is carried out by the next block.
    hold ({ 62 });
    ASSERT_EQ (processor.arpeggiator.getHeldNotes().size(), 1);
    test::setParameterValue (processor, "MONOPOLYSLIDER", 0.0f);
    EXPECT_EQ (processor.engine.activeVoiceCount.load(), 8);
    renderBlock (none);
    EXPECT_TRUE (processor.arpeggiator.getHeldNotes().isEmpty());
    EXPECT_EQ (processor.engine.activeVoiceCount.load(), 1);
}

TEST_F (ProcessorArpTest, VelocitySwitchReachesTheArpeggiatorInTheNextBlock)
{
    juce::MidiBuffer none;
    renderBlock (none);
    EXPECT_TRUE (processor.arpeggiator.velocitySwitch.load());

    processor.arpeggiator.velocity = 90;
    processor.velocitySensitive = 0;
    EXPECT_TRUE (processor.arpeggiator.velocitySwitch.load());
    renderBlock (none);
    EXPECT_FALSE (processor.arpeggiator.velocitySwitch.load());
    EXPECT_EQ (processor.arpeggiator.velocity.load(), 127);

    processor.velocitySensitive = 1;
    renderBlock (none);
    EXPECT_TRUE (processor.arpeggiator.velocitySwitch.load());
}

TEST_F (ProcessorArpTest, OnResetCallsTheProcessorsReset)
{
    // The strip's on/off button resets the processor: the player's notes (channel 1) stop.
    processor.arpSettings.isOn = 0.0f;
    hold ({ 60 });
    for (int i = 0; i < 4; ++i)
    {
        juce::MidiBuffer none;
        renderBlock (none);
    }
    auto& voice = processor.engine.getVoice (0);
    ASSERT_EQ (voice.getCurrentlyPlayingNote(), 60);
    ASSERT_NE (voice.getDsp().envelope.getState(), VoiceEnvelope::release);

    ASSERT_TRUE (processor.arpeggiator.onReset != nullptr);
    processor.arpeggiator.onReset();
    EXPECT_EQ (voice.getDsp().envelope.getState(), VoiceEnvelope::release);
    EXPECT_FALSE (processor.engine.bypassActive.load());
}

} // namespace zr5
