#pragma once

#include "presets/PresetSound.h"

namespace zr5
{

/** Files larger than this are not read as presets: a preset is a few kilobytes. */
constexpr juce::int64 maxPresetFileBytes = 1024 * 1024;

/** The entries of a preset file, in file order, or nothing when the file is missing, not a
    regular file (a folder, a pipe, a device), larger than maxPresetFileBytes, or does not parse.

    The text is read as UTF-8, or as ISO 8859-1 when it is not valid UTF-8. Documents with a
    DOCTYPE (and so any entity declaration) or nested deeper than a preset ever is are refused.
    Every child of the root whose tag is "PARAM" in any case gives an entry: its first attribute's
    value is the name, its second attribute's value the number, whatever the attributes are
    called; a missing attribute reads as empty text, text that does not start with a number as 0.
    Numbers that are not finite are held as empty values. Older names are rewritten or dropped:
    "Sidechain Filte" and "Filter Sidechai" become "Sidechain Amoun" with value 0; "GUI Size",
    "GUI Color", "Reserved", "Reserved 2", "Midi CC off/Def" and "Midi CC Learn" take no place.
*/
std::optional<std::vector<PresetEntry>> readPresetEntries (const juce::File& file);

/** readPresetEntries for text already in memory. */
std::optional<std::vector<PresetEntry>> parsePresetText (const juce::String& text);

} // namespace zr5
