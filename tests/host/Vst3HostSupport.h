// What the host tests share: loading a built bundle and finding its parameters as a host does.

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstcomponent.h>

namespace juce
{
// The framework's own step of its message loop (the modal loop that would call it is switched off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace test
{

inline std::unique_ptr<juce::AudioPluginInstance>
loadBundle (const char* path, juce::String& error, double rate = 48000.0, int block = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, path);

    if (found.isEmpty())
    {
        error = "no plug-in found in " + juce::String (path);
        return nullptr;
    }

    return format.createInstanceFromDescription (*found[0], rate, block, error);
}

inline bool isFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}

// A VST3 host knows parameters by a numeric ID, so a test finds ours by the name hosts show.
inline juce::AudioProcessorParameter* parameterByName (juce::AudioPluginInstance& plugin,
                                                       const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}

// What a host offers for automation: the wrapper's own bypass and its read-only MIDI controller
// stand-ins are not the product's parameters.
inline juce::Array<juce::AudioProcessorParameter*>
automatableParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;

    for (auto* parameter : plugin.getParameters())
        if (parameter->isAutomatable() && parameter != plugin.getBypassParameter())
            result.add (parameter);

    return result;
}

/** What a host does between its own calls: it keeps processing silent blocks while its message
    loop runs, for the given time. */
inline void keepProcessing (juce::AudioPluginInstance& plugin, int milliseconds, int block = 512)
{
    juce::AudioBuffer<float> buffer (
        juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
        block);
    juce::MidiBuffer midi;

    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < until)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        buffer.clear();
        plugin.processBlock (buffer, midi);
        midi.clear();
        juce::Thread::sleep (5);
    }
}

/** The synthesizer announces its default preset to the host from its own message thread shortly
    after activation. A host change made at that very moment, before the change has reached the
    processor, can lose to the announcement; tests that move parameters from the first block on
    wait for it to land first, processing blocks of the prepared size. True once the host reads the
    default preset's cutoff. */
inline bool waitForTheDefaultPreset (juce::AudioPluginInstance& plugin, int block)
{
    auto* cutoff = parameterByName (plugin, "Filter Cutoff");
    if (cutoff == nullptr)
        return false;

    for (int attempt = 0; attempt < 150; ++attempt)
    {
        if (std::abs (cutoff->getCurrentValueAsText().getFloatValue() - 800.0f) < 0.5f)
            return true;

        keepProcessing (plugin, 20, block);
    }

    return false;
}

/** The component of a loaded VST3 instance, as the host holds it. */
inline Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = client.getIComponentPtr();
        }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    plugin.getExtensions (visitor);
    return visitor.component;
}

} // namespace test
