#pragma once

#include "presets/PresetSound.h"

namespace zr5
{

/** The exact text of a preset file: the declaration, the <ZRSY01> root, one entry line per
    parameter whose 15-character name is not an extra's name, the nine extras, and the closing tag
    with no line end after it. Lines end in CR LF; every entry line has one blank before it.
*/
juce::String createPresetText (const PresetSound& sound);

/** The name a preset file is written under: "&" replaced by "and", and "£", "$" and '"'
    removed. Cleaning a cleaned name changes nothing.
*/
juce::String cleanedPresetFileName (const juce::String& fileName);

/** The file a preset is written to: the same folder, with the file name cleaned
    (cleanedPresetFileName). The folders are left as they are. Returns the file itself when
    its name needs no cleaning, and an empty File when nothing of the name would remain.
*/
juce::File cleanedPresetFile (const juce::File& target);

/** Writes a preset file and returns the file actually written, or an empty File when nothing was
    written (empty path, a folder in the way, a missing folder, no write access).

    The name is cleaned first (cleanedPresetFile) and the cleaned file is the one written, whether
    or not it exists; when cleaning changes the name, an existing file under the old name is moved
    to the new one. The text goes to a temporary file that then replaces the target in one step:
    a failed write leaves the old file.
*/
juce::File writePresetFile (const juce::File& target, const PresetSound& sound);

} // namespace zr5
