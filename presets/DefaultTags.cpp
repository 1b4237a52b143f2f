#include "presets/DefaultTags.h"

#include <unordered_set>

namespace zr5
{

namespace
{
const char* const defaultTag = "g";

juce::String tagNameFor (const juce::File& preset)
{
    return preset.getParentDirectory().getFileName() + " " + preset.getFileName();
}

bool writeTag (const juce::File& tagFile)
{
    return tagFile.getParentDirectory().createDirectory()
        && tagFile.replaceWithText (defaultTag, false, false, nullptr);
}
} // namespace

juce::File tagFileFor (const LibraryFolders& folders, const juce::File& preset)
{
    return folders.customTags().getChildFile (tagNameFor (preset));
}

bool writeDefaultTagIfMissing (const LibraryFolders& folders, const juce::File& preset)
{
    const auto tagFile = tagFileFor (folders, preset);
    return tagFile.existsAsFile() || writeTag (tagFile);
}

int writeDefaultTags (const LibraryFolders& folders)
{
    std::unordered_set<std::string> existing;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folders.customTags(), false, "*", juce::File::findFiles))
        existing.insert (entry.getFile().getFileName().toStdString());

    int written = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (
             folders.presets, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
    {
        const auto& preset = entry.getFile();
        if (preset.getFileExtension() != ".kivo")
            continue;

        const auto name = tagNameFor (preset).toStdString();
        if (existing.count (name) == 0 && writeTag (folders.customTags().getChildFile (name)))
        {
            existing.insert (name);
            ++written;
        }
    }

    return written;
}

} // namespace zr5
