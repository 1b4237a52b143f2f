/*
 * Holds the entry names of the extras and turns display names and floats into the text a preset
 * entry carries.
 */
#include "presets/PresetSound.h"

#include <charconv>

namespace zr5
{

// createPresetText pairs these names with its values by index, so both lists must change order
// together.
const std::array<const char*, numPresetExtras> presetExtraNames {
    "Chorus",    "LFO Fade Speed",  "Chaos",       "Arp On/Off", "Arp Sync",
    "Arp Speed", "Arp Speed Sync'", "Arp Pattern", "Arp Range"
};

bool isPresetExtraName (const juce::String& entryName)
{
    for (auto* name : presetExtraNames)
        if (entryName == name)
            return true;

    return false;
}

juce::String presetEntryNameFor (const juce::String& displayName)
{
    // Shorter names come back whole, since substring stops at the end of the text.
    return displayName.substring (0, 15);
}

juce::String formatPresetNumber (float value)
{
    // std::to_chars ignores the C locale, unlike printf's %g, and prints the same digits.
    char text[32] {};
    const auto result = std::to_chars (text, text + sizeof (text) - 1, (double) value,
                                       std::chars_format::general, 6);

    if (result.ec != std::errc())
        return "0";

    return juce::String (text, (size_t) (result.ptr - text));
}

} // namespace zr5
