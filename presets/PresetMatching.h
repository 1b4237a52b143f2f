#pragma once

#include "presets/PresetSound.h"

namespace zr5
{

/** Which parameter takes which entry of a preset file.

    parameterNames are the host parameters' display names in host order. The result has one slot
    per parameter: the normalised value (clamped to 0..1) it takes, or nothing when it keeps its
    own. A parameter takes its entry when the entry's name is its 15-character name, an older name
    accepted for it, or when the parameter takes any name ("LFO Sync", "Attack Sync",
    "LFO Rate Sync'd", "Attack Sync'd", "xFade Modulatio"); entries named like an extra never set
    a parameter, and neither "Output" nor a parameter named like an extra ever takes a value.

    Entries are paired with parameters in order. A parameter named like an extra (the chorus
    switch) is not written by our writer, so the files hold no entry for it; older files hold one
    at its place. The reader tells them apart by the entry at that place: when it belongs to the
    next parameter, the file holds none and every later parameter pairs with the entry after it.
*/
std::vector<std::optional<float>> matchPresetParameters (const std::vector<PresetEntry>& entries,
                                                         const juce::StringArray& parameterNames);

/** The extras a file holds, each the first entry of its name, in the extras' own units: speed
    sync × 9, pattern × 2 and range × 2, rounded to whole numbers; every value clamped to its range.
*/
struct PresetFileExtras
{
    std::optional<float> chorusAmount, lfoFadeAmount, chaosAmount;
    std::optional<float> arpIsOn, arpSync, arpSpeed, arpSpeedSync, arpPattern, arpRange;
};

PresetFileExtras readPresetExtras (const std::vector<PresetEntry>& entries);

/** The extras after loading a file over the current ones: LFO fade and chaos from the file or 0;
    the chorus amount from the file or unchanged; with no "Arp On/Off" the arpeggiator off and its
    other settings unchanged, otherwise on/off, speed sync, sync, speed and pattern from the file
    (0 when absent); the range from the file or unchanged.
*/
PresetExtras extrasAfterLoading (const PresetFileExtras& fromFile, const PresetExtras& current);

} // namespace zr5
