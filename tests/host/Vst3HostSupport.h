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

/** One of the built bundles, for the tests run on both. */
struct Product
{
    const char* name;
    const char* path;
    bool instrument;
};

/** Names the product in test output instead of dumping its bytes. */
inline void PrintTo (const Product& product, std::ostream* os)
{
    *os << product.name;
}

inline const Product bothBundles[] { { "Zr5", ZR5_VST3_PATH, true },
                                     { "Marlit", MARLIT_VST3_PATH, false } };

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

/** Whether the host reads the synthesizer's default preset ("Analog Brass Kivo", cutoff 800 Hz)
    on the instance: a fresh instance holds it from the moment it is made, before the host has
    activated it or run its message loop. */
inline bool holdsTheDefaultPreset (juce::AudioPluginInstance& plugin)
{
    auto* cutoff = parameterByName (plugin, "Filter Cutoff");
    return cutoff != nullptr
        && std::abs (cutoff->getCurrentValueAsText().getFloatValue() - 800.0f) < 0.5f;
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

/** The processor's own state block inside the state a VST3 host keeps ("IComponent"). */
struct HostState
{
    explicit HostState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock bytes;
        plugin.getStateInformation (bytes);
        host = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    }

    /** The product's own XML, or nullptr. */
    std::unique_ptr<juce::XmlElement> pluginXml() const
    {
        auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr;
        if (component == nullptr)
            return nullptr;
        juce::MemoryBlock block;
        block.fromBase64Encoding (component->getAllSubText());
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    /** Replaces the product's own XML, as a session file edited by hand would hold it. */
    void setPluginXml (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        auto* component = host->getChildByName ("IComponent");
        component->deleteAllTextElements();
        component->addTextElement (block.toBase64Encoding());
    }

    void restoreInto (juce::AudioPluginInstance& plugin) const
    {
        juce::MemoryBlock bytes;
        juce::AudioProcessor::copyXmlToBinary (*host, bytes);
        plugin.setStateInformation (bytes.getData(), (int) bytes.getSize());
    }

    std::unique_ptr<juce::XmlElement> host;
};

} // namespace test
