#include "processor/PresetLoading.h"

#include "editor/arp/ArpStripMapping.h"
#include "editor/popups/PopupMappings.h"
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

/** The extras as the editor's controls store them when they are given these values: each
    control keeps a value inside its own range, the chaos popup stores the amount of the position
    that shows it, the strip's sync button only on or off. */
PresetExtras asTheControlsStoreThem (PresetExtras extras)
{
    const auto proportionOf = [] (float value, double last)
    { return juce::jlimit (0.0, last, (double) value) / last; };

    extras.chorusAmount = juce::jlimit (0.0f, 1.0f, extras.chorusAmount);
    extras.lfoFadeAmount = juce::jlimit (0.0f, 1.0f, extras.lfoFadeAmount);
    extras.chaosAmount =
        PopupMappings::chaosAmountFor (PopupMappings::chaosProportionFor (extras.chaosAmount));
    extras.arpSync = extras.arpSync != 0.0f ? 1.0f : 0.0f;
    extras.arpSpeed = ArpStripMapping::speedFor (proportionOf (extras.arpSpeed, 1.0));
    extras.arpSpeedSync = ArpStripMapping::speedSyncFor (proportionOf (extras.arpSpeedSync, 9.0));
    extras.arpPattern = ArpStripMapping::patternFor (proportionOf (extras.arpPattern, 2.0));
    extras.arpRange = ArpStripMapping::rangeFor (proportionOf (extras.arpRange, 2.0));
    return extras;
}

/** The extras a load of these entries gives, over the processor's current ones. */
PresetExtras extrasLoadedFrom (TestSynthAudioProcessor& processor,
                               const std::vector<PresetEntry>& entries)
{
    return asTheControlsStoreThem (
        extrasAfterLoading (readPresetExtras (entries), currentPresetExtras (processor)));
}

/** Takes the extras into the processor's settings, as the editor's controls took them: the
    arpeggiator forgets its notes and rebuilds its steps in the next block. Any thread. */
void applyPresetExtras (TestSynthAudioProcessor& processor, const PresetExtras& extras)
{
    processor.chorusAmount = extras.chorusAmount;
    processor.lfoFadeAmount = extras.lfoFadeAmount;
    processor.chaosAmount = extras.chaosAmount;

    auto& arp = processor.arpSettings;
    arp.isOn = extras.arpIsOn;
    arp.sync = extras.arpSync;
    arp.speed = extras.arpSpeed;
    arp.speedSync = extras.arpSpeedSync;
    arp.pattern = extras.arpPattern;
    arp.range = extras.arpRange;
    processor.arpeggiator.clearNotes();
    processor.arpeggiator.rangeChanged = true;
}

/** How a load's parameter values reach the host. */
enum class HostNotification
{
    each,   // every change inside its own gesture, as the host's automation sees a user's edit
    later,  // none now: the values are kept for announceDefaultPreset()
    untold, // none ever: no host has read the parameters yet, and it reads these when it does
};

/** After a setValue() that told nobody: the sound takes the value now, as the value tree's
    adapter would take it from a change the host is told of (the host hears of it later). Without
    this the engine, which reads the tree's values, would play on the old ones until then: all of
    a render that starts at once, before the message thread has run. */
void takeQuietly (TestSynthAudioProcessor& processor, juce::AudioProcessorParameter& parameter)
{
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&parameter);
    if (ranged == nullptr)
        return;

    auto* raw = processor.parameters.getRawParameterValue (ranged->paramID);
    if (raw == nullptr)
        return;

    const float value = ranged->convertFrom0to1 (ranged->getValue());
    if (raw->exchange (value) != value)
        processor.parameterChanged (ranged->paramID, value);
}

bool applyPresetFile (TestSynthAudioProcessor& processor, const juce::File& presetFile,
                      HostNotification notification)
{
    const auto entries = readPresetEntries (presetFile);
    if (! entries)
        return false;

    const auto values = matchPresetParameters (*entries, parameterNamesOf (processor));
    const auto& parameters = processor.getParameters();
    auto& announced = processor.defaultPresetValues;

    for (int i = 0; i < parameters.size(); ++i)
    {
        if (const auto value = values[(size_t) i])
        {
            auto* parameter = parameters[i];

            if (notification == HostNotification::each)
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (*value);
                parameter->endChangeGesture();
            }
            else
            {
                parameter->setValue (*value);
                // What the parameter holds after the round trip through its real value, which
                // need not be the file's number to the last bit: that is what it announces.
                if (notification == HostNotification::later && (size_t) i < announced.size())
                    announced[(size_t) i] = parameter->getValue();
                takeQuietly (processor, *parameter);
            }
        }
    }

    // The extras are the processor's own settings: they reach the sound whether an editor is
    // open or not, and an open editor is shown them.
    const auto extras = extrasLoadedFrom (processor, *entries);
    applyPresetExtras (processor, extras);
    setCurrentPresetFile (processor, presetFile);
    if (notification != HostNotification::untold) // before any host, no editor is open either
        processor.editorPushes.push (extras);

    if (notification == HostNotification::later)
        processor.defaultPresetUnannounced.store (true, std::memory_order_release);
    return true;
}
} // namespace

bool loadPresetFile (TestSynthAudioProcessor& processor, const juce::File& presetFile)
{
    return applyPresetFile (processor, presetFile, HostNotification::each);
}

void loadDefaultPresetFile (TestSynthAudioProcessor& processor, const juce::File& presetFile)
{
    // On any other thread the framework's VST3 wrapper queues each change and hands it to the
    // host with a later block: after a state the host restores, or a parameter it moves, in the
    // meantime, and would undo those.
    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    applyPresetFile (processor, presetFile,
                     onMessageThread ? HostNotification::each : HostNotification::later);
}

void loadDefaultPresetBeforeAnyHost (TestSynthAudioProcessor& processor,
                                     const juce::File& presetFile)
{
    applyPresetFile (processor, presetFile, HostNotification::untold);
}

void announceDefaultPreset (TestSynthAudioProcessor& processor)
{
    // Under the state lock a restore either comes after the whole announcement or has taken it
    // back before it starts (see TestSynthAudioProcessor::restoreState).
    const juce::ScopedLock lock (processor.getStateLock());
    if (! processor.defaultPresetUnannounced.exchange (false, std::memory_order_acquire))
        return;

    // Only a value nothing has changed since: a host's own change is newer, and the host knows
    // it already. The processor took these values when the preset loaded, so its own listener
    // does not take them again (a voice-mode switch would stop every note).
    const auto& parameters = processor.getParameters();
    auto& announced = processor.defaultPresetValues;
    const TestSynthAudioProcessor::ScopedAnnouncement announcing (processor);

    for (int i = 0; i < parameters.size() && (size_t) i < announced.size(); ++i)
    {
        const float value = std::exchange (announced[(size_t) i], -1.0f);
        auto* parameter = parameters[i];

        if (value >= 0.0f && parameter->getValue() == value)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (value);
            parameter->endChangeGesture();
        }
    }
}

PresetExtras currentPresetExtras (TestSynthAudioProcessor& processor)
{
    PresetExtras extras;
    extras.chorusAmount = processor.chorusAmount.load (std::memory_order_relaxed);
    extras.lfoFadeAmount = processor.lfoFadeAmount.load (std::memory_order_relaxed);
    extras.chaosAmount = processor.chaosAmount.load (std::memory_order_relaxed);

    const auto& arp = processor.arpSettings;
    extras.arpIsOn = arp.isOn.load (std::memory_order_relaxed);
    extras.arpSync = arp.sync.load (std::memory_order_relaxed);
    extras.arpSpeed = arp.speed.load (std::memory_order_relaxed);
    extras.arpSpeedSync = arp.speedSync.load (std::memory_order_relaxed);
    extras.arpPattern = arp.pattern.load (std::memory_order_relaxed);
    extras.arpRange = arp.range.load (std::memory_order_relaxed);
    return extras;
}

std::optional<PresetExtras> presetExtrasAfterLoading (TestSynthAudioProcessor& processor,
                                                      const juce::File& presetFile)
{
    const auto entries = readPresetEntries (presetFile);
    if (! entries)
        return std::nullopt;

    return extrasLoadedFrom (processor, *entries);
}

PresetSound currentPresetSound (TestSynthAudioProcessor& processor)
{
    PresetSound sound;
    for (auto* parameter : processor.getParameters())
        sound.parameters.push_back ({ parameter->getName (1024), parameter->getValue() });

    sound.extras = currentPresetExtras (processor);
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

LibraryFolders libraryFolders()
{
    return { presetsFolder(), settingsFolder(), factoryPresetFolders() };
}

//==============================================================================
void setCurrentPresetFile (TestSynthAudioProcessor& processor, const juce::File& presetFile)
{
    processor.setCurrentPresetPath (presetFile.getFullPathName());
}

juce::File presetFileFor (TestSynthAudioProcessor& processor)
{
    // This version stores full paths; older states may name a pack folder and a bare file name.
    return storedPresetFile (presetsFolder(), settingsFolder(), processor.getLegacyPresetFolder(),
                             processor.getCurrentPresetPath());
}

void setStateAttribute (TestSynthAudioProcessor& processor, const juce::String& name,
                        const juce::String& value)
{
    processor.setStateRootProperty (name, value);
}

void saveLastPacks (TestSynthAudioProcessor& processor, const juce::Array<juce::File>& packs)
{
    setStateAttribute (processor, lastPacksProperty.toString(), joinPackList (packs));
}

juce::Array<juce::File> loadLastPacks (TestSynthAudioProcessor& processor)
{
    const auto text = processor.copyStateTree().getProperty (lastPacksProperty).toString();
    return splitPackList (text, presetsFolder());
}

//==============================================================================
void TestSynthAudioProcessor::pushLfoFadeToEditor (float amount)
{
    if (auto* editor = editorPushes.getTarget())
        editor->showLfoFade (amount);
}

void TestSynthAudioProcessor::pushChaosToEditor (float amount)
{
    if (auto* editor = editorPushes.getTarget())
        editor->showChaos (amount);
}

void TestSynthAudioProcessor::pushChorusToEditor (float amount)
{
    if (auto* editor = editorPushes.getTarget())
        editor->showChorus (amount);
}

void TestSynthAudioProcessor::pushArpSettingsToEditor (const PresetExtras& extras)
{
    if (auto* editor = editorPushes.getTarget())
        editor->showArpSettings (extras.arpIsOn, extras.arpSpeedSync, extras.arpSync,
                                 extras.arpSpeed, extras.arpRange, extras.arpPattern);
}

void TestSynthAudioProcessor::pushExtrasToEditor (const PresetExtras& extras)
{
    pushArpSettingsToEditor (extras);
    pushChorusToEditor (extras.chorusAmount);
    pushLfoFadeToEditor (extras.lfoFadeAmount);
    pushChaosToEditor (extras.chaosAmount);
}

} // namespace zr5
