#include "processor/PresetLoading.h"

#include "presets/PresetLibrary.h"
#include "presets/PresetReader.h"
#include "presets/PresetWriter.h"
#include "processor/SharedConstants.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

namespace
{
    const juce::Identifier lastPacksProperty { "LAST_PACKS" };

    juce::StringArray parameterNamesOf (TestSynthAudioProcessor& processor)
    {
        juce::StringArray names;
        for (auto* parameter : processor.getParameters())
            names.add (parameter->getName (1024));
        return names;
    }

    PresetExtras currentExtras (TestSynthAudioProcessor& processor)
    {
        // The arpeggiator's settings keep their defaults until the processor owns them.
        PresetExtras extras;
        extras.chorusAmount = processor.chorusAmount.load (std::memory_order_relaxed);
        extras.lfoFadeAmount = processor.lfoFadeAmount.load (std::memory_order_relaxed);
        extras.chaosAmount = processor.chaosAmount.load (std::memory_order_relaxed);
        return extras;
    }
} // namespace

void loadPresetFile (TestSynthAudioProcessor& processor, const juce::File& presetFile)
{
    const auto entries = readPresetEntries (presetFile);
    if (! entries)
        return;

    const auto values = matchPresetParameters (*entries, parameterNamesOf (processor));
    const auto& parameters = processor.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        if (const auto value = values[(size_t) i])
        {
            auto* parameter = parameters[i];
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (*value);
            parameter->endChangeGesture();
        }
    }

    // The extras reach the sound through the editor's controls: with no editor open they are not
    // applied and the processor keeps its own (see presetExtrasAfterLoading).

    setCurrentPresetFile (processor, presetFile);
}

std::optional<PresetExtras> presetExtrasAfterLoading (TestSynthAudioProcessor& processor,
                                                      const juce::File& presetFile)
{
    const auto entries = readPresetEntries (presetFile);
    if (! entries)
        return std::nullopt;

    return extrasAfterLoading (readPresetExtras (*entries), currentExtras (processor));
}

PresetSound currentPresetSound (TestSynthAudioProcessor& processor)
{
    PresetSound sound;
    for (auto* parameter : processor.getParameters())
        sound.parameters.push_back ({ parameter->getName (1024), parameter->getValue() });

    sound.extras = currentExtras (processor);
    return sound;
}

juce::File writePresetFile (TestSynthAudioProcessor& processor, const juce::File& target)
{
    return writePresetFile (target, currentPresetSound (processor));
}

std::vector<PresetParameterInfo> presetParametersOf (TestSynthAudioProcessor& processor)
{
    std::vector<PresetParameterInfo> infos;

    for (auto* parameter : processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            infos.push_back ({ ranged->getParameterID(), ranged->getName (1024), range,
                               range.convertFrom0to1 (ranged->getDefaultValue()) });
        }
    }

    return infos;
}

juce::Array<juce::File> installFactoryContent (TestSynthAudioProcessor& processor)
{
    FactoryContentLocations locations;
    locations.initPreset = initPresetFile();

    const auto folders = factoryPresetFolders();
    for (int i = 0; i < numFactoryPacksShipped; ++i)
        locations.packFolders.add (folders[i]);

    return installFactoryContent (locations, presetParametersOf (processor));
}

//==============================================================================
void setCurrentPresetFile (TestSynthAudioProcessor& processor, const juce::File& presetFile)
{
    processor.setCurrentPresetPath (presetFile.getFullPathName());
}

juce::File presetFileFor (TestSynthAudioProcessor& processor)
{
    // This version stores full paths; the pack folder of older states is folded into the path
    // when the state is restored.
    return storedPresetFile (presetsFolder(), settingsFolder(), {}, processor.getCurrentPresetPath());
}

void setStateAttribute (TestSynthAudioProcessor& processor, const juce::String& name,
                        const juce::String& value)
{
    auto& parameters = processor.parameters;
    auto state = parameters.copyState();
    state.setProperty (name, value, nullptr);

    // Replacing the state sets every parameter from its entry in the new tree. Taking the entries
    // from the parameters' live values just before the replace keeps a change that a MIDI
    // controller made on the audio thread since the copy, instead of undoing it.
    for (auto child : state)
        if (auto* parameter = parameters.getParameter (child.getProperty ("id").toString()))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);

    parameters.replaceState (state);
}

void saveLastPacks (TestSynthAudioProcessor& processor, const juce::Array<juce::File>& packs)
{
    setStateAttribute (processor, lastPacksProperty.toString(), joinPackList (packs));
}

juce::Array<juce::File> loadLastPacks (TestSynthAudioProcessor& processor)
{
    const auto text = processor.parameters.copyState().getProperty (lastPacksProperty).toString();
    return splitPackList (text, presetsFolder());
}

} // namespace zr5
