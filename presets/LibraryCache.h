#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace zr5
{

/** What the preset library's listings read from disk, kept for the life of the process: the
    children of each folder listed, and the colour tags of the tags folder. An editor opened again,
    a pack clicked again or a colour filter chosen again then asks the file system one question
    per folder (its modification time) instead of one per file.

    A folder is read again when its modification or status-change time (or its identity) is not
    what it was when it was read, so a file copied in by a copy that keeps the folder's
    modification time is seen too, and whenever it was read so soon after its last change that a
    change in the same
    tick of the file system's clock could not be told apart (settleTimeNs). Our own operations
    (save, delete, rename, import, tag writes) also forget what they change, so nothing waits for
    a clock. A tag file is read again when it is a new file (every tag write replaces it with
    one); one changed in place behind our back is not seen until it is replaced.

    Safe to use from any thread but the audio thread, which never lists files: a lock guards the
    tables, and what a caller gets is a snapshot nobody changes afterwards. The file system is
    read outside the lock.
*/
class LibraryCache
{
public:
    /** The one cache of the process. */
    static LibraryCache& shared();

    /** A child of a folder as its listing saw it. */
    struct Entry
    {
        juce::File file;
        bool isDirectory = false;
        bool isHidden = false;
        bool isLink = false; ///< a symbolic link to a folder
    };
    using Entries = std::vector<Entry>;

    /** The tag files of a tags folder by file name, each with its whole content, or empty text
        for a file too large to be a known tag.
    */
    using Tags = std::map<juce::String, juce::String>;

    /** How long after a folder's last change a listing must be made to be kept: longer than a
        tick of the file systems' clocks (a jiffy on Linux), so that any later change gives the
        folder a time of its own.
    */
    static constexpr juce::int64 settleTimeNs = 50'000'000;

    /** The children of a folder, hidden ones included, in path order (PresetListing); empty for
        anything but an existing folder.
    */
    std::shared_ptr<const Entries> entriesOf (const juce::File& folder);

    /** The tags folder's tag files. */
    std::shared_ptr<const Tags> tagsIn (const juce::File& tagsFolder);

    /** Lists a folder now so that the next call of entriesOf finds it kept: waits, on the calling
        thread (never the message thread's), until the folder's last change has settled.
    */
    void listAhead (const juce::File& folder);

    /** The same for a tags folder and tagsIn. */
    void listTagsAhead (const juce::File& tagsFolder);

    /** Forgets a folder's listing, and those of the folders inside it. */
    void forget (const juce::File& folder);

    /** A tag file of ours was written with this letter (or removed): what is kept of it is
        brought up to date without reading it back.
    */
    void tagWritten (const juce::File& tagFile, const juce::String& letter);

    /** How many folder listings have been read from disk (tags folders included): what a
        listing costs beyond one modification time per folder.
    */
    int readsFromDisk() const { return reads.load(); }

private:
    /** A folder's identity, modification time and status-change time, to the nanosecond. The
        modification time may be set back (a copy that keeps times sets it to the source's after
        filling the folder); the status-change time cannot, and any change of the content or of
        the modification time sets it to now.
    */
    struct Stamp
    {
        juce::int64 inode = -1, device = -1, modifiedNs = -1, changedNs = -1;
        bool exists() const { return modifiedNs >= 0; }
        /** The later of the two times: when the folder was last changed. */
        juce::int64 lastChangeNs() const { return juce::jmax (modifiedNs, changedNs); }
        bool operator== (const Stamp& o) const
        {
            return inode == o.inode && device == o.device && modifiedNs == o.modifiedNs
                && changedNs == o.changedNs;
        }
    };

    static Stamp stampOf (const juce::File& folder);
    static juce::int64 nowNs();

    struct Folder
    {
        Stamp stamp;
        bool settled = false; ///< read long enough after its last change to be kept
        std::shared_ptr<const Entries> entries;
    };

    struct TagFile
    {
        juce::int64 inode = -1;
        juce::String content;
    };

    struct TagFolder
    {
        Stamp stamp;
        bool settled = false;
        std::shared_ptr<const Tags> tags;      ///< handed out, never changed
        std::map<juce::String, TagFile> files; ///< each tag file and its content, as last known
    };

    static std::shared_ptr<const Entries> readFolder (const juce::File& folder);
    static void waitUntilSettled (const juce::File& folder);

    std::mutex lock;
    std::map<juce::String, Folder> folders;
    std::map<juce::String, TagFolder> tagFolders;
    std::atomic<int> reads { 0 };
};

} // namespace zr5
