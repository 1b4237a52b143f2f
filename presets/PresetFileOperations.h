#pragma once

#include "presets/LibraryFolders.h"
#include "presets/PresetSound.h"

namespace zr5
{

/** What a typed preset name becomes: the file name it is saved under, or why it cannot be one.

    The name is cleaned as the writer cleans it ("R&B" becomes "RandB.kivo"; "£", "$" and '"' go),
    so that the prompt, the overwrite question and the save all speak of the same file.
*/
struct PresetName
{
    juce::String fileName; ///< with ".kivo"; empty when the name is refused
    juce::String refusal;  ///< why the name cannot be saved, for the user; empty when it can
};

PresetName presetNameFor (const juce::String& typedName);

/** Where a typed preset name saves into a pack, and whether the user must be asked first. */
struct PresetSaveTarget
{
    enum class Status
    {
        ready,       ///< nothing of that name in the pack
        exists,      ///< a preset of that name is there: ask before replacing it
        invalidName, ///< the name cannot be a preset file
        invalidPack  ///< the folder is not a pack of the library
    };

    Status status = Status::invalidPack;
    juce::File file;     ///< the file the preset is written to
    juce::String reason; ///< for invalidName and invalidPack: why, for the user
};

/** The one decision of the file a save of the typed name into the pack writes, checked afresh on
    every call: the name of presetNameFor, and a preset the pack already lists under that name in
    any letter case is the one replaced ("lead" replaces Lead.kivo, never a second file beside it).
*/
PresetSaveTarget presetSaveTarget (const LibraryFolders& folders, const juce::File& pack,
                                   const juce::String& typedName);

/** Saves a sound into a pack under the typed name and gives it the default tag if it has none.

    An existing preset of that name is replaced only with replaceExisting (the user has said
    yes); the replacement is written beside it first, so a failed write leaves the old file.
    Returns the file written, or an empty File when nothing was written.
*/
juce::File savePresetInto (const LibraryFolders& folders, const juce::File& pack,
                           const juce::String& typedName, const PresetSound& sound,
                           bool replaceExisting);

/** True when a file may be deleted as a preset: a ".kivo" file (not a link) directly inside a
    pack folder. Never the INIT preset or anything else of the settings folder.
*/
bool isDeletablePreset (const LibraryFolders& folders, const juce::File& preset);

/** Deletes a preset file if isDeletablePreset allows it; its tag file stays. Returns true when
    the file is gone.
*/
bool deletePresetFile (const LibraryFolders& folders, const juce::File& preset);

} // namespace zr5
