/*
 * Turns a typed name into a preset file inside a pack, and saves or deletes such files.
 * presetNameFor builds the file name, and presetSaveTarget finds the file it means in that pack
 * and whether it is taken. savePresetInto asks presetSaveTarget itself before it writes, so an
 * earlier answer is not relied on. The first two explain a refusal in words; saving reports
 * failure as an empty File and deleting as false.
 */
#include "presets/PresetFileOperations.h"

#include "presets/ColourTags.h"
#include "presets/ItemNames.h"
#include "presets/LibraryCache.h"
#include "presets/PresetListing.h"
#include "presets/PresetWriter.h"

#include <cstring>

namespace zr5
{

namespace
{
// presetSaveTarget spells this extension out again in its listing pattern, so both must change
// together.
const char* const presetExtension = ".kivo";
}

PresetName presetNameFor (const juce::String& typedName)
{
    if (typedName.trim().isEmpty())
        return { {}, "please type a name" };

    // Counts the text as typed, including spaces and characters that cleaning takes out later.
    if (typedName.length() > maxTypedNameLength)
        return { {}, "a name has at most " + juce::String (maxTypedNameLength) + " characters" };

    const auto fileName = cleanedPresetFileName (typedName + presetExtension);
    const auto stem = fileName.dropLastCharacters ((int) std::strlen (presetExtension));

    if (stem.trim().isEmpty())
        return { {},
                 "nothing of this name is left without $, "
                     + juce::String::charToString ((juce::juce_wchar) 0xa3) + " and quotes" };

    if (stem.startsWithChar ('.'))
        return { {}, "a name cannot start with a dot" };

    if (! isValidItemName (fileName))
        return { {}, "this name cannot be used" };

    return { fileName, {} };
}

PresetSaveTarget presetSaveTarget (const LibraryFolders& folders, const juce::File& pack,
                                   const juce::String& typedName)
{
    using Status = PresetSaveTarget::Status;

    if (! folders.isPack (pack))
        return { Status::invalidPack, {}, "this pack no longer exists" };

    const auto name = presetNameFor (typedName);
    if (name.fileName.isEmpty())
        return { Status::invalidName, {}, name.refusal };

    // The preset the pack lists under this name, its own letter case first.
    juce::File listed;
    // An exact match replaces an earlier match by letters alone, never the reverse: for "Pad", a
    // listed "pad.kivo" gives way to "Pad.kivo" in whichever order they come.
    for (const auto& preset : PresetListing::listFolder (pack, juce::File::findFiles, "*.kivo"))
        if (preset.getFileName() == name.fileName
            || (listed == juce::File() && preset.getFileName().equalsIgnoreCase (name.fileName)))
            listed = preset;

    // Carries the listed spelling, so replacing writes to the existing file's own name.
    if (listed != juce::File())
        return { Status::exists, listed, {} };

    const auto file = childItemFor (pack, name.fileName);
    if (file == juce::File())
        return { Status::invalidName, {}, "this name cannot be used" };

    if (file.isDirectory())
        return { Status::invalidName, {}, "a folder of this name is in the pack" };

    // The file can exist without having been listed, so the disk is asked too before the name
    // counts as free.
    return { file.exists() ? Status::exists : Status::ready, file, {} };
}

juce::File savePresetInto (const LibraryFolders& folders, const juce::File& pack,
                           const juce::String& typedName, const PresetSound& sound,
                           bool replaceExisting)
{
    using Status = PresetSaveTarget::Status;
    const auto target = presetSaveTarget (folders, pack, typedName);

    if (target.status != Status::ready && ! (target.status == Status::exists && replaceExisting))
        return {};

    if (target.status == Status::ready)
        ColourTags::makeRoomFor (target.file, folders.tags());
    const auto written = writePresetFile (target.file, sound);
    // Done even when the write failed, and before the tag is written.
    LibraryCache::shared().forget (pack);
    if (written != juce::File())
        ColourTags::writeDefaultTag (written, folders.tags());

    return written;
}

bool isDeletablePreset (const LibraryFolders& folders, const juce::File& preset)
{
    // The extension is compared by case, so "Pad.KIVO" is refused. existsAsFile follows links,
    // hence the separate test for them.
    return preset.getFileExtension() == presetExtension && preset.existsAsFile()
        && ! preset.isSymbolicLink() && ! preset.getFileName().startsWithChar ('.')
        && folders.isPack (preset.getParentDirectory());
}

bool deletePresetFile (const LibraryFolders& folders, const juce::File& preset)
{
    if (! isDeletablePreset (folders, preset))
        return false;

    // The result is kept so that the cache forgets the pack before returning, whether or not the
    // deletion worked.
    const bool deleted = preset.deleteFile();
    LibraryCache::shared().forget (preset.getParentDirectory());
    return deleted;
}

} // namespace zr5
