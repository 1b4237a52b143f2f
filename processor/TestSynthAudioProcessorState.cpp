// The saved state of TestSynthAudioProcessor: the parameter tree's XML with the plain settings
// as root attributes, and the migration of states older versions wrote.
//
// A state block comes from the host and is outside input: it is parsed without running past
// invalid text, numbers that cannot be held are clamped, settings with a fixed range are brought
// into it and parameter entries that hold no finite number are left out.

#include "processor/TestSynthAudioProcessor.h"

#include "engine/dsp/StateBlock.h"
#include "processor/PresetLoading.h"
#include "processor/SharedConstants.h"

#include <cmath>
#include <optional>

namespace zr5
{

namespace
{
constexpr float defaultGuiScale = 1306.0f / 2174.0f;
constexpr float minGuiScale = 838.0f / 2174.0f;
constexpr int numColourThemes = 5;

/** A number read from a state as an int: truncated, clamped to the int range, NaN as 0. */
int toInt (double value) noexcept
{
    if (std::isnan (value))
        return 0;

    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                               (double) std::numeric_limits<int>::max(), value);
}

/** A 0..1 amount read from a state; anything else is brought into range, NaN as 0. */
float toAmount (double value) noexcept
{
    return std::isnan (value) ? 0.0f : (float) juce::jlimit (0.0, 1.0, value);
}

/** The "value" of the first child whose "id" is the name, which is removed; older states kept
    settings that way.
*/
std::optional<double> takeChildSetting (juce::XmlElement& xml, const char* id)
{
    auto* child = xml.getChildByAttribute ("id", id);
    if (child == nullptr)
        return std::nullopt;

    const auto value = child->getDoubleAttribute ("value");
    xml.removeChildElement (child, true);
    return value;
}

/** Removes, in one pass, every child for which the predicate holds; true when any was. */
template <typename Predicate>
bool removeChildrenWhere (juce::XmlElement& xml, Predicate&& shouldRemove)
{
    bool removed = false;
    for (auto* child = xml.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (shouldRemove (*child))
        {
            xml.removeChildElement (child, true);
            removed = true;
        }
        child = next;
    }
    return removed;
}

bool removeChildSetting (juce::XmlElement& xml, const char* id)
{
    return removeChildrenWhere (xml,
                                [id] (const juce::XmlElement& child)
                                { return child.getStringAttribute ("id") == id; });
}

/** Parameter entries whose value is not a finite number would set NaN or infinity. */
void removeNonFiniteParameterValues (juce::XmlElement& xml)
{
    removeChildrenWhere (xml,
                         [] (const juce::XmlElement& child) {
                             return child.hasAttribute ("value")
                                 && ! std::isfinite (child.getDoubleAttribute ("value"));
                         });
}
} // namespace

//==============================================================================
void TestSynthAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = copyStateTree().createXml();
    if (xml == nullptr)
        return;

    auto& map = engine.getMidiMap();
    xml->setAttribute ("VELOCITY", velocitySensitive.load());
    xml->setAttribute ("MIDILEARN", map.isLearning() ? 1 : 0);
    xml->setAttribute ("MIDICLEAR", map.getMode());
    xml->setAttribute ("P1", getLegacyPresetFolder());
    xml->setAttribute ("P2", getCurrentPresetPath());
    xml->setAttribute ("COLOR", colourTheme.load());
    xml->setAttribute ("SIZE", (double) guiScale.load());
    xml->setAttribute ("SC", sidechainMode.load());
    xml->setAttribute ("VERSION_NUMB", "1.5");
    xml->setAttribute ("CHORUSSLIDER", (double) chorusAmount.load());
    xml->setAttribute ("LFOFADE", (double) lfoFadeAmount.load());
    xml->setAttribute ("CHAOS", (double) chaosAmount.load());
    xml->setAttribute ("ARP_ISON", (double) arpSettings.isOn.load());
    xml->setAttribute ("ARP_ISSYNC", (double) arpSettings.sync.load());
    xml->setAttribute ("ARP_SPEED", (double) arpSettings.speed.load());
    xml->setAttribute ("ARP_SPEEDSYNC", (double) arpSettings.speedSync.load());
    xml->setAttribute ("ARP_PATTERN", (double) arpSettings.pattern.load());
    xml->setAttribute ("ARP_RANGE", (double) arpSettings.range.load());

    copyXmlToBinary (*xml, destData);
}

void TestSynthAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Any other root (the effect's state, for one) restores nothing.
    if (auto xml = parseStateBlock (data, sizeInBytes);
        xml != nullptr && xml->hasTagName ("Parameters"))
    {
        restoreState (*xml);
        finishRestore();
        // An open editor shows the restored settings (the chorus fader, the popups, the strip),
        // so that what it shows is what plays and what the next save writes.
        editorPushes.push (currentPresetExtras (*this));
        return;
    }

    finishRestore();
}

void TestSynthAudioProcessor::restoreState (juce::XmlElement& xml)
{
    needsDefaultPreset = false;
    auto& map = engine.getMidiMap();

    // Older states kept these as child entries; they move to the root attributes.
    if (const auto v = takeChildSetting (xml, "VELOCITY"))
    {
        velocitySensitive = toInt (*v);
        xml.setAttribute ("VELOCITY", velocitySensitive.load());
    }
    else
    {
        velocitySensitive = toInt (xml.getDoubleAttribute ("VELOCITY"));
    }

    if (const auto v = takeChildSetting (xml, "MIDILEARN"))
    {
        map.setLearning (*v != 0.0);
        xml.setAttribute ("MIDILEARN", map.isLearning() ? 1 : 0);
    }
    else
    {
        map.setLearning (toInt (xml.getDoubleAttribute ("MIDILEARN")) != 0);
    }

    if (const auto v = takeChildSetting (xml, "MIDICLEAR"))
    {
        map.setMode (toInt (*v));
        xml.setAttribute ("MIDICLEAR", map.getMode());
    }
    else
    {
        map.setMode (toInt (xml.getDoubleAttribute ("MIDICLEAR")));
    }

    if (! removeChildSetting (xml, "LASTPO"))
    {
        const juce::SpinLock::ScopedLockType lock (presetPathLock);
        legacyPresetFolder = xml.getStringAttribute ("P1");
    }

    if (! removeChildSetting (xml, "LASTP"))
        setCurrentPresetPath (xml.getStringAttribute ("P2"));

    const bool fromThisVersion = xml.hasAttribute ("VERSION_NUMB");

    if (const auto v = takeChildSetting (xml, "COLOR"))
    {
        colourTheme = juce::jlimit (0, numColourThemes - 1, toInt (*v));
        xml.setAttribute ("COLOR", colourTheme.load());
    }
    else
    {
        // Older versions had three themes; their indexes wrap into them.
        const auto theme = toInt (xml.getDoubleAttribute ("COLOR"));
        colourTheme = juce::jlimit (0, numColourThemes - 1, fromThisVersion ? theme : theme % 3);
    }

    if (const auto v = takeChildSetting (xml, "SIZE"))
    {
        guiScale = (float) (*v * 0.1);
        xml.setAttribute ("SIZE", (double) guiScale.load());
    }
    else
    {
        guiScale = (float) xml.getDoubleAttribute ("SIZE");
    }

    removeNonFiniteParameterValues (xml);

    chorusAmount = toAmount (xml.getDoubleAttribute ("CHORUSSLIDER"));
    sidechainMode = toInt (xml.getDoubleAttribute ("SC"));
    lfoFadeAmount = toAmount (xml.getDoubleAttribute ("LFOFADE"));
    chaosAmount = toAmount (xml.getDoubleAttribute ("CHAOS"));
    arpSettings.isOn = (float) xml.getDoubleAttribute ("ARP_ISON");
    arpSettings.sync = (float) xml.getDoubleAttribute ("ARP_ISSYNC");
    arpSettings.speed = ArpSettings::clampedSpeed ((float) xml.getDoubleAttribute ("ARP_SPEED"));
    arpSettings.speedSync = (float) xml.getDoubleAttribute ("ARP_SPEEDSYNC");
    arpSettings.pattern = (float) xml.getDoubleAttribute ("ARP_PATTERN");
    arpSettings.range = (float) xml.getDoubleAttribute ("ARP_RANGE");
    arpeggiator.rangeChanged = true;

    {
        // The chorus switch comes back as saved, and the amount as saved ("CHORUSSLIDER"): the
        // switch's restore does not set the amount as the host's changes of it do.
        const juce::ScopedLock lock (stateLock);
        // The default preset's values not yet announced are no longer current: announced now
        // they would tell the host of changes nobody made (and mark its session modified).
        defaultPresetUnannounced = false;
        restoringThread = juce::Thread::getCurrentThreadId();
        parameters.replaceState (juce::ValueTree::fromXml (xml));
        restoringThread = nullptr;
    }

    // Older versions stored the pack folder and the preset's name without its extension.
    const auto* second = xml.getChildElement (1);
    if (second != nullptr && ! second->hasTagName ("ArpParameters") && xml.hasAttribute ("P1")
        && xml.hasAttribute ("P2") && ! fromThisVersion)
    {
        const auto file = presetsFolder()
                              .getChildFile (xml.getStringAttribute ("P1"))
                              .getChildFile (xml.getStringAttribute ("P2").replace (".kivo", ""));
        setCurrentPresetPath (file.getFullPathName());
    }

    ++ownPresetChanges;
}

void TestSynthAudioProcessor::finishRestore()
{
    voiceMode = (int) monoPolyValue->load();

    // No scale (older states) is full size; the editor's limits hold for any other.
    auto scale = guiScale.load();
    if (scale == 0.0f)
        scale = 1.0f;
    guiScale = std::isfinite (scale) ? juce::jlimit (minGuiScale, 1.0f, scale) : defaultGuiScale;
}

//==============================================================================
void TestSynthAudioProcessor::setStateAttribute (const juce::String& name, float value)
{
    setStateRootProperty (name, (double) value);
}

void TestSynthAudioProcessor::setStateRootProperty (const juce::Identifier& name,
                                                    const juce::var& value)
{
    // Set on the live tree rather than on a copy that then replaces it: a parameter that a MIDI
    // controller changes meanwhile keeps its new value.
    const juce::ScopedLock lock (stateLock);
    parameters.state.setProperty (name, value, nullptr);
}

juce::ValueTree TestSynthAudioProcessor::copyStateTree()
{
    const juce::ScopedLock lock (stateLock);
    auto copy = parameters.copyState();

    // A value the parameter took without telling anyone (the default preset, before the host is
    // told of it) has not reached the tree yet: the copy holds every parameter's own value.
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        auto child = copy.getChildWithProperty ("id", ranged->paramID);
        if (child.isValid()
            && ranged->convertTo0to1 ((float) child.getProperty ("value")) != ranged->getValue())
            child.setProperty ("value", ranged->convertFrom0to1 (ranged->getValue()), nullptr);
    }

    return copy;
}

juce::String TestSynthAudioProcessor::getCurrentPresetPath() const
{
    const juce::SpinLock::ScopedLockType lock (presetPathLock);
    return currentPresetPath;
}

void TestSynthAudioProcessor::setCurrentPresetPath (const juce::String& newPath)
{
    const juce::SpinLock::ScopedLockType lock (presetPathLock);
    currentPresetPath = newPath;
}

juce::String TestSynthAudioProcessor::getLegacyPresetFolder() const
{
    const juce::SpinLock::ScopedLockType lock (presetPathLock);
    return legacyPresetFolder;
}

} // namespace zr5
