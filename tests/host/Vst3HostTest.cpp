// The built VST3 bundles, loaded the way a DAW loads them: scan, instantiate, prepare, process.

#include "Vst3HostSupport.h"

#include <gtest/gtest.h>

using namespace test;

// Loads the two built bundles through JUCE's VST3 hosting classes and checks what a host can
// observe: the scan result, parameter order and defaults, audio output and saved state. The tests
// share no fixture, so each makes its own instances and looks parameters up by their displayed
// name. Where state matters, one instance writes it and a second one reads it back, which shows
// what was really saved and not what the first host-side object remembers. Null and size checks
// are fatal because the lines after them dereference or index the result.
TEST (Zr5Vst3, ScansAsAnInstrumentWithItsParameters)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, ZR5_VST3_PATH);
    ASSERT_EQ (found.size(), 1);

    const auto& description = *found[0];
    EXPECT_EQ (description.name, "ZR-5");
    EXPECT_EQ (description.manufacturerName, "KIVO Audio");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.version, "1.5.0");

    juce::String error;
    auto plugin = format.createInstanceFromDescription (description, 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    EXPECT_TRUE (plugin->acceptsMidi());

    // The wrapper's bypass and anything not automatable are filtered out first, so the count and
    // the positions below cover the product's own parameters.
    const auto automatable = automatableParameters (*plugin);
    ASSERT_EQ (automatable.size(), 45);

    // The host order is the layout's, not the controller map's.
    EXPECT_EQ (automatable.getFirst()->getName (100), "OSC1 Wave");
    // The index is zero-based, so this is the 23rd parameter; the size check above keeps it in
    // range.
    EXPECT_EQ (automatable[22]->getName (100), "Filter Cutoff");
    EXPECT_EQ (automatable.getLast()->getName (100), "Attack Sync'd");

    struct Expected
    {
        const char* name;
        float normalisedDefault;
        int numSteps;
    };
    // Values are normalised to 0..1. With 5 steps the positions are 0, 0.25, 0.5, 0.75 and 1, so
    // 0.75 is the fourth wave.
    const Expected checks[] { { "OSC1 Wave", 0.75f, 5 },
                              { "Filter Cutoff", 1.0f, 0 },
                              { "Output", 0.83205f, 0 },
                              { "Attack Sync'd", 0.0f, 0 },
                              { "Mono/Poly", 1.0f, 2 } };
    // (The values a fresh instance holds are its default preset's: see below.)
    for (auto& check : checks)
    {
        auto* parameter = parameterByName (*plugin, check.name);
        ASSERT_NE (parameter, nullptr) << check.name;
        // The declared default is compared, not the current value: the cutoff's default is 1.0,
        // while a fresh instance already stands at 800 Hz.
        EXPECT_NEAR (parameter->getDefaultValue(), check.normalisedDefault, 1.0e-4f) << check.name;
        // A 0 in the table marks a parameter whose step count is not checked; it is not an
        // expected count.
        if (check.numSteps > 0)
        {
            EXPECT_EQ (parameter->getNumSteps(), check.numSteps) << check.name;
        }
    }
}

TEST (Zr5Vst3, ProcessesBlocksWithMidiAndTakesParameterChanges)
{
    juce::String error;
    auto plugin = loadBundle (ZR5_VST3_PATH, error);
    ASSERT_NE (plugin, nullptr) << error;

    // The buses are enabled before preparing and before the channel counts are read, so the buffer
    // below is sized for the full layout.
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (holdsTheDefaultPreset (*plugin));

    // Processing is in place: the same buffer carries input in and output back, so it needs the
    // larger of the two channel counts.
    juce::AudioBuffer<float> buffer (
        juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;

    auto* cutoff = parameterByName (*plugin, "Filter Cutoff");
    ASSERT_NE (cutoff, nullptr);
    cutoff->setValueNotifyingHost (0.5f);

    // Fifty blocks of 512 samples are about 0.53 s at 48 kHz. A note starts in blocks 0, 10, 20,
    // 30 and 40 and ends five blocks later. Integer division gives both events the same pitch:
    // block 10 starts note 61, and block 15 ends 60 + 15 / 10 = 61.
    for (int block = 0; block < 50; ++block)
    {
        // Both are reused, so without clearing them the last block's output would go back in as
        // input and old events could be sent again.
        buffer.clear();
        midi.clear();
        if (block % 10 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block / 10, (juce::uint8) 100), 5);
        if (block % 10 == 5)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60 + block / 10), 100);

        plugin->processBlock (buffer, midi);
        ASSERT_TRUE (isFinite (buffer)) << "block " << block;
        // The peak is taken over all channels. The bound of 4.0 is about 12 dB above full scale,
        // so it catches a runaway level, not ordinary loud output.
        ASSERT_LE (buffer.getMagnitude (0, buffer.getNumSamples()), 4.0f);
    }

    // The host's change must outlast the processing: a late load of the default preset would move
    // the cutoff away from 0.5.
    EXPECT_NEAR (cutoff->getValue(), 0.5f, 1.0e-4f);
    plugin->releaseResources();
}

TEST (Zr5Vst3, AFreshInstanceStartsOnTheDefaultPresetAsTheHostSeesIt)
{
    juce::String error;
    auto plugin = loadBundle (ZR5_VST3_PATH, error);
    ASSERT_NE (plugin, nullptr) << error;

    // "Analog Brass Kivo": saw, cutoff 800 Hz, as the host's own parameter objects read it, from
    // the moment the host has made the instance (and read its values) on, before activation.
    EXPECT_EQ (parameterByName (*plugin, "OSC1 Wave")->getCurrentValueAsText(), "Saw");
    EXPECT_NEAR (
        parameterByName (*plugin, "Filter Cutoff")->getCurrentValueAsText().getFloatValue(), 800.0f,
        0.5f);

    // And every other parameter the file sets: values that do not survive the trip through their
    // real value to the last bit (the preset's decay) included.
    const auto presetFile =
        juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
            .getChildFile ("KIVO Audio/presets/ZR-5/01 BRASS + STRINGS/Analog Brass Kivo.kivo");
    // Parsing gives nullptr for a missing or malformed file, so the check below prints the path
    // that was tried.
    const auto preset = juce::parseXML (presetFile);
    ASSERT_NE (preset, nullptr) << presetFile.getFullPathName();

    int compared = 0;
    for (auto* parameter : automatableParameters (*plugin))
    {
        const auto name = parameter->getName (100);
        if (name == "Output" || name == "Chorus")
            continue; // never set from a file

        // The file's ids are matched against at most the first 15 characters of a name; a shorter
        // one such as "Attack Sync'd", with 13, is used whole.
        const auto* entry = preset->getChildByAttribute ("id", name.substring (0, 15));
        ASSERT_NE (entry, nullptr) << name;
        // The file's number is compared directly with the normalised value, with a tolerance ten
        // times tighter than the other tests use.
        EXPECT_NEAR (parameter->getValue(), (float) entry->getDoubleAttribute ("value"), 1.0e-5f)
            << name;
        ++compared;
    }
    // The 45 automatable parameters less the two skipped ones. The count keeps the loop from
    // passing with fewer comparisons than intended.
    EXPECT_EQ (compared, 43);
}

TEST (Zr5Vst3, AFreshInstanceSavesTheDefaultPresetBeforeTheMessageLoopRuns)
{
    // An offline export or a headless render may start right after activation, before the
    // message loop has run once: a state saved then is the preset's.
    juce::String error;
    auto fresh = loadBundle (ZR5_VST3_PATH, error);
    ASSERT_NE (fresh, nullptr) << error;
    fresh->enableAllBuses();
    fresh->prepareToPlay (48000.0, 512);
    juce::MemoryBlock state;
    fresh->getStateInformation (state);

    // This instance also starts on the default preset, so what the checks below catch is a saved
    // state that holds other values.
    auto reopened = loadBundle (ZR5_VST3_PATH, error);
    ASSERT_NE (reopened, nullptr) << error;
    reopened->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (
        parameterByName (*reopened, "Filter Cutoff")->getCurrentValueAsText().getFloatValue(),
        800.0f, 0.5f);
    EXPECT_EQ (parameterByName (*reopened, "OSC1 Wave")->getCurrentValueAsText(), "Saw");
}

TEST (Zr5Vst3, ARestoreOrAHostChangeRightAfterActivationIsNeverUndoneByTheDefaultPreset)
{
    // Hosts may activate an instance before restoring its state, or move a parameter right
    // after activating it: the last write wins, and the default preset never comes back.
    juce::String error;
    auto source = loadBundle (ZR5_VST3_PATH, error);
    ASSERT_NE (source, nullptr) << error;
    // Both values differ from the default preset's saw and 800 Hz, so a return of the preset would
    // show in either one.
    parameterByName (*source, "OSC1 Wave")->setValueNotifyingHost (0.0f);     // PWM
    parameterByName (*source, "Filter Cutoff")->setValueNotifyingHost (0.0f); // 60 Hz
    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto restored = loadBundle (ZR5_VST3_PATH, error);
    ASSERT_NE (restored, nullptr) << error;
    restored->enableAllBuses();
    restored->prepareToPlay (48000.0, 512);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    auto moved = loadBundle (ZR5_VST3_PATH, error);
    ASSERT_NE (moved, nullptr) << error;
    moved->enableAllBuses();
    moved->prepareToPlay (48000.0, 512);
    parameterByName (*moved, "Filter Cutoff")->setValueNotifyingHost (0.3f);

    // This runs the message loop between silent blocks, giving any work the plug-in put off until
    // after activation time to arrive. Checking straight away would miss a preset applied late.
    keepProcessing (*restored, 500);
    keepProcessing (*moved, 500);

    EXPECT_EQ (parameterByName (*restored, "OSC1 Wave")->getCurrentValueAsText(), "PWM");
    EXPECT_NEAR (parameterByName (*restored, "Filter Cutoff")->getValue(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (parameterByName (*moved, "Filter Cutoff")->getValue(), 0.3f, 1.0e-4f);
    {
        // The values above were read from the host's parameter objects. Saving the state and
        // loading it into another instance shows what the plug-in itself holds.
        juce::MemoryBlock movedState;
        moved->getStateInformation (movedState);
        auto copy = loadBundle (ZR5_VST3_PATH, error);
        ASSERT_NE (copy, nullptr) << error;
        copy->setStateInformation (movedState.getData(), (int) movedState.getSize());
        EXPECT_NEAR (parameterByName (*copy, "Filter Cutoff")->getValue(), 0.3f, 1.0e-4f)
            << "the instance itself went back to the default preset";
    }

    // What the instance saves next is the restored sound, not the default preset.
    juce::MemoryBlock resaved;
    restored->getStateInformation (resaved);
    auto reopened = loadBundle (ZR5_VST3_PATH, error);
    ASSERT_NE (reopened, nullptr) << error;
    reopened->setStateInformation (resaved.getData(), (int) resaved.getSize());
    EXPECT_EQ (parameterByName (*reopened, "OSC1 Wave")->getCurrentValueAsText(), "PWM");
    EXPECT_NEAR (parameterByName (*reopened, "Filter Cutoff")->getValue(), 0.0f, 1.0e-4f);
}

TEST (MarlitVst3, LoadsAsAnEffectWithItsSixteenParameters)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, MARLIT_VST3_PATH);
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "ZR-5 Marlit");
    EXPECT_EQ (found[0]->manufacturerName, "KIVO Audio");
    EXPECT_FALSE (found[0]->isInstrument);

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*found[0], 44100.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_FALSE (plugin->acceptsMidi());

    const auto automatable = automatableParameters (*plugin);
    const juce::StringArray names {
        "cut",          "res",        "dark",       "bright",
        "drive amt",    "drive mode", "delay amt",  "delay lenght sync'd",
        "delay length", "delay sync", "reverb amt", "reverb length",
        "chorus",       "speaker",    "mix",        "vol"
    };
    // The sizes must match before the loop indexes both lists by the same position; names are then
    // compared letter for letter, in host order.
    ASSERT_EQ (automatable.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (automatable[i]->getName (100), names[i]) << i;

    struct Expected
    {
        const char* name;
        float normalisedDefault;
        int numSteps;
    };
    const Expected checks[] { { "cut", 1.0f, 0 },        { "dark", 0.49888f, 0 },
                              { "drive mode", 1.0f, 2 }, { "delay sync", 0.0f, 2 },
                              { "mix", 1.0f, 0 },        { "vol", 0.58210f, 0 } };
    for (auto& check : checks)
    {
        auto* parameter = parameterByName (*plugin, check.name);
        ASSERT_NE (parameter, nullptr) << check.name;
        EXPECT_NEAR (parameter->getDefaultValue(), check.normalisedDefault, 1.0e-4f) << check.name;
        // Unlike the synthesizer, a fresh effect must stand at its declared defaults, so the
        // current value is checked as well.
        EXPECT_NEAR (parameter->getValue(), check.normalisedDefault, 1.0e-4f) << check.name;
        if (check.numSteps > 0)
        {
            EXPECT_EQ (parameter->getNumSteps(), check.numSteps) << check.name;
        }
    }
}

TEST (MarlitVst3, ProcessesAndRestoresItsState)
{
    juce::String error;
    auto plugin = loadBundle (MARLIT_VST3_PATH, error, 48000.0, 256);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 256);

    auto* drive = parameterByName (*plugin, "drive amt");
    auto* cutoff = parameterByName (*plugin, "cut");
    ASSERT_NE (drive, nullptr);
    ASSERT_NE (cutoff, nullptr);
    drive->setValueNotifyingHost (0.8f);
    cutoff->setValueNotifyingHost (0.4f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 40; ++block)
    {
        // The phase runs on across blocks: block 1 starts at sample 256, where block 0 left off,
        // so the sine has no jump at the boundary. A step of 0.05 radians per sample is about 382
        // Hz at 48 kHz. The input is written anew each time because processing overwrites it.
        for (int i = 0; i < 256; ++i)
            buffer.setSample (0, i, 0.5f * std::sin ((float) (block * 256 + i) * 0.05f));
        buffer.copyFrom (1, 0, buffer, 0, 0, 256);

        plugin->processBlock (buffer, midi);
        ASSERT_TRUE (isFinite (buffer)) << "block " << block;
    }
    // Silence would pass the finite check, so the last block must also carry a signal.
    EXPECT_GT (buffer.getMagnitude (0, 256), 0.01f);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    plugin->releaseResources();

    // The copy starts with "cut" at its default of 1.0, so reading 0.4 below proves the value came
    // from the restored state.
    auto copy = loadBundle (MARLIT_VST3_PATH, error, 48000.0, 256);
    ASSERT_NE (copy, nullptr) << error;
    copy->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (parameterByName (*copy, "drive amt")->getValue(), 0.8f, 1.0e-4f);
    EXPECT_NEAR (parameterByName (*copy, "cut")->getValue(), 0.4f, 1.0e-4f);
}
