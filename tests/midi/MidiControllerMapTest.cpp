/*
 * These tests send raw MIDI to a MidiControllerMap and check what comes out: parameters moved in a
 * bare processor's tree, the modulation and pitch wheel values, and the text of the config file. A
 * controller value travels through handleEvent, or handleMidi for a block, to the parameters the
 * current mode picks. While learning is on, it goes to the learn target instead and is recorded as
 * that target's entry. A learnt map reaches the disk through saveIfPending once learning has
 * stopped, or when the map is destroyed, so file checks often follow a closed inner scope.
 */
#include "engine/midi/MidiControllerMap.h"

#include "ConfigFixtures.h"
#include "ParameterTestProcessor.h"
#include "tests/support/RealtimeWatch.h"

#include "engine/AppDataFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace zr5
{

using test::ParameterTestProcessor;
using test::TempFolder;

namespace
{
// Hands the map one complete controller message without a MidiBuffer. The value should be 0 to 127
// and the channel 1 to 16.
void sendController (MidiControllerMap& map, int controller, int value, int channel = 1)
{
    // The low four bits of the status byte carry the channel counted from 0, so channel 16 gives
    // 0xb0 | 15 = 0xbf.
    const juce::uint8 bytes[] { (juce::uint8) (0xb0 | (channel - 1)), (juce::uint8) controller,
                                (juce::uint8) value };
    map.handleEvent (bytes, 3);
}

/** A custom map: FILTERFREQ and DETUNERANGE on 20, FM on 21, ATTACKS on 0, entry 60 on 30. */
juce::String customMapText()
{
    // Pairs are { entry, controller }. Two entries share controller 20 so that tests can tell
    // moving every match from moving the first.
    return MidiConfigFile::format (
        test::entriesWith ({ { 0, 20 }, { 5, 20 }, { 15, 21 }, { 44, 0 }, { 60, 30 } }));
}

// Works only because the test processor's parameters start at 0: a parameter sent to 0 does not
// count as moved, so callers send non-zero values to a processor nothing else has moved.
std::set<int> movedParameters (ParameterTestProcessor& processor)
{
    std::set<int> moved;
    for (int i = 0; i < MidiControllerMap::numParameters; ++i)
        if (processor.value (i) != 0.0f)
            moved.insert (i);
    return moved;
}
} // namespace

// The order is a contract: an ID's position is its controller number in the default map and its
// entry number in the config file, so reordering the IDs would give saved maps another meaning.
TEST (MidiControllerMap, IdsInMapOrder)
{
    const auto& ids = MidiControllerMap::parameterIds;
    EXPECT_STREQ (ids[0], "FILTERFREQ");
    EXPECT_STREQ (ids[1], "FILTERRES");
    EXPECT_STREQ (ids[15], "FM");
    EXPECT_STREQ (ids[23], "MONOPOLYSLIDER");
    EXPECT_STREQ (ids[35], "CHORUS");
    EXPECT_STREQ (ids[44], "ATTACKS");
    // The set compares the IDs as text and drops duplicates, so equal sizes mean that no ID
    // appears twice.
    EXPECT_EQ (std::set<juce::String> (ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ (MidiControllerMap::parameterIndexOf ("DETUNERANGE"), 5);
    // The lookup is case sensitive, and an unknown ID gives -1.
    EXPECT_EQ (MidiControllerMap::parameterIndexOf ("fm"), -1);
}

// In the default map controller n moves parameter n for the numbers tried up to 44, except 1,
// which goes to the modulation wheel; 45 is the first number past the end. The custom map follows
// the file alone, so there controller 1 does not reach the wheel.
TEST (MidiControllerMap, ModeAndControllerTable)
{
    struct Case
    {
        // A plain int, so that rows can hold 3 and -1, which are no mode and must act like off.
        int mode;
        int controller;
        int channel;
        std::set<int> moved;
        float modWheel;
    };
    const Case cases[] {
        { MidiControllerMap::off, 0, 1, {}, 0.0f },
        { MidiControllerMap::off, 20, 1, {}, 0.0f },
        { MidiControllerMap::defaultMap, 0, 1, { 0 }, 0.0f },
        { MidiControllerMap::defaultMap, 7, 1, { 7 }, 0.0f },
        { MidiControllerMap::defaultMap, 7, 16, { 7 }, 0.0f },
        { MidiControllerMap::defaultMap, 1, 1, {}, 0.5f }, // the modulation wheel only
        { MidiControllerMap::defaultMap, 44, 3, { 44 }, 0.0f },
        { MidiControllerMap::defaultMap, 45, 1, {}, 0.0f },
        { MidiControllerMap::defaultMap, 74, 1, {}, 0.0f },
        { MidiControllerMap::defaultMap, 127, 1, {}, 0.0f },
        { MidiControllerMap::customMap, 20, 1, { 0, 5 }, 0.0f },
        { MidiControllerMap::customMap, 21, 9, { 15 }, 0.0f },
        { MidiControllerMap::customMap, 0, 1, { 44 }, 0.0f },
        { MidiControllerMap::customMap, 30, 1, {}, 0.0f }, // entries beyond 44 never act
        { MidiControllerMap::customMap, 1, 1, {}, 0.0f },
        { MidiControllerMap::customMap, 7, 1, {}, 0.0f },
        { 3, 0, 1, {}, 0.0f },
        { -1, 7, 1, {}, 0.0f },
    };

    TempFolder temp;
    // All rows read this one file. No row learns anything, so its entries stay the same from row
    // to row.
    const auto file = temp.write ("midiConfig.kivo", customMapText());

    for (auto& c : cases)
    {
        // New for each row, so no movement carries over. It is declared before the map and thus
        // destroyed after it, which keeps the tree alive for as long as the map.
        ParameterTestProcessor processor;
        MidiControllerMap map (MidiControllerMap::parametersFrom (processor.tree), file);
        map.setMode (c.mode);
        sendController (map, c.controller, 64, c.channel);

        EXPECT_EQ (movedParameters (processor), c.moved)
            << "mode " << c.mode << " controller " << c.controller;
        // The value sent is 64, and 64 / 128 is exactly 0.5 in a float, so an exact comparison is
        // right.
        for (auto index : c.moved)
            EXPECT_EQ (processor.value (index), 0.5f);
        EXPECT_EQ (map.getModWheel(), c.modWheel)
            << "mode " << c.mode << " controller " << c.controller;
    }
}

// One call handles the whole block: controllers on two channels, a note that moves nothing, a
// pitch wheel and a cut-off message.
TEST (MidiControllerMap, ControllerValuesAndMessagesInABlock)
{
    ParameterTestProcessor processor;
    MidiControllerMap map (MidiControllerMap::parametersFrom (processor.tree), {});
    map.setMode (MidiControllerMap::defaultMap);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 127), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 4, 0), 5);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 0), 6);
    // A controller message without its value byte: it must be skipped, not read past its end, so
    // parameter 9 stays at 0.
    const juce::uint8 shortController[] { 0xb0, 9 };
    midi.addEvent (shortController, 2, 7);
    // Parameters start at 0, where a controller value of 0 would leave no trace, so this one is
    // raised first.
    processor.tree.getParameter ("OSCMIX")->setValueNotifyingHost (0.25f);

    map.handleMidi (midi);

    EXPECT_EQ (processor.value (7), 0.9921875f); // 127 / 128: never quite 1
    EXPECT_EQ (processor.value (4), 0.0f);
    EXPECT_EQ (processor.value (9), 0.0f);
    // The count also shows that the two-byte message did get into the buffer and was there to be
    // skipped.
    EXPECT_EQ (midi.getNumEvents(), 5); // the buffer is left as it was
    EXPECT_NEAR (map.getPitchWheelFactor(), 0.50009f, 1.0e-5f);
}

TEST (MidiControllerMap, AControllerTellsTheHostItsMoveWithoutAGesture)
{
    // What a host's wrapper hears of the audio thread's moves: the value, which the VST3 wrapper
    // hands over with the block; a gesture there would be one the host's UI thread never began.
    struct HostView : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float value) override
        {
            values.push_back (value);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
        {
            // Begins and ends share one counter, since neither may happen.
            ++gestures;
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override
        {
            ++gestures;
        }
        std::vector<float> values;
        int gestures = 0;
    } host;

    ParameterTestProcessor processor;
    MidiControllerMap map (MidiControllerMap::parametersFrom (processor.tree), {});
    // Added only after the map is built, so the list holds just what the two controller messages
    // cause.
    processor.addListener (&host);

    map.setMode (MidiControllerMap::defaultMap);
    sendController (map, 7, 64);
    // The second message takes the learning path, which must notify the host in the same way as
    // the mapped one.
    map.setMode (MidiControllerMap::customMap);
    map.setLearning (true);
    map.setLearnTarget ("FM");
    sendController (map, 21, 32);
    processor.removeListener (&host);

    // Comparing the whole list also catches a value reported twice or out of order: 64 / 128 =
    // 0.5, then 32 / 128 = 0.25.
    EXPECT_EQ (host.values, (std::vector<float> { 0.5f, 0.25f }));
    EXPECT_EQ (host.gestures, 0);
}

// The factor is 2 to the power (position - 8190) / 8192, so it is exactly 1 at 8190, while the
// resting position 8192 gives 2^(2 / 8192), about 1.00017.
TEST (MidiControllerMap, PitchWheelEndsAndCentre)
{
    struct Case
    {
        int position;
        double factor;
    };
    const Case cases[] {
        { 0, std::pow (2.0, -8190.0 / 8192.0) },    // about 0.50009
        { 8190, 1.0 },                              // the centre of the formula
        { 8192, std::pow (2.0, 2.0 / 8192.0) },     // the wheel at rest
        { 16383, std::pow (2.0, 8193.0 / 8192.0) }, // about 2.00017
    };

    ParameterTestProcessor processor;
    MidiControllerMap map (MidiControllerMap::parametersFrom (processor.tree), {});
    // Checked before the loop, because the map keeps the factor of the last wheel message; until
    // the first one it is exactly 1.
    EXPECT_EQ (map.getPitchWheelFactor(), 1.0f);

    for (auto& c : cases)
    {
        EXPECT_NEAR (MidiControllerMap::pitchWheelFactorFor (c.position), c.factor, 1.0e-6)
            << c.position;

        // Channel 5 shows that the wheel is not tied to channel 1.
        const auto message = juce::MidiMessage::pitchWheel (5, c.position);
        map.handleEvent (message.getRawData(), message.getRawDataSize());
        EXPECT_NEAR (map.getPitchWheelFactor(), c.factor, 1.0e-6) << c.position;
    }
    // Literal numbers, so the ends do not rest only on the formula the table itself uses.
    EXPECT_NEAR (MidiControllerMap::pitchWheelFactorFor (0), 0.50009f, 1.0e-5f);
    EXPECT_NEAR (MidiControllerMap::pitchWheelFactorFor (16383), 2.00017f, 1.0e-5f);
}

TEST (MidiControllerMap, LearnAssignsTheTouchedParameterAndWritesWhenLearningStops)
{
    TempFolder temp;
    const auto file = temp.write ("midiConfig.kivo", customMapText());

    {
        ParameterTestProcessor processor;
        MidiControllerMap map (MidiControllerMap::parametersFrom (processor.tree), file);
        // Runs inside setValueNotifyingHost, so the target is set before that call returns. The
        // controller's own move of FM comes through here too and names FM again, which keeps the
        // target at 15.
        processor.onParameterChanged = [&map] (const juce::String& id) { map.setLearnTarget (id); };

        map.setLearning (true);
        processor.tree.getParameter ("FM")->setValueNotifyingHost (0.1f); // the user touches FM
        EXPECT_EQ (map.getLearnTargetIndex(), 15);

        // No mode has been set: learning moves the target without one. The value 100 / 128
        // replaces the 0.1 from the touch.
        sendController (map, 20, 100); // controller 20 also drives entries 0 and 5
        EXPECT_EQ (map.getEntry (15), 20);
        EXPECT_EQ (processor.value (15), 100.0f / 128.0f);
        EXPECT_EQ (processor.value (0), 0.0f); // learning moves only the target
        EXPECT_EQ (map.getEntry (0), 20);      // other entries on the controller stay
        EXPECT_EQ (map.getLearnTargetIndex(), 15);

        sendController (map, 21, 64); // a second controller replaces the first
        EXPECT_EQ (map.getEntry (15), 21);
        EXPECT_TRUE (map.isSavePending());

        // The refused save must leave the change pending, or the save after learning stops would
        // have nothing to write.
        EXPECT_FALSE (map.saveIfPending()); // nothing is written while learning
        EXPECT_EQ (file.loadFileAsString(), customMapText());

        map.setLearning (false);
        EXPECT_TRUE (map.saveIfPending());
        EXPECT_FALSE (map.isSavePending());
        // A successful save clears the pending mark, so a second call writes nothing and returns
        // false.
        EXPECT_FALSE (map.saveIfPending());

        auto lines = juce::StringArray::fromLines (file.loadFileAsString());
        EXPECT_EQ (lines[15], "15 : 21;");
        EXPECT_EQ (lines[0], "0 : 20;");

        map.setMode (MidiControllerMap::customMap);
        sendController (map, 21, 32);
        EXPECT_EQ (processor.value (15), 0.25f);
    }

    // The learnt map survives a restart.
    ParameterTestProcessor processor;
    // Built after the first map's scope has ended, so it reads what that map left on disk.
    MidiControllerMap map (MidiControllerMap::parametersFrom (processor.tree), file);
    EXPECT_EQ (map.getEntry (15), 21);
    map.setMode (MidiControllerMap::customMap);
    sendController (map, 21, 96);
    EXPECT_EQ (processor.value (15), 0.75f);
}

TEST (MidiControllerMap, LearnWithoutTargetChangesNothingButRewritesTheFile)
{
    TempFolder temp;
    const auto file = temp.file ("midiConfig.kivo");

    ParameterTestProcessor processor;
    MidiControllerMap map (MidiControllerMap::parametersFrom (processor.tree), file);
    map.setLearning (true);
    map.setLearnTarget ("NOT_A_PARAMETER");
    EXPECT_EQ (map.getLearnTargetIndex(), -1);

    // With no target the controller is dropped, yet it still marks a save as pending, which is why
    // saveIfPending returns true further down.
    sendController (map, 33, 100);
    EXPECT_TRUE (movedParameters (processor).empty());
    for (int i = 0; i < MidiControllerMap::numEntries; ++i)
        ASSERT_EQ (map.getEntry (i), MidiControllerMap::noController);

    EXPECT_FALSE (file.exists());
    map.setLearning (false);
    EXPECT_TRUE (map.saveIfPending());
    EXPECT_EQ (file.loadFileAsString(), MidiConfigFile::format (MidiConfigFile::emptyEntries()));
}

TEST (MidiControllerMap, WritesBackOnCloseUnlessTheFileWasDamaged)
{
    TempFolder temp;
    ParameterTestProcessor processor;
    const auto parameters = MidiControllerMap::parametersFrom (processor.tree);

    // No file yet: closing writes a fresh map.
    const auto fresh = temp.file ("fresh/midiConfig.kivo");
    {
        // A missing file counts as intact, which is what allows the write on closing.
        MidiControllerMap map (parameters, fresh);
        EXPECT_TRUE (map.wasFileIntact());
    }
    EXPECT_EQ (fresh.loadFileAsString(), MidiConfigFile::format (MidiConfigFile::emptyEntries()));

    // A short file reads as no controller beyond its end and is left as the user had it.
    const juce::String shortText ("0 : 74;\r\n1 : 0;\r\n2 : 5;\r\n");
    const auto damaged = temp.write ("midiConfig.kivo", shortText);
    {
        MidiControllerMap map (parameters, damaged);
        EXPECT_FALSE (map.wasFileIntact());
        map.setMode (MidiControllerMap::customMap);
        sendController (map, 0, 64); // controller 0 reaches only the entry that names it
        // Only entry 1 names controller 0. If the entries missing from the short file were read as
        // 0, their parameters would move here too.
        EXPECT_EQ (movedParameters (processor), std::set<int> { 1 });

        map.setLearning (true); // a controller while learning, with nothing to learn
        sendController (map, 9, 64);
        map.setLearning (false);
        // The same steps on an intact map would give true; for a damaged file a controller without
        // a target is no reason to overwrite it.
        EXPECT_FALSE (map.saveIfPending());
    }
    EXPECT_EQ (damaged.loadFileAsString(), shortText);

    // Once something is learnt the whole map is written, no controller where the file was short.
    {
        // Learning is never switched off here: closing the map writes what was learnt even so.
        MidiControllerMap map (parameters, damaged);
        map.setLearning (true);
        map.setLearnTargetIndex (44);
        sendController (map, 50, 10);
    }
    const auto expected = test::entriesWith ({ { 0, 74 }, { 1, 0 }, { 2, 5 }, { 44, 50 } });
    EXPECT_EQ (damaged.loadFileAsString(), MidiConfigFile::format (expected));
}

TEST (MidiControllerMap, TheEnginesFileLivesInTheSettingsFolder)
{
    // The tests run with XDG_CONFIG_HOME in the build tree, never the user's own folder.
    const auto file = settingsFolderFor ("ZR-5").getChildFile ("midiConfig.kivo");
    // Removes what an earlier run may have left, so the entry checked below can only come from
    // this one.
    file.deleteFile();
    {
        ParameterTestProcessor processor;
        MidiControllerMap map (MidiControllerMap::parametersFrom (processor.tree), file);
        map.setLearning (true);
        map.setLearnTarget ("CHORUS");
        sendController (map, 93, 1);
    }
    // Read after the scope above, since it is the map's destruction that writes the file.
    EXPECT_EQ (juce::StringArray::fromLines (file.loadFileAsString())[35], "35 : 93;");
    EXPECT_TRUE (file.getFullPathName().endsWith ("KIVO Audio/settings/ZR-5/midiConfig.kivo"));
    file.deleteFile();
}

TEST (MidiControllerMap, HandlingABlockAllocatesNothing)
{
    TempFolder temp;
    ParameterTestProcessor processor;
    MidiControllerMap map (MidiControllerMap::parametersFrom (processor.tree),
                           temp.write ("midiConfig.kivo", customMapText()));
    processor.onParameterChanged = [&map] (const juce::String& id) { map.setLearnTarget (id); };

    juce::MidiBuffer midi;
    // The controller number doubles as the sample position, which keeps the events in rising
    // order, with 21 the last controller.
    for (int controller : { 0, 1, 7, 20, 21 })
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, 90), controller);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 300), 30);
    // Thirteen bytes are more than a juce::MidiMessage stores within itself on 64-bit platforms,
    // so turning each event into one would allocate and fail the test.
    const juce::uint8 sysex[] { 0xf0, 0x7d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xf7 };
    midi.addEvent (sysex, (int) sizeof (sysex), 31);

    if (! test::RealtimeWatch::isAvailable())
        GTEST_SKIP() << "allocations are not counted in this build";

    // Started only after the map, file and buffer are made, so their allocations are not counted.
    test::RealtimeWatch watch;
    watch.allowLocksTakenBy (
        [&processor]
        {
            // Telling the host of a change: the framework's own listener locks.
            for (auto* parameter : processor.getParameters())
            {
                parameter->beginChangeGesture();
                // Sets the value the parameter already has, so the sample calls change nothing the
                // loop depends on.
                parameter->setValueNotifyingHost (parameter->getValue());
                parameter->endChangeGesture();
            }
        });

    for (int mode :
         { MidiControllerMap::defaultMap, MidiControllerMap::customMap, MidiControllerMap::off })
    {
        map.setMode (mode);
        map.handleMidi (midi);
        map.setLearning (true); // the listener sets the target from the audio thread here
        map.handleMidi (midi);
        map.setLearning (false);
    }
    // The watch ends before the checks, as building a failure message would allocate.
    const auto report = watch.finish();
    EXPECT_TRUE (report.clean()) << report.describe();
    // Within a learning block a later controller replaces an earlier one on the target, so 21 is
    // the one that stays.
    EXPECT_EQ (map.getEntry (21), 21); // learnt onto DRIVE, the parameter controller 21 moved last
}

TEST (MidiControllerMap, MissingParametersAreSkipped)
{
    // Value-initialised, so no slot has a parameter behind it. The mapped message and the learnt
    // one must both get through without touching one.
    MidiControllerMap::ParameterList none {};
    MidiControllerMap map (none, {});
    map.setMode (MidiControllerMap::defaultMap);
    sendController (map, 3, 64);
    map.setLearning (true);
    map.setLearnTargetIndex (3);
    sendController (map, 8, 64);
    // The entry is recorded even though there is no parameter to move.
    EXPECT_EQ (map.getEntry (3), 8);
}

} // namespace zr5
