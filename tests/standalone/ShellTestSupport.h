#pragma once

#include "standalone/StandalonePluginHolder.h"
#include "tests/standalone/FakeAudioDevice.h"
#include "tests/standalone/ShellTestProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's own step of its message loop (the modal loop that would call it is switched off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace zr5::test
{

/** Delivers every message already posted (value listeners, async updates). */
inline void pumpMessages()
{
    for (int round = 0; round < 4; ++round)
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
}

/** Holder options for a ShellTestProcessor played through a FakeAudioDevice only. */
inline StandalonePluginHolder::Options fakeDeviceOptions (juce::PropertySet* settings,
                                                          int declaredBufferSize = -1)
{
    StandalonePluginHolder::Options options;
    options.settings = settings;
    options.createProcessor = [] { return std::make_unique<ShellTestProcessor>(); };
    options.prepareDeviceManager = [declaredBufferSize] (juce::AudioDeviceManager& manager)
    { manager.addAudioDeviceType (std::make_unique<FakeAudioDeviceType> (declaredBufferSize)); };
    return options;
}

/** A device type that finds no device, as on a machine without a sound card. */
struct NoAudioDeviceType : FakeAudioDeviceType
{
    using FakeAudioDeviceType::FakeAudioDeviceType;

    juce::StringArray getDeviceNames (bool) const override { return {}; }
    int getDefaultDeviceIndex (bool) const override { return -1; }
};

/** Holder options for a ShellTestProcessor on a machine without any audio device. */
inline StandalonePluginHolder::Options noDeviceOptions (juce::PropertySet* settings)
{
    auto options = fakeDeviceOptions (settings);
    options.prepareDeviceManager = [] (juce::AudioDeviceManager& manager)
    { manager.addAudioDeviceType (std::make_unique<NoAudioDeviceType>()); };
    return options;
}

inline ShellTestProcessor& testProcessorOf (StandalonePluginHolder& holder)
{
    return *dynamic_cast<ShellTestProcessor*> (holder.getProcessor());
}

inline FakeAudioDevice* fakeDeviceOf (StandalonePluginHolder& holder)
{
    return dynamic_cast<FakeAudioDevice*> (holder.getDeviceManager().getCurrentAudioDevice());
}

/** True when a display can be opened (the window tests need one). */
inline bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

} // namespace zr5::test
