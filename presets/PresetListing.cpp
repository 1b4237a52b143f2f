#include "presets/PresetListing.h"

#include "presets/ColourTags.h"

#include <algorithm>

namespace zr5::PresetListing
{

namespace
{
const char* const presetExtensionWildcard = "*.kivo";

bool matchesFilter (const juce::File& file, const Query& query, const LibraryFolders& folders)
{
    if (! file.existsAsFile() || ColourTags::readTag (file, folders.tags()) != query.filterLetter)
        return false;

    return query.searchText.isEmpty()
        || file.getFileNameWithoutExtension().toLowerCase().contains (
            query.searchText.toLowerCase());
}

// Path order, with paths that differ only in letter case ordered by their exact text, so that
// every listing comes out the same whatever order the disk gives.
int compareTotally (const juce::File& a, const juce::File& b)
{
    if (const auto order = comparePaths (a, b); order != 0)
        return order;

    return a.getFullPathName().compare (b.getFullPathName());
}

// The folder a row belongs to: a folder row is its own group, a preset belongs to its parent.
juce::File groupOf (const juce::File& row)
{
    return row.isDirectory() ? row : row.getParentDirectory();
}

void sortByFolderGroups (juce::Array<juce::File>& rows)
{
    std::stable_sort (rows.begin(), rows.end(),
                      [] (const juce::File& a, const juce::File& b)
                      {
                          if (const auto byGroup = compareTotally (groupOf (a), groupOf (b));
                              byGroup != 0)
                              return byGroup < 0;

                          if (a.isDirectory() != b.isDirectory())
                              return a.isDirectory();

                          return compareTotally (a, b) < 0;
                      });
}
} // namespace

int comparePaths (const juce::File& a, const juce::File& b)
{
    auto pa = a.getFullPathName().getCharPointer();
    auto pb = b.getFullPathName().getCharPointer();

    for (;;)
    {
        const auto ca = juce::CharacterFunctions::toUpperCase (pa.getAndAdvance());
        const auto cb = juce::CharacterFunctions::toUpperCase (pb.getAndAdvance());

        if (ca != cb)
            return ca < cb ? -1 : 1;

        if (ca == 0)
            return 0;
    }
}

void sortInPathOrder (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return compareTotally (a, b) < 0; });
}

juce::Array<juce::File> listFolder (const juce::File& folder, int whatToFind,
                                    const juce::String& wildcard)
{
    juce::Array<juce::File> found;

    if (folder == juce::File() || ! folder.isDirectory())
        return found;

    // The framework matches wildcards case-sensitively on Linux and splits them at ';': match
    // the whole pattern ourselves, ignoring case.
    for (const auto& child :
         folder.findChildFiles (whatToFind | juce::File::ignoreHiddenFiles, false, "*"))
        if (child.getFileName().matchesWildcard (wildcard, true))
            found.add (child);

    sortInPathOrder (found);
    return found;
}

juce::Array<juce::File> buildPackList (const LibraryFolders& folders)
{
    juce::Array<juce::File> packs;

    for (const auto& factoryPack : folders.factoryPacks)
        if (factoryPack.exists() && ! packs.contains (factoryPack))
            packs.add (factoryPack);

    for (const auto& folder : listFolder (folders.presets, juce::File::findDirectories, "*"))
        if (! folders.factoryPacks.contains (folder))
            packs.add (folder);

    return packs;
}

juce::String presetWildcard (const juce::String& searchText)
{
    return searchText.isEmpty() ? juce::String (presetExtensionWildcard)
                                : "*" + searchText + presetExtensionWildcard;
}

juce::Array<juce::File> buildPresetList (const juce::Array<juce::File>& packs, const Query& query,
                                         const LibraryFolders& folders)
{
    juce::Array<juce::File> rows;
    const auto wildcard = presetWildcard (query.searchText);

    for (const auto& pack : packs)
    {
        if (pack == juce::File())
            continue;

        rows.add (pack);
        rows.addArray (listFolder (pack, juce::File::findFiles, wildcard));
    }

    const auto init = folders.initPreset();
    if (query.searchText.isEmpty())
        rows.insert (0, init);
    else if (init.existsAsFile() && init.getFileName().matchesWildcard (wildcard, true))
        rows.add (init);

    if (! query.colourFilterOn)
        return rows;

    juce::Array<juce::File> kept;
    for (const auto& row : rows)
        if ((row != juce::File() && row.isDirectory()) || matchesFilter (row, query, folders))
            kept.add (row);

    sortByFolderGroups (kept);
    return kept;
}

juce::Array<juce::File> listFolderPresets (const juce::File& folder, const Query& query,
                                           const LibraryFolders& folders)
{
    auto files = listFolder (folder, juce::File::findFiles, presetWildcard (query.searchText));

    if (query.colourFilterOn)
        files.removeIf ([&] (const juce::File& file)
                        { return ! matchesFilter (file, query, folders); });

    return files;
}

} // namespace zr5::PresetListing
