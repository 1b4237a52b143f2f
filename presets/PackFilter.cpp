#include "presets/PackFilter.h"

#include "presets/ColourTags.h"

namespace zr5
{

bool PackFilter::nameMatches (const juce::File& file, const juce::String& text)
{
    return file.getFileNameWithoutExtension().toUpperCase().contains (text.toUpperCase());
}

juce::Array<juce::File> PackFilter::packsHolding (const LibraryFolders& folders,
                                                  const juce::String& text,
                                                  const juce::String& letter)
{
    juce::Array<juce::File> packs;
    const bool anyLetter = letter == anyTag;

    for (const auto& pack : folders.presets.findChildFiles (
             juce::File::findDirectories | juce::File::ignoreHiddenFiles, false))
    {
        for (const auto& entry : juce::RangedDirectoryIterator (pack, false))
        {
            const auto& file = entry.getFile();
            if (nameMatches (file, text)
                && (anyLetter || ColourTags::readTag (file, folders.tags()) == letter))
            {
                packs.add (pack);
                break;
            }
        }
    }

    return packs;
}

juce::Array<juce::File> PackFilter::search (const LibraryFolders& folders, const juce::String& text,
                                            const juce::Array<juce::File>& currentSelection)
{
    searchText = text;
    if (text.isNotEmpty())
        packsBeforeSearch = currentSelection;

    return packsHolding (folders, searchText, anyTag);
}

juce::Array<juce::File> PackFilter::colourFilter (const LibraryFolders& folders,
                                                  const juce::String& letter) const
{
    return packsHolding (folders, searchText, letter);
}

juce::Array<juce::File> PackFilter::clearSearch (const juce::Array<juce::File>& packList,
                                                 bool& rememberedAll)
{
    searchText.clear();
    rememberedAll = packsBeforeSearch.isEmpty();
    if (rememberedAll)
        packsBeforeSearch = packList;

    return packsBeforeSearch;
}

} // namespace zr5
