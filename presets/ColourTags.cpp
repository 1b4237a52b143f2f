#include "presets/ColourTags.h"

namespace zr5::ColourTags
{

namespace
{
// A known tag is one byte; a larger file is no known tag and is not read.
constexpr juce::int64 longestTagBytes = 8;

bool isPresetFile (const juce::File& preset)
{
    return preset != juce::File() && preset.existsAsFile();
}
} // namespace

juce::File tagFileFor (const juce::File& preset, const juce::File& tagsFolder)
{
    return tagsFolder.getChildFile (preset.getParentDirectory().getFileName() + " "
                                    + preset.getFileName());
}

juce::String readTag (const juce::File& preset, const juce::File& tagsFolder)
{
    if (! isPresetFile (preset))
        return {};

    const auto tagFile = tagFileFor (preset, tagsFolder);
    if (! tagFile.existsAsFile() || tagFile.getSize() > longestTagBytes)
        return {};

    return tagFile.loadFileAsString();
}

bool writeTag (const juce::File& preset, const juce::String& letter, const juce::File& tagsFolder)
{
    if (! isPresetFile (preset))
        return false;

    const auto tagFile = tagFileFor (preset, tagsFolder);
    if (tagFile.isDirectory() || (! tagFile.existsAsFile() && ! tagFile.create().wasOk()))
        return false;

    return tagFile.replaceWithText (letter, false, false, nullptr);
}

bool writeDefaultTag (const juce::File& preset, const juce::File& tagsFolder)
{
    if (! isPresetFile (preset) || tagFileFor (preset, tagsFolder).existsAsFile())
        return false;

    return writeTag (preset, "g", tagsFolder);
}

juce::uint32 buttonColourFor (const juce::String& tag)
{
    for (const auto* letter : { "y", "o", "r" })
        if (tag == letter)
            for (const auto& swatch : swatches)
                if (tag == swatch.letter)
                    return swatch.colour;

    return untaggedColour;
}

juce::uint32 buttonColourOf (const juce::File& preset, const juce::File& tagsFolder)
{
    return buttonColourFor (readTag (preset, tagsFolder));
}

} // namespace zr5::ColourTags
