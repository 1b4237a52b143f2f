/*
 * Drives a whole ZR5MarlitAudioProcessor the way a host does: it sets parameters, picks a bus
 * layout, prepares, then sends blocks and reads back sound, events, tempo and echo time. The tests
 * share a fixture that owns the processor, a fake play head and the buffers; googletest builds a
 * new one for each test, so no setting leaks between them. The echo time and tempo are worked out
 * while a block is processed, so tests change a parameter or the play head first, render a block,
 * and check afterwards.
 */
#include "marlit/ZR5MarlitAudioProcessor.h"

#include "ProcessorTools.h"
#include "SignalTools.h"
#include "marlit/ParameterIDs.h"

#include <gtest/gtest.h>

#include <thread>

namespace marlit
{

namespace
{
namespace ids = ParameterIDs;

// Rows are filled by position, so the field order must match the table's columns. Numbers are
// plain values, not normalised ones; for a choice, defaultValue is the index, so DRIVEMODE's 1
// means "circuit".
struct Row
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
    juce::StringArray choices; // empty for float parameters
};

// Must stay above the table, which copies it: globals in one source file are initialised in the
// order they are written.
const juce::StringArray offOn { "off", "on" };

// Host order.
const std::vector<Row> expectedLayout {
    { "CUTOFF", "cut", 60, 18000, 0, 0.26f, 18000, {} },
    { "RESONANCE", "res", 0.1f, 1, 0, 1, 0.1f, {} },
    { "DARK", "dark", 0.1f, 10, 0, 0.29f, 1, {} },
    { "BRIGHT", "bright", 0.1f, 10, 0, 0.29f, 1, {} },
    { "DRIVEAMT", "drive amt", 1, 30, 0, 1.125f, 1, {} },
    { "DRIVEMODE", "drive mode", 0, 1, 1, 1, 1, { "od", "circuit" } },
    { "DELAYAMT", "delay amt", 0, 0.4f, 0, 1, 0, {} },
    { "DELAYLENGTHS", "delay lenght sync'd", 1, 8, 1, 1, 1, {} },
    { "DELAYLENGTH", "delay length", 0.05f, 1, 0, 1, 0.05f, {} },
    { "DELAYSYNC", "delay sync", 0, 1, 1, 1, 0, offOn },
    { "REVAMT", "reverb amt", 0, 0.8f, 0, 1, 0, {} },
    { "REVLENGTH", "reverb length", 0.25f, 1, 0, 0.66f, 0.25f, {} },
    { "CHORUS", "chorus", 0, 1, 0, 1, 0, {} },
    { "SPEAKER", "speaker", 0, 1, 1, 1, 0, offOn },
    { "MIX", "mix", 0, 1, 0, 1, 1, {} },
    { "VOL", "vol", -192, 12, 0, 7.5f, -2.2f, {} },
};

class MarlitProcessorTest : public ::testing::Test
{
protected:
    // Can be called again within a test, as a host does after a device restart or a layout change;
    // parameter values set earlier stay in the processor.
    void prepare (double rate = 44100.0, int block = 256)
    {
        processor.setPlayHead (&playHead);
        // prepareToPlay does not store the rate and block size in the base class; this call does,
        // and getSampleRate() and getBlockSize() answer from it.
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    // The sine starts again at phase zero in each block and is computed for 44100 Hz whatever rate
    // was prepared. That suits tests that read the processor's state, not ones that measure a
    // continuous tone.
    void render (int numSamples = 256)
    {
        buffer = test::sine (2, numSamples, 440.0, 44100.0, 0.5f);
        processor.processBlock (buffer, midi);
    }

    ZR5MarlitAudioProcessor processor;
    test::FakePlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

/** Records what a host hears of parameter changes and gestures. */
struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // The value arrives normalised, 0 to 1. MIX runs from 0 to 1 without skew, so its logged
        // number equals its plain value.
        events.add ("set " + juce::String (index) + " " + juce::String (value, 3));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.add ("begin " + juce::String (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.add ("end " + juce::String (index));
    }

    juce::StringArray events;
};
} // namespace

TEST_F (MarlitProcessorTest, ParametersAreTheTableInHostOrder)
{
    const auto& all = processor.getParameters();
    // Stops the test on a mismatch, because the loop below indexes the processor's list by the
    // table's size.
    ASSERT_EQ (all.size(), (int) expectedLayout.size());

    for (size_t i = 0; i < expectedLayout.size(); ++i)
    {
        const auto& row = expectedLayout[i];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (all[(int) i]);
        ASSERT_NE (parameter, nullptr) << row.id;

        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getVersionHint(), 1) << row.id;
        EXPECT_EQ (parameter->getName (100), row.name) << row.id;
        EXPECT_EQ (parameter->getLabel(), "") << row.id;

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start) << row.id;
        EXPECT_FLOAT_EQ (range.end, row.end) << row.id;
        EXPECT_FLOAT_EQ (range.interval, row.interval) << row.id;
        EXPECT_FLOAT_EQ (range.skew, row.skew) << row.id;
        EXPECT_FALSE (range.symmetricSkew) << row.id;
        // getDefaultValue() is normalised, so it is converted back before comparing. VOL's -2.2 is
        // 189.8 / 204 of its range, which the skew of 7.5 turns into about 0.582; the way there
        // and back rounds, hence a tolerance.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue,
                     1.0e-4f)
            << row.id;
        // The current value too: a new processor must start at its defaults, not merely report
        // them.
        EXPECT_NEAR (test::plainValue (processor, row.id), row.defaultValue, 1.0e-4f) << row.id;

        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
        // Checks both ways: a row with choices needs a choice parameter, and a row without them
        // must not have one.
        EXPECT_EQ (choice != nullptr, ! row.choices.isEmpty()) << row.id;
        // A failed EXPECT carries on, so the pointer may still be null here.
        if (choice != nullptr)
        {
            EXPECT_EQ (choice->choices, row.choices) << row.id;
        }
    }
}

TEST_F (MarlitProcessorTest, AnswersTheHostAsAnEffect)
{
    // Nothing has been prepared yet, so these are the answers a host gets while it scans or loads
    // the plug-in.
    EXPECT_EQ (processor.getName(), "ZR-5 Marlit");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.isBypassed());
    EXPECT_FLOAT_EQ (processor.guiScale.load(), 0.7f);

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST_F (MarlitProcessorTest, AcceptsOnlyTheLayoutsItCanProcess)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // Asks without applying the layout, so one processor can serve all the cases in turn.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " to " << c.out.getDescription();
    }
}

TEST_F (MarlitProcessorTest, MonoInputComesOutOnBothChannels)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout has to be set before prepare, which gets the processor ready for the channels it
    // then has.
    ASSERT_TRUE (processor.setBusesLayout (layout));
    prepare();

    for (int block = 0; block < 20; ++block)
    {
        buffer = test::sine (2, 256, 440.0, 44100.0, 0.5f);
        // The buffer carries both output channels, so channel 1 holds leftovers on entry. At 7.0
        // against an input of 0.5, any use of it as input would show up in the comparison below.
        juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 7.0f, 256); // not an input
        processor.processBlock (buffer, midi);
    }

    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.1f);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR (buffer.getSample (1, i), buffer.getSample (0, i), 0.05f) << i;

    // Mono in and out runs the one-channel paths.
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    prepare();
    // One channel, as the layout now says, so the processor has no second channel to read or
    // write.
    juce::AudioBuffer<float> mono (1, 256);
    for (int block = 0; block < 20; ++block)
    {
        mono.copyFrom (0, 0, test::sine (1, 256, 440.0, 44100.0, 0.5f), 0, 0, 256);
        processor.processBlock (mono, midi);
        ASSERT_TRUE (test::allFinite (mono));
    }
    EXPECT_GT (mono.getMagnitude (0, 0, 256), 0.1f);
}

TEST_F (MarlitProcessorTest, MixZeroGivesTheDryInputWhateverTheDrive)
{
    test::setParameter (processor, ids::mix, 0.0f);
    test::setParameter (processor, ids::driveAmount, 30.0f);
    // The default is -2.2, and the exact comparison below leaves no room for a gain.
    test::setParameter (processor, ids::volume, 0.0f);
    prepare();

    for (int block = 0; block < 10; ++block)
    {
        buffer = test::noise (2, 256, 0.9f, block);
        // processBlock overwrites the buffer, so the input is copied first.
        const auto input = buffer;
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << block << " " << i;
    }
}

TEST_F (MarlitProcessorTest, BypassSetsMixToZeroInOneGestureAndBack)
{
    // Differs from the default of 1, so going back to the default instead of the earlier value
    // would be caught.
    test::setParameter (processor, ids::mix, 0.4f);
    HostLog log;
    // Added after the mix is set, so the log starts with the bypass itself.
    processor.addListener (&log);

    processor.toggleBypass();
    EXPECT_TRUE (processor.isBypassed());
    EXPECT_FLOAT_EQ (test::plainValue (processor, ids::mix), 0.0f);

    processor.toggleBypass();
    EXPECT_FALSE (processor.isBypassed());
    EXPECT_FLOAT_EQ (test::plainValue (processor, ids::mix), 0.4f);
    // The log is a local and dies before the fixture's processor, which must not keep a pointer to
    // it.
    processor.removeListener (&log);

    // 14 is MIX's position in the table, counted from zero.
    const juce::StringArray expected { "begin 14", "set 14 0.000", "end 14",
                                       "begin 14", "set 14 0.400", "end 14" };
    EXPECT_EQ (log.events, expected) << log.events.joinIntoString (", ");
}

TEST_F (MarlitProcessorTest, FirstBlockComputesTheEchoTime)
{
    prepare();
    EXPECT_EQ (processor.getEchoDelayTime(), 0.0f);
    render();
    // Sync is off by default, so the time is DELAYLENGTH's default in seconds.
    EXPECT_FLOAT_EQ (processor.getEchoDelayTime(), 0.05f);
}

TEST_F (MarlitProcessorTest, EchoTimeFollowsTheHostTempoWithinLimits)
{
    test::setParameter (processor, ids::delaySync, 1.0f);
    prepare();

    struct Case
    {
        double hostBpm;
        // The expected time is the step's length in beats times 60 / tempo. Step 6 is one beat,
        // 0.5 s at 120; step 2 is 0.41667 beats, about 0.278 s at 90. The tempo is held to 20 to
        // 300, so a host at 10 gives 60 / 20 = 3 s.
        float steps, tempo, seconds;
    };
    const Case cases[] {
        { 120.0, 6, 120, 0.5f }, { 90.0, 2, 90, 0.41666666f * 60.0f / 90.0f },
        { 10.0, 6, 20, 3.0f },   // too slow: 20
        { 400.0, 6, 300, 0.2f }, // too fast: 300
        { 60.0, 6, 60, 1.0f },   // a tempo change alone recomputes
    };

    for (const auto& c : cases)
    {
        playHead.bpm = c.hostBpm;
        test::setParameter (processor, ids::delayLengthSteps, c.steps);
        render();
        EXPECT_FLOAT_EQ (processor.getTempo(), c.tempo) << c.hostBpm;
        EXPECT_NEAR (processor.getEchoDelayTime(), c.seconds, 1.0e-6f) << c.hostBpm;
    }

    // Without a tempo, a position or a play head the last tempo stays.
    playHead.hasTempo = false;
    render();
    playHead.hasPosition = false;
    render();
    processor.setPlayHead (nullptr);
    // A new step forces a new time from the kept tempo: step 8 is two beats, 2 s at 60.
    test::setParameter (processor, ids::delayLengthSteps, 8.0f);
    render();
    EXPECT_FLOAT_EQ (processor.getTempo(), 60.0f);
    EXPECT_NEAR (processor.getEchoDelayTime(), 2.0f, 1.0e-6f);
}

TEST_F (MarlitProcessorTest, StandaloneRunsAt120WhateverThePlayHeadSays)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    ZR5MarlitAudioProcessor standalone;
    // The type is read by the constructor from a static setting, so it is put back at once;
    // otherwise later processors would be created as standalone too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (standalone.wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    playHead.bpm = 90.0;
    standalone.setPlayHead (&playHead);
    standalone.prepareToPlay (48000.0, 128);
    test::setParameter (standalone, ids::delaySync, 1.0f);
    test::setParameter (standalone, ids::delayLengthSteps, 4.0f);

    juce::AudioBuffer<float> block (2, 128);
    block.clear();
    standalone.processBlock (block, midi);
    EXPECT_FLOAT_EQ (standalone.getTempo(), 120.0f);
    // Step 4 is 0.75 beats, 0.375 s at 120. Had the play head's 90 been used, it would be 0.5 s.
    EXPECT_NEAR (standalone.getEchoDelayTime(), 0.375f, 1.0e-6f);

    test::setParameter (standalone, ids::delaySync, 0.0f);
    test::setParameter (standalone, ids::delayLength, 0.8f);
    standalone.processBlock (block, midi);
    EXPECT_NEAR (standalone.getEchoDelayTime(), 0.8f, 1.0e-6f);
}

TEST_F (MarlitProcessorTest, ASecondPrepareKeepsTheEchoTime)
{
    // Away from the default of 0.05, so a time that fell back to it after the second prepare would
    // fail.
    test::setParameter (processor, ids::delayLength, 0.7f);
    prepare (44100.0, 256);
    render();
    ASSERT_NEAR (processor.getEchoDelayTime(), 0.7f, 1.0e-6f);

    // A device restart at a new rate: nothing moved, yet the echo needs its time again.
    prepare (96000.0, 512);
    render();
    EXPECT_NEAR (processor.getEchoDelayTime(), 0.7f, 1.0e-6f);
}

TEST_F (MarlitProcessorTest, DelaySyncChangeIsAppliedByTheNextBlock)
{
    prepare();
    render();

    // Parameters are changed from another thread, as host automation may do. Joining before the
    // check keeps the result certain. The delay amount has no part in the echo time, so it must
    // leave the flag down.
    std::thread automation ([this] { test::setParameter (processor, ids::delayAmount, 0.3f); });
    automation.join();
    EXPECT_FALSE (processor.isEchoResyncPending());

    std::thread syncChange ([this] { test::setParameter (processor, ids::delaySync, 1.0f); });
    syncChange.join();
    // The change only raises the flag; the next block does the work and clears it.
    EXPECT_TRUE (processor.isEchoResyncPending());

    render();
    EXPECT_FALSE (processor.isEchoResyncPending());
}

} // namespace marlit
