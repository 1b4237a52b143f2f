/*
  ==============================================================================

   This file is part of the JUCE library.
   Copyright (c) 2022 - Raw Material Software Limited

   JUCE is an open source library subject to commercial or open-source
   licensing.

   By using JUCE, you agree to the terms of both the JUCE 7 End-User License
   Agreement and JUCE Privacy Policy.

   End User License Agreement: www.juce.com/juce-7-licence
   Privacy Policy: www.juce.com/juce-privacy-policy

   Or: You may also use this code under the terms of the GPL v3 (see
   www.gnu.org/licenses).

   JUCE IS PROVIDED "AS IS" WITHOUT ANY WARRANTY, AND ALL WARRANTIES, WHETHER
   EXPRESSED OR IMPLIED, INCLUDING MERCHANTABILITY AND FITNESS FOR PURPOSE, ARE
   DISCLAIMED.

  ==============================================================================

   Adapted from JUCE's standalone plug-in wrapper for ZR-5 and ZR-5 Marlit by
   KIVO Audio, and distributed under the GPL v3 or later.

  ==============================================================================
*/

#pragma once

#include "standalone/CallbackMaxSizeEnforcer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace zr5
{

/** What went wrong with a state file, as the warning box shows it. */
struct StateFileError
{
    juce::String title, message;
};

/** Creates a product's processor and plays it through the computer's audio and MIDI devices:
    an AudioDeviceManager drives an AudioProcessorPlayer through a CallbackMaxSizeEnforcer.

    The device input reaches the processor's main input and starts muted. The holder keeps its
    settings ("audioSetup", "shouldMuteInput", "filterState", "lastStateFile") in a property set
    it does not own. A processor that takes notes from its editor (EditorNoteInput) is connected
    to the player's MIDI input.
*/
class StandalonePluginHolder
    : private juce::AudioIODeviceCallback
    , private juce::Timer
    , private juce::Value::Listener
{
public:
    /** Numbers of input and output channels of one channel configuration. */
    struct PluginInOuts
    {
        short numIns, numOuts;
    };

    using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

    struct Options
    {
        /** The settings; not owned, may be null (nothing is stored then). */
        juce::PropertySet* settings = nullptr;

        /** Creates the processor; the app's calls the plug-in factory as the Standalone wrapper. */
        ProcessorFactory createProcessor;

        /** The preferred channel configurations; the first one sets the device channels. */
        juce::Array<PluginInOuts> channels;

        juce::String preferredDefaultDeviceName;
        std::optional<juce::AudioDeviceManager::AudioDeviceSetup> preferredSetup;

        /** The product's name: the file a state save offers is named after it. */
        juce::String productName;

        /** Opens every MIDI input that appears, polling twice a second. */
        bool autoOpenMidiDevices = false;

        /** Called before the device manager opens a device; tests add their device type here. */
        std::function<void (juce::AudioDeviceManager&)> prepareDeviceManager;
    };

    explicit StandalonePluginHolder (Options options);
    ~StandalonePluginHolder() override;

    //==============================================================================
    /** Creates the processor at 44.1 kHz and 128-sample blocks, with non-main buses disabled. */
    void createPlugin();
    void deletePlugin();

    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }
    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }
    juce::AudioProcessorPlayer& getPlayer() noexcept { return player; }
    juce::PropertySet* getSettings() const noexcept { return settings; }

    int getNumInputChannels() const;
    int getNumOutputChannels() const;

    juce::Value& getMuteInputValue() noexcept { return shouldMuteInput; }
    bool isInputMuted() const noexcept { return muteInput.load (std::memory_order_relaxed); }
    bool getProcessorHasPotentialFeedbackLoop() const noexcept
    {
        return processorHasPotentialFeedbackLoop;
    }

    //==============================================================================
    /** Where the load chooser starts: the last state file chosen while its folder exists, else
        the user's documents folder where it exists, else the home folder (chooserStart).
    */
    juce::File getLastFile() const;
    void setLastFile (const juce::File& file);

    /** The extension of the product's state files (see stateFileSuffixFor). */
    juce::String getStateFileSuffix() const;
    /** The file the save chooser offers: the last state file while its folder exists, else the
        product's name with the state extension in the folder getLastFile() gives.
    */
    juce::File getStateFileToOffer() const;

    /** The choosers of the Options menu; they end in saveStateToFile and loadStateFromFile.
        The save chooser lists the files of the product's state extension (or of the suffix
        given); the load chooser lists every file unless given a suffix, since older state
        files have no extension.
    */
    void askUserToSaveState (const juce::String& fileSuffix = {});
    void askUserToLoadState (const juce::String& fileSuffix = {});

    /** What a save chooser's result does: nothing for no file, else remembers it as
        "lastStateFile" and writes the processor's state into it. Returns the error to show.
    */
    std::optional<StateFileError> saveStateToFile (const juce::File& chosen);

    /** What a load chooser's result does: nothing for no file, else remembers it and hands the
        whole file to the processor. A folder, a file that cannot be read completely or one too
        large for the processor to take is refused whole, and the error comes back.
    */
    std::optional<StateFileError> loadStateFromFile (const juce::File& chosen);

    //==============================================================================
    /** Attaches the processor to the player, which prepares it where a device runs, then lets a
        processor that is a FirstStart complete its first start (with no device, nothing else
        would).
    */
    void startPlaying();
    void stopPlaying();

    /** Opens the "Audio/MIDI Settings" dialog without waiting for it. */
    void showAudioSettingsDialog();

    void saveAudioDeviceState();
    /** Opens the stored device setup; without one the default device, a JACK server's when one
        runs. A stored device that cannot be opened gives way to the default.
    */
    void reloadAudioDeviceState (bool enableAudioInput);
    void savePluginState();
    void reloadPluginState();

    /** The largest number of device channels the settings dialog offers (inputs, outputs). */
    std::pair<int, int> getMaximumDeviceChannels() const;

    /** Brings back a device that went away under the app, as a JACK server's does when the
        server stops: its type's devices are looked for again and, once the device is among them,
        it opens with the setup it had. A device the user closed stays closed. The holder's timer
        calls it twice a second on the message thread.
    */
    void reviveLostDevice();

private:
    void init (bool enableAudioInput);
    void preferRunningJackServer();
    void handleEditorNote (const juce::MidiMessage& message);
    juce::File storedLastFile() const;
    static juce::File defaultStateFolderHere();
    void valueChanged (juce::Value& value) override;
    void timerCallback() override;

    void
    audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                      float* const* outputChannelData, int numOutputChannels,
                                      int numSamples,
                                      const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    juce::PropertySet* settings;
    juce::String productName;
    ProcessorFactory processorFactory;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    juce::Array<PluginInOuts> channelConfiguration;

    // The input is muted until the user switches it on: it could feed the output back.
    bool processorHasPotentialFeedbackLoop = true;
    std::atomic<bool> muteInput { true };
    std::atomic<bool> deviceRunning { false };
    juce::Value shouldMuteInput;
    juce::AudioBuffer<float> emptyBuffer;
    bool autoOpenMidiDevices;
    juce::String preferredDefaultDeviceName;
    std::optional<juce::AudioDeviceManager::AudioDeviceSetup> preferredSetup;
    juce::Array<juce::MidiDeviceInfo> lastMidiDevices;
    bool deviceLost = false;
    std::unique_ptr<juce::FileChooser> stateFileChooser;
    CallbackMaxSizeEnforcer maxSizeEnforcer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandalonePluginHolder)
};

} // namespace zr5
