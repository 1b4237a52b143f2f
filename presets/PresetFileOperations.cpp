#include "presets/PresetFileOperations.h"

#include "presets/ColourTags.h"
#include "presets/ItemNames.h"
#include "presets/PresetWriter.h"

namespace zr5
{

namespace
{
const char* const presetExtension = ".kivo";
}

PresetSaveTarget presetSaveTarget (const LibraryFolders& folders, const juce::File& pack,
                                   const juce::String& typedName)
{
    using Status = PresetSaveTarget::Status;

    if (! folders.isPack (pack))
        return { Status::invalidPack, {} };

    if (! isValidTypedName (typedName))
        return { Status::invalidName, {} };

    // The writer cleans the name; the question must be about the file it will really write.
    const auto file = cleanedPresetFile (childItemFor (pack, typedName + presetExtension));
    if (file == juce::File() || ! isValidItemName (file.getFileName())
        || file.getParentDirectory() != pack || file.isDirectory())
        return { Status::invalidName, {} };

    return { file.exists() ? Status::exists : Status::ready, file };
}

juce::File savePresetInto (const LibraryFolders& folders, const juce::File& pack,
                           const juce::String& typedName, const PresetSound& sound,
                           bool replaceExisting)
{
    using Status = PresetSaveTarget::Status;
    const auto target = presetSaveTarget (folders, pack, typedName);

    if (target.status != Status::ready && ! (target.status == Status::exists && replaceExisting))
        return {};

    const auto written = writePresetFile (target.file, sound);
    if (written != juce::File())
        ColourTags::writeDefaultTag (written, folders.tags());

    return written;
}

bool isDeletablePreset (const LibraryFolders& folders, const juce::File& preset)
{
    return preset.getFileExtension() == presetExtension && preset.existsAsFile()
        && ! preset.isSymbolicLink() && ! preset.getFileName().startsWithChar ('.')
        && folders.isPack (preset.getParentDirectory());
}

bool deletePresetFile (const LibraryFolders& folders, const juce::File& preset)
{
    return isDeletablePreset (folders, preset) && preset.deleteFile();
}

} // namespace zr5
