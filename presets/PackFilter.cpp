/*
 * Search and colour filter share one scan, packsHolding, which walks cached folder listings and
 * tests file names and tags. The object itself holds the search text and a remembered selection. A
 * search sets them, colourFilter reads the text, and clearSearch empties it and hands the
 * selection back.
 */
#include "presets/PackFilter.h"

#include "presets/ColourTags.h"
#include "presets/LibraryCache.h"

namespace zr5
{

bool PackFilter::nameMatches (const juce::File& file, const juce::String& text)
{
    // Only the last extension is dropped: "Kick.v2.kivo" is tested as "KICK.V2", so "v2" matches
    // and "kivo" does not.
    return file.getFileNameWithoutExtension().toUpperCase().contains (text.toUpperCase());
}

juce::Array<juce::File> PackFilter::packsHolding (const LibraryFolders& folders,
                                                  const juce::String& text,
                                                  const juce::String& letter)
{
    juce::Array<juce::File> packs;
    const bool anyLetter = letter == anyTag;
    auto& cache = LibraryCache::shared();
    // With anyTag the null tags are never consulted, because tagMatches returns before it reaches
    // the namer.
    ColourTags::TagNamer namer (anyLetter ? nullptr : cache.tagsIn (folders.tags()));
    const auto tagMatches = [&] (const juce::File& file)
    { return anyLetter || namer.tagOf (file) == letter; };

    // Each listing is held while it is walked: another thread may drop it from the cache.
    const auto packList = cache.entriesOf (folders.presets);
    for (const auto& pack : *packList)
    {
        if (! pack.isDirectory || pack.isHidden)
            continue;

        const auto entries = cache.entriesOf (pack.file);
        for (const auto& entry : *entries)
        {
            if (! entry.isDirectory && nameMatches (entry.file, text) && tagMatches (entry.file))
            {
                packs.add (pack.file);
                // One hit settles the pack; without this, three matching files would list it three
                // times.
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
    // An empty text keeps the selection remembered earlier.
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
    // A search begun with no pack selected also counts as nothing remembered.
    rememberedAll = packsBeforeSearch.isEmpty();
    if (rememberedAll)
        packsBeforeSearch = packList;

    return packsBeforeSearch;
}

} // namespace zr5
