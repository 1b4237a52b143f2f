#pragma once

#include "presets/LibraryFolders.h"
#include "presets/PresetSound.h"

namespace zr5
{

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
    juce::File file; ///< the file the preset is written to (name cleaned as the writer does)
};

/** The file a save of the typed name into the pack writes, checked afresh on every call. */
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
