#include "presets/LibraryCache.h"

#include "presets/PresetListing.h"
#include "presets/RegularFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace zr5
{

namespace
{
// A known tag is one byte; a larger file is no known tag and is not read (as ColourTags reads).
constexpr juce::int64 longestTagBytes = 8;

const std::shared_ptr<const LibraryCache::Entries> noEntries =
    std::make_shared<const LibraryCache::Entries>();
const std::shared_ptr<const LibraryCache::Tags> noTags =
    std::make_shared<const LibraryCache::Tags>();

/** The whole content of a tag file, as the framework reads a file as text, or empty text for one
    too large to be a known tag or that is no regular file. One open and one read: a first colour
    filter reads every tag. */
juce::String readTagFile (const juce::File& tagFile)
{
    return readSmallTextFile (tagFile, longestTagBytes);
}

/** A child of a folder as the folder's own listing names it, without asking about the child
    itself where the listing already tells what it is. */
struct Child
{
    juce::String name;
    bool isDirectory = false, isLink = false, isFile = false;
    juce::int64 inode = 0;
};

/** Calls visit (const Child&) for every child of a folder but "." and "..", in the order of the
    disk. Returns false for a folder that cannot be read. */
template <typename Visit>
bool visitChildren (const juce::File& folder, Visit&& visit)
{
    auto* dir = opendir (folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return false;

    while (const auto* entry = readdir (dir))
    {
        Child child;
        child.name = juce::CharPointer_UTF8 (entry->d_name);
        // As the framework's own listings: no name made of dots alone.
        if (child.name.containsOnly ("."))
            continue;

        child.inode = (juce::int64) entry->d_ino;
        child.isLink = entry->d_type == DT_LNK;
        if (entry->d_type == DT_DIR || entry->d_type == DT_REG)
        {
            child.isDirectory = entry->d_type == DT_DIR;
        }
        else
        {
            // A link, or a file system that does not say: asked where it leads.
            struct stat info;
            if (fstatat (dirfd (dir), entry->d_name, &info, 0) == 0)
                child.isDirectory = S_ISDIR (info.st_mode);
            if (entry->d_type == DT_UNKNOWN
                && fstatat (dirfd (dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                child.isLink = S_ISLNK (info.st_mode);
        }
        child.isFile = ! child.isDirectory;
        visit (child);
    }

    closedir (dir);
    return true;
}

juce::int64 inodeOf (const juce::File& file)
{
    struct stat info;
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (juce::int64) info.st_ino : -1;
}

/** The child of that name, taken as it is: a name from a listing is never a path. */
juce::File childNamed (const juce::File& folder, const juce::String& name)
{
    return juce::File::createFileWithoutCheckingPath (folder.getFullPathName()
                                                      + juce::File::getSeparatorString() + name);
}

bool isUnder (const juce::String& path, const juce::String& folder)
{
    return path == folder
        || (path.startsWith (folder) && path[folder.length()] == juce::File::getSeparatorChar());
}
} // namespace

LibraryCache& LibraryCache::shared()
{
    static LibraryCache cache;
    return cache;
}

LibraryCache::Stamp LibraryCache::stampOf (const juce::File& folder)
{
    struct stat info;
    if (folder == juce::File() || stat (folder.getFullPathName().toRawUTF8(), &info) != 0
        || ! S_ISDIR (info.st_mode))
        return {};

#if defined(__APPLE__)
    const auto &modified = info.st_mtimespec, &changed = info.st_ctimespec;
#else
    const auto &modified = info.st_mtim, &changed = info.st_ctim;
#endif
    const auto ns = [] (const timespec& t)
    { return (juce::int64) t.tv_sec * 1'000'000'000 + (juce::int64) t.tv_nsec; };
    return { (juce::int64) info.st_ino, (juce::int64) info.st_dev, ns (modified), ns (changed) };
}

juce::int64 LibraryCache::nowNs()
{
    // The clock the file system stamps its changes with.
    return (juce::int64) std::chrono::duration_cast<std::chrono::nanoseconds> (
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<const LibraryCache::Entries> LibraryCache::readFolder (const juce::File& folder)
{
    auto entries = std::make_shared<Entries>();
    visitChildren (folder,
                   [&] (const Child& child)
                   {
                       entries->push_back ({ childNamed (folder, child.name), child.isDirectory,
                                             child.name.startsWithChar ('.'),
                                             child.isDirectory && child.isLink });
                   });

    std::sort (entries->begin(), entries->end(),
               [] (const Entry& a, const Entry& b)
               { return PresetListing::comparePathsExactly (a.file, b.file) < 0; });
    return entries;
}

std::shared_ptr<const LibraryCache::Entries> LibraryCache::entriesOf (const juce::File& folder)
{
    const auto key = folder.getFullPathName();
    const auto askedAt = nowNs();
    const auto stamp = stampOf (folder);

    if (! stamp.exists())
    {
        const std::scoped_lock held (lock);
        folders.erase (key);
        return noEntries;
    }

    {
        const std::scoped_lock held (lock);
        if (const auto known = folders.find (key);
            known != folders.end() && known->second.settled && known->second.stamp == stamp)
            return known->second.entries;
    }

    auto entries = readFolder (folder);
    ++reads;

    const std::scoped_lock held (lock);
    folders[key] = { stamp, askedAt - stamp.lastChangeNs() > settleTimeNs, entries };
    return entries;
}

std::shared_ptr<const LibraryCache::Tags> LibraryCache::tagsIn (const juce::File& tagsFolder)
{
    const auto key = tagsFolder.getFullPathName();
    const auto askedAt = nowNs();
    const auto stamp = stampOf (tagsFolder);

    std::map<juce::String, TagFile> known;
    {
        const std::scoped_lock held (lock);
        const auto folder = tagFolders.find (key);
        if (! stamp.exists())
        {
            if (folder != tagFolders.end())
                tagFolders.erase (folder);
            return noTags;
        }

        if (folder != tagFolders.end())
        {
            if (folder->second.settled && folder->second.stamp == stamp)
                return folder->second.tags;

            known = folder->second.files;
        }
    }

    // The folder has changed: a tag file that is still the same file (every tag write replaces
    // the file with a new one) keeps the content known before, so only new ones are read.
    auto tags = std::make_shared<Tags>();
    std::map<juce::String, TagFile> files;
    visitChildren (tagsFolder,
                   [&] (const Child& child)
                   {
                       if (! child.isFile)
                           return;

                       const auto before = known.find (child.name);
                       const auto content =
                           before != known.end() && before->second.inode == child.inode
                           ? before->second.content
                           : readTagFile (childNamed (tagsFolder, child.name));
                       files[child.name] = { child.inode, content };
                       tags->emplace (child.name, content);
                   });
    ++reads;

    const std::scoped_lock held (lock);
    tagFolders[key] = { stamp, askedAt - stamp.lastChangeNs() > settleTimeNs, std::move (tags),
                        std::move (files) };
    return tagFolders[key].tags;
}

void LibraryCache::waitUntilSettled (const juce::File& folder)
{
    // A folder stamped in the future (another machine's clock) is not waited for.
    const auto since = nowNs() - stampOf (folder).lastChangeNs();
    if (since >= 0 && since <= settleTimeNs)
        juce::Thread::sleep ((int) ((settleTimeNs - since) / 1'000'000) + 1);
}

void LibraryCache::listAhead (const juce::File& folder)
{
    jassert (! juce::MessageManager::existsAndIsCurrentThread());
    waitUntilSettled (folder);
    entriesOf (folder);
}

void LibraryCache::listTagsAhead (const juce::File& tagsFolder)
{
    jassert (! juce::MessageManager::existsAndIsCurrentThread());
    waitUntilSettled (tagsFolder);
    tagsIn (tagsFolder);
}

void LibraryCache::forget (const juce::File& folder)
{
    const auto key = folder.getFullPathName();
    const std::scoped_lock held (lock);

    for (auto known = folders.begin(); known != folders.end();)
        known = isUnder (known->first, key) ? folders.erase (known) : std::next (known);
    tagFolders.erase (key);
}

void LibraryCache::tagWritten (const juce::File& tagFile, const juce::String& letter)
{
    const auto key = tagFile.getParentDirectory().getFullPathName();
    const auto inode = tagFile.existsAsFile() ? inodeOf (tagFile) : -1;
    const auto content =
        letter.getNumBytesAsUTF8() <= (size_t) longestTagBytes ? letter : juce::String();

    const std::scoped_lock held (lock);
    const auto known = tagFolders.find (key);
    if (known == tagFolders.end())
        return;

    // The snapshots handed out stay as they are: the next tagsIn lists the folder again (the
    // names only) and takes this content without reading the file back.
    auto& folder = known->second;
    folder.settled = false;
    if (inode >= 0)
        folder.files[tagFile.getFileName()] = { inode, content };
    else
        folder.files.erase (tagFile.getFileName());
}

} // namespace zr5
