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

#include "standalone/StandalonePluginHolder.h"

#include "engine/FirstStart.h"
#include "engine/midi/EditorNoteInput.h"
#include "standalone/SettingsComponent.h"
#include "standalone/StateFileNames.h"

#include <limits>

namespace zr5
{

namespace
{
// Builds one processor, restores its saved state and feeds it from the audio device, the MIDI
// inputs and the editor's notes. Construction runs in a fixed order: create the processor, open
// the device, restore the state, attach the processor to the player, start the timer. Teardown
// detaches everything before the members go. The message thread owns the settings, the file
// choosers and the revival of a lost device. It shares two relaxed atomics with the device
// callbacks, muteInput and deviceRunning, and the player holds only a raw pointer to the
// processor, so stopPlaying() must come before its deletion.
constexpr double creationSampleRate = 44100.0;
constexpr int creationBlockSize = 128;

// Turns a suffix into a chooser wildcard with or without its leading dot: ".abc" and "abc" both
// give "*.abc". No suffix gives no pattern, so the chooser filters nothing.
juce::String getFilePatterns (const juce::String& fileSuffix)
{
    if (fileSuffix.isEmpty())
        return {};

    return (fileSuffix.startsWithChar ('.') ? "*" : "*.") + fileSuffix;
}
} // namespace

StandalonePluginHolder::StandalonePluginHolder (Options options)
    : settings (options.settings)
    , productName (options.productName)
    , processorFactory (std::move (options.createProcessor))
    , channelConfiguration (options.channels)
    , autoOpenMidiDevices (options.autoOpenMidiDevices)
    , preferredDefaultDeviceName (options.preferredDefaultDeviceName)
    , preferredSetup (options.preferredSetup)
{
    // A Value notifies its listeners asynchronously, so valueChanged() runs later, from the
    // message loop. Until then the initial true of muteInput keeps the input silent, even when the
    // stored setting turns out to be false.
    shouldMuteInput.addListener (this);
    shouldMuteInput = true;

    // Must precede init(), whose argument and device setup both depend on the channel counts of an
    // existing processor.
    createPlugin();

    if (options.prepareDeviceManager != nullptr)
        options.prepareDeviceManager (deviceManager);

    init (getNumInputChannels() > 0);
}

// Stores the device setup but not the processor's state; that is done by savePluginState(), which
// the window calls from its close button.
StandalonePluginHolder::~StandalonePluginHolder()
{
    // No tick may reopen a device or change the MIDI inputs while the rest is taken down.
    stopTimer();

    deletePlugin();

    saveAudioDeviceState();
    // The device manager keeps plain pointers to both callbacks. The player and the enforcer are
    // declared after it and so are destroyed first, which is why they are unregistered here and
    // not left to the member destructors.
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (&maxSizeEnforcer);
}

void StandalonePluginHolder::init (bool enableAudioInput)
{
    // Registered before the device opens, so that its start already reaches
    // audioDeviceAboutToStart() and gives the player its rate. The empty identifier on the MIDI
    // callback stands for all enabled inputs.
    deviceManager.addAudioCallback (&maxSizeEnforcer);
    deviceManager.addMidiInputDeviceCallback ({}, &player);
    reloadAudioDeviceState (enableAudioInput);

    // The state goes in before the player gets the processor, so the processor already holds it
    // when it is prepared and first asked for audio.
    reloadPluginState();
    startPlaying();

    startTimer (500);
}

//==============================================================================
void StandalonePluginHolder::createPlugin()
{
    // The factory must return a processor: the assertion exists in debug builds only, and the
    // lines after it dereference the pointer.
    processor = processorFactory();
    jassert (processor != nullptr);

    processor->disableNonMainBuses();
    // Gives the processor a valid rate and block size before any device is known; the player
    // replaces them with the device's when it prepares the processor.
    processor->setRateAndBufferSizeDetails (creationSampleRate, creationBlockSize);

    // Feedback needs both directions: 2 in and 2 out sets the flag, a synthesizer with 0 in and 2
    // out clears it.
    processorHasPotentialFeedbackLoop = getNumInputChannels() > 0 && getNumOutputChannels() > 0;

    // The callback captures this holder, which also owns the processor. It has to be connected
    // again for every new processor, hence here and not in the constructor.
    if (auto* noteInput = dynamic_cast<EditorNoteInput*> (processor.get()))
        noteInput->connectEditorNoteInput ([this] (const auto& message)
                                           { handleEditorNote (message); });
}

void StandalonePluginHolder::deletePlugin()
{
    // Detaches the player first, since it would otherwise go on calling a deleted processor.
    // Calling this after an earlier stopPlaying(), as the window's reset does, is harmless.
    stopPlaying();
    processor = nullptr;
}

// The first channel configuration wins over the processor's main bus: with { 1, 2 } configured, a
// processor with a stereo input still counts as 1 in. Without a processor the answer is 0,
// whatever is configured.
int StandalonePluginHolder::getNumInputChannels() const
{
    if (processor == nullptr)
        return 0;

    return channelConfiguration.isEmpty() ? processor->getMainBusNumInputChannels()
                                          : channelConfiguration.getReference (0).numIns;
}

int StandalonePluginHolder::getNumOutputChannels() const
{
    if (processor == nullptr)
        return 0;

    return channelConfiguration.isEmpty() ? processor->getMainBusNumOutputChannels()
                                          : channelConfiguration.getReference (0).numOuts;
}

// Copies the switch into an atomic, so that the audio callback never touches the juce::Value,
// which belongs to the message thread. Relaxed order is enough because no other data is published
// with the flag.
void StandalonePluginHolder::valueChanged (juce::Value& value)
{
    muteInput.store ((bool) value.getValue(), std::memory_order_relaxed);
}

void StandalonePluginHolder::handleEditorNote (const juce::MidiMessage& message)
{
    // Until a device runs, the player's collector has no sample rate and would only pile up.
    if (message.isActiveSense() || ! deviceRunning.load (std::memory_order_relaxed))
        return;

    // The collector places messages by their time in seconds on the millisecond counter's clock,
    // so an unstamped note gets the current time: a counter at 12500 ms becomes 12.5. A note that
    // already carries a positive time keeps it.
    auto stamped = message;

    if (stamped.getTimeStamp() <= 0.0)
        stamped.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);

    player.getMidiMessageCollector().addMessageToQueue (stamped);
}

//==============================================================================
juce::File StandalonePluginHolder::storedLastFile() const
{
    if (settings != nullptr)
    {
        const auto stored = settings->getValue ("lastStateFile");

        // juce::File expects an absolute path, so any other stored text counts as no file and an
        // empty File comes back.
        if (juce::File::isAbsolutePath (stored))
            return juce::File (stored);
    }

    return {};
}

juce::File StandalonePluginHolder::getLastFile() const
{
    return chooserStart (storedLastFile(), defaultStateFolderHere());
}

juce::File StandalonePluginHolder::defaultStateFolderHere()
{
    return defaultChooserFolder (
        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
        juce::File::getSpecialLocation (juce::File::userHomeDirectory));
}

juce::String StandalonePluginHolder::getStateFileSuffix() const
{
    return stateFileSuffixFor (productName);
}

juce::File StandalonePluginHolder::getStateFileToOffer() const
{
    return stateFileToOffer (storedLastFile(), defaultStateFolderHere(), productName);
}

void StandalonePluginHolder::setLastFile (const juce::File& file)
{
    if (settings != nullptr)
        settings->setValue ("lastStateFile", file.getFullPathName());
}

void StandalonePluginHolder::askUserToSaveState (const juce::String& fileSuffix)
{
    // The chooser is a member because it must outlive this call while its dialog is open; asking
    // again replaces the previous one. Its callback uses this holder, which owns it.
    stateFileChooser = std::make_unique<juce::FileChooser> (
        TRANS ("Save current state"), getStateFileToOffer(),
        getFilePatterns (fileSuffix.isNotEmpty() ? fileSuffix : getStateFileSuffix()));

    const auto flags = juce::FileBrowserComponent::saveMode
        | juce::FileBrowserComponent::canSelectFiles
        | juce::FileBrowserComponent::warnAboutOverwriting;

    stateFileChooser->launchAsync (flags,
                                   [this] (const juce::FileChooser& chooser)
                                   {
                                       // A cancelled dialog yields an empty File, for which
                                       // saveStateToFile() returns no error, so no box appears.
                                       if (const auto error = saveStateToFile (chooser.getResult()))
                                           juce::AlertWindow::showMessageBoxAsync (
                                               juce::MessageBoxIconType::WarningIcon, error->title,
                                               error->message);
                                   });
}

void StandalonePluginHolder::askUserToLoadState (const juce::String& fileSuffix)
{
    stateFileChooser = std::make_unique<juce::FileChooser> (
        TRANS ("Load a saved state"), getLastFile(), getFilePatterns (fileSuffix));

    const auto flags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    stateFileChooser->launchAsync (
        flags,
        [this] (const juce::FileChooser& chooser)
        {
            if (const auto error = loadStateFromFile (chooser.getResult()))
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                        error->title, error->message);
        });
}

std::optional<StateFileError> StandalonePluginHolder::saveStateToFile (const juce::File& chosen)
{
    if (chosen == juce::File() || processor == nullptr)
        return std::nullopt;

    // Remembered before the write, so the next chooser starts from this choice even when the write
    // fails.
    setLastFile (chosen);

    juce::MemoryBlock data;
    processor->getStateInformation (data);

    // replaceWithData() writes a temporary file and then puts it in the target's place, rather
    // than overwriting the target piece by piece.
    if (chosen.isDirectory() || ! chosen.replaceWithData (data.getData(), data.getSize()))
        return StateFileError { TRANS ("Error whilst saving"),
                                TRANS ("Couldn't write to the specified file!") };

    return std::nullopt;
}

std::optional<StateFileError> StandalonePluginHolder::loadStateFromFile (const juce::File& chosen)
{
    if (chosen == juce::File() || processor == nullptr)
        return std::nullopt;

    setLastFile (chosen);

    const StateFileError error { TRANS ("Error whilst loading"),
                                 TRANS ("Couldn't read from the specified file!") };

    // The processor takes its state as one block whose size is an int.
    const auto size = chosen.getSize();

    // Checked before the casts to int below: 2147483647 bytes is the largest size accepted, one
    // byte more is refused.
    if (chosen.isDirectory() || size > (juce::int64) std::numeric_limits<int>::max())
        return error;

    juce::FileInputStream stream (chosen);

    if (! stream.openedOk())
        return error;

    juce::MemoryBlock data ((size_t) size);

    // A short read counts as a failure, so the processor never sees part of a file and keeps its
    // present state. An empty file skips the read and reaches the processor as a block of size 0.
    if (size > 0 && stream.read (data.getData(), (int) size) != (int) size)
        return error;

    processor->setStateInformation (data.getData(), (int) data.getSize());
    return std::nullopt;
}

//==============================================================================
void StandalonePluginHolder::startPlaying()
{
    // The order matters: the first start is completed only after the player had its chance to
    // prepare the processor.
    player.setProcessor (processor.get());

    // A running device has prepared the processor by now; without one nothing ever does, and a
    // fresh processor completes its first start here instead.
    if (auto* firstStart = dynamic_cast<FirstStart*> (processor.get()))
        firstStart->finishFirstStart();
}

void StandalonePluginHolder::stopPlaying()
{
    // The device keeps running; without a processor the player outputs silence.
    player.setProcessor (nullptr);
}

// Here the processor wins over the configuration, the reverse of getNumInputChannels(). With { 1,
// 2 } configured and a main input bus that is stereo by default, the result is 2 in. A direction
// without a bus keeps the configured number, or 0.
std::pair<int, int> StandalonePluginHolder::getMaximumDeviceChannels() const
{
    int maxNumInputs = 0, maxNumOutputs = 0;

    if (! channelConfiguration.isEmpty())
    {
        const auto& defaultConfig = channelConfiguration.getReference (0);
        maxNumInputs = juce::jmax (0, (int) defaultConfig.numIns);
        maxNumOutputs = juce::jmax (0, (int) defaultConfig.numOuts);
    }

    if (processor != nullptr)
    {
        if (auto* bus = processor->getBus (true, 0))
            maxNumInputs = juce::jmax (0, bus->getDefaultLayout().size());

        if (auto* bus = processor->getBus (false, 0))
            maxNumOutputs = juce::jmax (0, bus->getDefaultLayout().size());
    }

    return { maxNumInputs, maxNumOutputs };
}

void StandalonePluginHolder::showAudioSettingsDialog()
{
    const auto [maxNumInputs, maxNumOutputs] = getMaximumDeviceChannels();

    auto content =
        std::make_unique<SettingsComponent> (*this, deviceManager, maxNumInputs, maxNumOutputs);
    content->setSize (500, 550);
    content->setToRecommendedSize();

    juce::DialogWindow::LaunchOptions options;
    // release() empties the local pointer, so the colour lookup below has to go through
    // options.content.
    options.content.setOwned (content.release());
    options.dialogTitle = TRANS ("Audio/MIDI Settings");
    options.dialogBackgroundColour =
        options.content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}

void StandalonePluginHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;

    // createStateXml() returns null while the default setup has not been explicitly changed. No
    // XML is stored then, and the next start picks a default device afresh.
    const auto xml = deviceManager.createStateXml();
    settings->setValue ("audioSetup", xml.get());
    settings->setValue ("shouldMuteInput", (bool) shouldMuteInput.getValue());
}

// Needs a processor: with both channel counts at 0 it is asked whether it is a MIDI effect.
void StandalonePluginHolder::reloadAudioDeviceState (bool enableAudioInput)
{
    std::unique_ptr<juce::XmlElement> savedState;

    if (settings != nullptr)
    {
        savedState = settings->getXmlValue ("audioSetup");
        // Without a stored value the input stays muted.
        shouldMuteInput.setValue (settings->getBoolValue ("shouldMuteInput", true));
    }

    // XML with another root tag is treated as if nothing were stored.
    if (savedState != nullptr && ! savedState->hasTagName ("DEVICESETUP"))
        savedState = nullptr;

    // Only a start without any stated preference looks for JACK; a stored or preferred setup names
    // its own device.
    if (savedState == nullptr && ! preferredSetup.has_value())
        preferRunningJackServer();

    const auto inputChannels = getNumInputChannels();
    auto outputChannels = getNumOutputChannels();

    // A MIDI effect without channels still needs an output to get audio callbacks.
    if (inputChannels == 0 && outputChannels == 0 && processor->isMidiEffect())
        outputChannels = 1;

    // Zero inputs keeps the device's input closed. The true lets the manager fall back to a
    // default device when the stored one fails to open.
    deviceManager.initialise (enableAudioInput ? inputChannels : 0, outputChannels,
                              savedState.get(), true, preferredDefaultDeviceName,
                              preferredSetup ? &*preferredSetup : nullptr);
}

void StandalonePluginHolder::preferRunningJackServer()
{
    // Where a JACK server runs it usually holds the sound card, and the user wants to be one of
    // its clients; otherwise the first type with devices (ALSA) is the default.
    for (auto* type : deviceManager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() == "JACK" && ! type->getDeviceNames (false).isEmpty())
        {
            // The false marks the switch as not chosen by the user, so it is not recorded as an
            // explicit setup.
            if (deviceManager.getCurrentAudioDeviceType() != type->getTypeName())
                deviceManager.setCurrentAudioDeviceType (type->getTypeName(), false);

            return;
        }
    }
}

void StandalonePluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    processor->getStateInformation (data);
    // The settings hold text, so the binary state is stored in MemoryBlock's own Base64 form,
    // which fromBase64Encoding() in reloadPluginState() reads back.
    settings->setValue ("filterState", data.toBase64Encoding());
}

void StandalonePluginHolder::reloadPluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;

    // An entry that does not decode, or decodes to no bytes, leaves the processor as it was
    // created.
    if (data.fromBase64Encoding (settings->getValue ("filterState")) && data.getSize() > 0)
        processor->setStateInformation (data.getData(), (int) data.getSize());
}

//==============================================================================
void StandalonePluginHolder::audioDeviceIOCallbackWithContext (
    const float* const* inputChannelData, int numInputChannels, float* const* outputChannelData,
    int numOutputChannels, int numSamples, const juce::AudioIODeviceCallbackContext& context)
{
    // Muting swaps the input pointers for silent ones and leaves the channel count alone, so
    // emptyBuffer needs at least numInputChannels channels and numSamples samples. It is sized
    // when the device starts, which avoids allocating on the audio thread.
    if (muteInput.load (std::memory_order_relaxed))
    {
        emptyBuffer.clear();
        inputChannelData = emptyBuffer.getArrayOfReadPointers();
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData,
                                             numOutputChannels, numSamples, context);
}

void StandalonePluginHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // One channel for each active input: with inputs 0 and 1 active and blocks of 512, the buffer
    // is 2 by 512.
    emptyBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(),
                         device->getCurrentBufferSizeSamples());
    emptyBuffer.clear();

    player.audioDeviceAboutToStart (device);
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());
    // Set last: handleEditorNote() may queue notes only once the player has given its collector
    // the sample rate.
    deviceRunning.store (true, std::memory_order_relaxed);
}

void StandalonePluginHolder::audioDeviceStopped()
{
    // The start in reverse: editor notes are refused first, then the player lets go of the MIDI
    // output and the device, and the silent buffer is freed last.
    deviceRunning.store (false, std::memory_order_relaxed);
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    emptyBuffer.setSize (0, 0);
}

// deviceLost carries the search from tick to tick. The tick that finds the device closed sets it
// and already tries once; later ticks retry until the device opens or another one is in use. A
// device closed by the user leaves no current device and the flag unset, so nothing happens.
void StandalonePluginHolder::reviveLostDevice()
{
    // A device that closed itself while the manager still holds it went away under the app (a
    // JACK server stopped); the manager keeps its setup for the reopening.
    if (auto* device = deviceManager.getCurrentAudioDevice();
        device != nullptr && ! device->isOpen())
    {
        // Drops the dead device, so that a current device found further down can only be one
        // opened since.
        deviceManager.closeAudioDevice();
        deviceLost = true;
    }

    if (! deviceLost)
        return;

    // Given up when the user chose another device meanwhile.
    if (deviceManager.getCurrentAudioDevice() != nullptr)
    {
        deviceLost = false;
        return;
    }

    auto* type = deviceManager.getCurrentDeviceTypeObject();
    if (type == nullptr)
        return;

    // The type's name list is a snapshot; without a new scan a returned device would not show up
    // in it.
    type->scanForDevices();
    const auto setup = deviceManager.getAudioDeviceSetup();
    const auto isListed = [type] (const juce::String& name, bool input)
    { return name.isNotEmpty() && type->getDeviceNames (input).contains (name); };

    // One of the two names is enough, and an unused direction has an empty name that never
    // matches. This also ensures that the restart has a device name to work with.
    if (isListed (setup.outputDeviceName, false) || isListed (setup.inputDeviceName, true))
    {
        deviceManager.restartLastAudioDevice();
        // If the device is listed but does not open, the flag stays set and the next tick tries
        // again.
        deviceLost = deviceManager.getCurrentAudioDevice() == nullptr;
    }
}

void StandalonePluginHolder::timerCallback()
{
    // Comes before the MIDI check so that a lost audio device is revived even when MIDI inputs are
    // not opened automatically.
    reviveLostDevice();

    if (! autoOpenMidiDevices)
        return;

    const auto newMidiDevices = juce::MidiInput::getAvailableDevices();

    if (newMidiDevices == lastMidiDevices)
        return;

    // Only the differences are acted on: from { A, B } to { B, C }, A is disabled, C is enabled
    // and B is left alone, so an input the user switched off stays off while it remains connected.
    // On the first tick the old list is empty, and each input present is enabled.
    for (const auto& oldDevice : lastMidiDevices)
        if (! newMidiDevices.contains (oldDevice))
            deviceManager.setMidiInputDeviceEnabled (oldDevice.identifier, false);

    for (const auto& newDevice : newMidiDevices)
        if (! lastMidiDevices.contains (newDevice))
            deviceManager.setMidiInputDeviceEnabled (newDevice.identifier, true);

    lastMidiDevices = newMidiDevices;
}

} // namespace zr5
