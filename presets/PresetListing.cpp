/*
 * Builds the pack list and preset rows as arrays of files, and defines the path order they are
 * sorted by. Folder contents and colour tags come from the shared LibraryCache; listFolder narrows
 * a cached listing by kind and wildcard. The search text becomes a wildcard first, and the colour
 * filter then tests what that listing let through. Without the filter, rows keep the order in
 * which the packs were given; with it, they are gathered as GroupedRow entries and sorted by
 * folder.
 */
#include "presets/PresetListing.h"

#include "presets/ColourTags.h"
#include "presets/LibraryCache.h"

#include <algorithm>

namespace zr5::PresetListing
{

namespace
{
const char* const presetExtensionWildcard = "*.kivo";

/** The colour filter's test of a preset known to exist: its tag is the filter letter and its
    name contains the search text. */
bool matchesFilter (const juce::File& file, const Query& query, ColourTags::TagNamer& namer)
{
    // The letters must be equal, case included.
    if (namer.tagOf (file) != query.filterLetter)
        return false;

    // The wildcard has already been applied, but there a "*" or "?" typed into the search stands
    // for any characters. Here the text must occur literally, so with the filter on "a?c" no
    // longer finds "abc.kivo".
    return query.searchText.isEmpty()
        || file.getFileNameWithoutExtension().toLowerCase().contains (
            query.searchText.toLowerCase());
}

/** A row of a colour-filtered list: the folder it belongs to (a folder row is its own group, a
    preset belongs to its parent) and what it is, known from the listing. */
struct GroupedRow
{
    // Carrying the group and kind with the row lets the sort compare them without asking the disk
    // again.
    juce::File row, group;
    bool isFolder = false;
};

juce::Array<juce::File> sortByFolderGroups (std::vector<GroupedRow>& rows)
{
    // The group is compared by exact path, so packs "Lead" and "lead" stay two separate blocks
    // instead of interleaving. Within a group the folder row precedes its presets, whatever their
    // names.
    std::stable_sort (rows.begin(), rows.end(),
                      [] (const GroupedRow& a, const GroupedRow& b)
                      {
                          if (const auto byGroup = comparePathsExactly (a.group, b.group);
                              byGroup != 0)
                              return byGroup < 0;

                          if (a.isFolder != b.isFolder)
                              return a.isFolder;

                          return comparePathsExactly (a.row, b.row) < 0;
                      });

    juce::Array<juce::File> sorted;
    sorted.ensureStorageAllocated ((int) rows.size());
    for (const auto& row : rows)
        sorted.add (row.row);
    return sorted;
}
} // namespace

int comparePaths (const juce::File& a, const juce::File& b)
{
    // These point into the strings held by a and b, which outlive the loop.
    auto pa = a.getFullPathName().getCharPointer();
    auto pb = b.getFullPathName().getCharPointer();

    for (;;)
    {
        const auto ca = juce::CharacterFunctions::toUpperCase (pa.getAndAdvance());
        const auto cb = juce::CharacterFunctions::toUpperCase (pb.getAndAdvance());

        // A path that ends first yields 0 here, which is below any character: "/P/Bass" sorts
        // before "/P/bass 2", while "/P/Bass" and "/P/bass" compare as equal.
        if (ca != cb)
            return ca < cb ? -1 : 1;

        // Both paths have ended. The loop must stop here, since both pointers already stand past
        // their terminators.
        if (ca == 0)
            return 0;
    }
}

int comparePathsExactly (const juce::File& a, const juce::File& b)
{
    if (const auto order = comparePaths (a, b); order != 0)
        return order;

    // The tie-break leaves 0 only for identical text, so a sort that does not keep equal items in
    // place still gives one fixed result.
    return a.getFullPathName().compare (b.getFullPathName());
}

void sortInPathOrder (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return comparePathsExactly (a, b) < 0; });
}

juce::Array<juce::File> listFolder (const juce::File& folder, int whatToFind,
                                    const juce::String& wildcard)
{
    juce::Array<juce::File> found;
    if (folder == juce::File())
        return found;

    // The two kinds are separate bits, so a caller may ask for both at once.
    const bool files = (whatToFind & juce::File::findFiles) != 0;
    const bool directories = (whatToFind & juce::File::findDirectories) != 0;

    // The framework matches wildcards case-sensitively on Linux and splits them at ';': match
    // the whole pattern ourselves, ignoring case. The listing comes in path order.
    const auto entries = LibraryCache::shared().entriesOf (folder);
    // The number of entries is an upper bound; filtering can only leave fewer.
    found.ensureStorageAllocated ((int) entries->size());
    for (const auto& entry : *entries)
        if (! entry.isHidden && (entry.isDirectory ? directories : files)
            && entry.file.getFileName().matchesWildcard (wildcard, true))
            found.add (entry.file);

    return found;
}

juce::Array<juce::File> buildPackList (const LibraryFolders& folders)
{
    juce::Array<juce::File> packs;

    // These are taken from the library's own list instead of a folder listing, so the hidden test
    // does not apply to them. A pack named twice is added once.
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
    // Searching "ba" gives "*ba*.kivo", which matches "Sub Bass.kivo" because listFolder ignores
    // letter case.
    return searchText.isEmpty() ? juce::String (presetExtensionWildcard)
                                : "*" + searchText + presetExtensionWildcard;
}

juce::Array<juce::File> buildPresetList (const juce::Array<juce::File>& packs, const Query& query,
                                         const LibraryFolders& folders)
{
    const auto wildcard = presetWildcard (query.searchText);
    const auto init = folders.initPreset();
    // True without a search even when the file is missing. The unfiltered list shows the INIT row
    // regardless, so the filtered branch has to test for existence itself.
    const bool listsInit = query.searchText.isEmpty()
        || (init.existsAsFile() && init.getFileName().matchesWildcard (wildcard, true));

    if (! query.colourFilterOn)
    {
        juce::Array<juce::File> rows;
        if (query.searchText.isEmpty())
            rows.add (init);

        for (const auto& pack : packs)
        {
            if (pack == juce::File())
                continue;

            // The folder row is added without a look at the disk, so a pack that has vanished or
            // has no match still shows its row.
            rows.add (pack);
            rows.addArray (listFolder (pack, juce::File::findFiles, wildcard));
        }

        if (query.searchText.isNotEmpty() && listsInit)
            rows.add (init);
        return rows;
    }

    // Only existing folders and the tagged presets stay. Every preset row comes from a listing
    // just made, so only the packs and the INIT preset are asked about on disk.
    ColourTags::TagNamer namer (LibraryCache::shared().tagsIn (folders.tags()));
    // One namer serves the whole list, so the tag listing is fetched once per build, not once per
    // preset.
    std::vector<GroupedRow> kept;
    for (const auto& pack : packs)
    {
        if (pack == juce::File())
            continue;

        if (pack.isDirectory())
            kept.push_back ({ pack, pack, true });

        for (const auto& preset : listFolder (pack, juce::File::findFiles, wildcard))
            if (matchesFilter (preset, query, namer))
                kept.push_back ({ preset, pack, false });
    }

    // Its group is its own parent folder, for which no folder row is added. The sort places it by
    // that path, not by being pushed last.
    if (listsInit && init.existsAsFile() && matchesFilter (init, query, namer))
        kept.push_back ({ init, init.getParentDirectory(), false });

    return sortByFolderGroups (kept);
}

juce::Array<juce::File> listFolderPresets (const juce::File& folder, const Query& query,
                                           const LibraryFolders& folders)
{
    auto files = listFolder (folder, juce::File::findFiles, presetWildcard (query.searchText));

    if (query.colourFilterOn)
    {
        ColourTags::TagNamer namer (LibraryCache::shared().tagsIn (folders.tags()));
        // Removing entries leaves the rest in the path order listFolder gave them.
        files.removeIf ([&] (const juce::File& file)
                        { return ! matchesFilter (file, query, namer); });
    }

    return files;
}

} // namespace zr5::PresetListing
