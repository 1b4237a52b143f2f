#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** The remembered-packs text: the pack folders' full paths, each cut to 150 characters, joined by
    " ,,, " (blank, three commas, blank).
*/
juce::String joinPackList (const juce::Array<juce::File>& packs);

/** The packs of a remembered-packs text that can still be used: the text is split at every
    " ,,, "; a piece is kept when it is an absolute path inside presetsFolder and something exists
    there. A path outside presetsFolder (a library that has moved) stands for the pack folder of
    its last name in presetsFolder, where there is one. Order and duplicates are kept.
*/
juce::Array<juce::File> splitPackList (const juce::String& text, const juce::File& presetsFolder);

/** True when the file lies inside the folder (at any depth) and its path climbs nowhere ("..") */
bool isInsideFolder (const juce::File& file, const juce::File& folder);

/** The preset file a saved state names, or an empty File when it points anywhere but the presets
    or settings folder.

    The stored path is resolved as a child of presetsFolder / legacyFolder: a full path stands for
    itself, a bare name (older states) lies in the pack folder legacyFolder; with both empty it is
    the presets folder. A full path outside both folders (a state from another machine or user,
    whose library lay elsewhere) is found again by its pack and file name: presetsFolder / pack /
    file where that file exists, or the settings folder's file of that name where the old parent
    folder has the settings folder's name (the INIT preset); otherwise the result is empty.
*/
juce::File storedPresetFile (const juce::File& presetsFolder, const juce::File& settingsFolder,
                             const juce::String& legacyFolder, const juce::String& storedPath);

} // namespace zr5
