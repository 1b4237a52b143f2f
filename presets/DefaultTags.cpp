#include "presets/DefaultTags.h"

#include "presets/ColourTags.h"

#include <unordered_set>

namespace zr5
{

int writeDefaultTags (const LibraryFolders& folders)
{
    std::unordered_set<std::string> existing;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folders.tags(), false, "*", juce::File::findFiles))
        existing.insert (entry.getFile().getFileName().toStdString());

    int written = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (
             folders.presets, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
    {
        const auto& preset = entry.getFile();
        if (preset.getFileExtension() != ".kivo")
            continue;

        const auto name = ColourTags::tagFileFor (preset, folders.tags()).getFileName();
        if (existing.insert (name.toStdString()).second
            && ColourTags::writeDefaultTag (preset, folders.tags()))
            ++written;
    }

    return written;
}

} // namespace zr5
