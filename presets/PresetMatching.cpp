/*
 * Turns the named entries of a preset file into parameter values and extras. Parameters are paired
 * by position, with the name as a check on each pair, while extras are looked up by name wherever
 * they stand. The two passes are independent: the first skips entries named like an extra, and the
 * second reads a fixed set of names. extrasAfterLoading then merges the extras found with the
 * current ones, an empty optional meaning that the file gave no value.
 */
#include "presets/PresetMatching.h"

namespace zr5
{

namespace
{
struct Alias
{
    const char* stored;
    const char* parameter;
};

// Each pair works one way, from the stored name to the parameter. A name may appear in several
// pairs: "Pitch OSC2" is accepted for both "OSC2 Pitch" and "Delay Sync", and "Delay Sync" also
// accepts "Sync Delay".
const Alias aliases[] {
    { "Wave OSC1", "OSC1 Wave" },       { "Wave OSC2", "OSC2 Wave" },
    { "Oct OSC1", "OSC1 Oct" },         { "Oct OSC2", "OSC2 Oct" },
    { "Pitch OSC1", "OSC1 Pitch" },     { "SPD LFO", "LFO SPD" },
    { "Depth LFO", "LFO Depth" },       { "Pitch OSC2", "OSC2 Pitch" },
    { "Pitch OSC2", "Delay Sync" },     { "Snap", "Attack Sync" },
    { "Amount Drive", "Drive Amount" }, { "Zrsy", "Dark" },
    { "Send Fx", "Delay Amount" },      { "Reverb Amnt", "Reverb Amount" },
    { "Sync Delay", "Delay Sync" },
};

// These are compared with the name from presetEntryNameFor, so a longer display name has to be
// listed in its shortened form, such as "xFade Modulatio".
const char* const anyNameParameters[] { "LFO Sync", "Attack Sync", "LFO Rate Sync'd",
                                        "Attack Sync'd", "xFade Modulatio" };

bool isAliasFor (const juce::String& stored, const juce::String& parameter)
{
    for (const auto& alias : aliases)
        if (stored == alias.stored && parameter == alias.parameter)
            return true;

    return false;
}

bool takesAnyName (const juce::String& parameter)
{
    for (auto* name : anyNameParameters)
        if (parameter == name)
            return true;

    return false;
}

bool namesMatch (const juce::String& stored, const juce::String& parameter)
{
    return stored == parameter || isAliasFor (stored, parameter);
}

std::optional<float> firstValueNamed (const std::vector<PresetEntry>& entries, const char* name)
{
    // The first entry of the name decides even when it holds no value; a later one of the same
    // name is not tried.
    for (const auto& entry : entries)
        if (entry.name == name)
            return entry.value;

    return std::nullopt;
}

std::optional<float> scaledWhole (std::optional<float> stored, float scale, float maximum)
{
    if (! stored)
        return std::nullopt;

    // Scaling and rounding come before the clamp, and halves round away from zero: 0.5 at scale 9
    // is 4.5 and becomes 5. Where the maximum exceeds the scale, stored values above 1 count: 1.5
    // at scale 2 gives 3.
    return juce::jlimit (0.0f, maximum, (float) std::round (*stored * scale));
}

std::optional<float> clamped (std::optional<float> stored)
{
    if (! stored)
        return std::nullopt;

    return juce::jlimit (0.0f, 1.0f, *stored);
}
} // namespace

std::vector<std::optional<float>> matchPresetParameters (const std::vector<PresetEntry>& entries,
                                                         const juce::StringArray& parameterNames)
{
    std::vector<std::optional<float>> result ((size_t) parameterNames.size());
    size_t entry = 0;

    // When the entries run out, the remaining parameters keep empty slots.
    for (int i = 0; i < parameterNames.size() && entry < entries.size(); ++i)
    {
        const auto parameter = presetEntryNameFor (parameterNames[i]);
        const auto& stored = entries[entry];

        if (isPresetExtraName (parameter))
        {
            // Left out by our writer: the entry here is the next parameter's, unless this is an
            // older file that holds one for this place.
            const bool heldByNext = i + 1 < parameterNames.size()
                && namesMatch (stored.name, presetEntryNameFor (parameterNames[i + 1]));
            // If entry 4 belongs to parameter 5, the index stays at 4 for the next round.
            // Otherwise entry 4 is used up here and parameter 5 gets entry 5.
            if (! heldByNext)
                ++entry;
            continue;
        }

        // The entry is used up whether or not its value is taken, so an unknown name costs one
        // parameter its value without shifting the later pairs.
        ++entry;

        // The extra-name test must come before takesAnyName, or such an entry could set a
        // parameter that accepts every name.
        if (parameter == "Output" || isPresetExtraName (stored.name) || ! stored.value)
            continue;

        if (namesMatch (stored.name, parameter) || takesAnyName (parameter))
            result[(size_t) i] = juce::jlimit (0.0f, 1.0f, *stored.value);
    }

    return result;
}

PresetFileExtras readPresetExtras (const std::vector<PresetEntry>& entries)
{
    PresetFileExtras extras;
    extras.chorusAmount = clamped (firstValueNamed (entries, "Chorus"));
    extras.lfoFadeAmount = clamped (firstValueNamed (entries, "LFO Fade Speed"));
    extras.chaosAmount = clamped (firstValueNamed (entries, "Chaos"));
    extras.arpIsOn = clamped (firstValueNamed (entries, "Arp On/Off"));
    extras.arpSync = clamped (firstValueNamed (entries, "Arp Sync"));
    extras.arpSpeed = clamped (firstValueNamed (entries, "Arp Speed"));
    // The results are whole numbers in 0..9 for speed sync, 0..4 for pattern and 0..3 for range.
    extras.arpSpeedSync = scaledWhole (firstValueNamed (entries, "Arp Speed Sync'"), 9.0f, 9.0f);
    extras.arpPattern = scaledWhole (firstValueNamed (entries, "Arp Pattern"), 2.0f, 4.0f);
    extras.arpRange = scaledWhole (firstValueNamed (entries, "Arp Range"), 2.0f, 3.0f);
    return extras;
}

PresetExtras extrasAfterLoading (const PresetFileExtras& fromFile, const PresetExtras& current)
{
    auto extras = current;
    extras.lfoFadeAmount = fromFile.lfoFadeAmount.value_or (0.0f);
    extras.chaosAmount = fromFile.chaosAmount.value_or (0.0f);
    extras.chorusAmount = fromFile.chorusAmount.value_or (current.chorusAmount);

    // What counts is that the entry has a value, not what it is: a stored 0 still replaces speed,
    // sync and pattern.
    if (fromFile.arpIsOn)
    {
        extras.arpIsOn = *fromFile.arpIsOn;
        extras.arpSpeedSync = fromFile.arpSpeedSync.value_or (0.0f);
        extras.arpSync = fromFile.arpSync.value_or (0.0f);
        extras.arpSpeed = fromFile.arpSpeed.value_or (0.0f);
        extras.arpPattern = fromFile.arpPattern.value_or (0.0f);
    }
    else
    {
        extras.arpIsOn = 0.0f;
    }

    extras.arpRange = fromFile.arpRange.value_or (current.arpRange);
    return extras;
}

} // namespace zr5
