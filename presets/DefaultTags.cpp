#include "presets/DefaultTags.h"

#include "presets/ColourTags.h"
#include "presets/LibraryCache.h"

#include <unordered_set>

namespace zr5
{

namespace
{
struct DefaultTagWalk
{
    explicit DefaultTagWalk (const LibraryFolders& libraryFolders)
        : folders (libraryFolders)
        , existing (LibraryCache::shared().tagsIn (folders.tags()))
        , namer (existing)
    {
    }

    const LibraryFolders& folders;
    std::shared_ptr<const LibraryCache::Tags> existing;
    // Names from the listings: no question to the disk for a preset that has its tag.
    ColourTags::TagNamer namer;
    std::unordered_set<std::string> written;
    int count = 0;

    // Every ".kivo" file at any depth; a link to a folder is never followed (no link cycles).
    void walk (const juce::File& folder)
    {
        // Held while it is walked: another thread may drop the listing from the cache.
        const auto entries = LibraryCache::shared().entriesOf (folder);
        for (const auto& entry : *entries)
        {
            if (entry.isDirectory)
            {
                if (! entry.isLink)
                    walk (entry.file);
                continue;
            }

            if (entry.file.getFileExtension() != ".kivo")
                continue;

            const auto name = namer.nameFor (entry.file);
            if (existing->count (name) == 0 && written.insert (name.toStdString()).second
                && ColourTags::writeDefaultTag (entry.file, folders.tags()))
                ++count;
        }
    }
};
} // namespace

int writeDefaultTags (const LibraryFolders& folders)
{
    DefaultTagWalk walk (folders);
    walk.walk (folders.presets);
    return walk.count;
}

} // namespace zr5
