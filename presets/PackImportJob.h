#pragma once

#include "presets/PackArchive.h"

namespace zr5
{

/** Imports archives on a thread of its own, so that the message thread never waits for one.

    The message thread starts the job, watches its progress and may cancel it; the thread alone
    touches the results until it has finished, and only then (finished() holds) does the message
    thread read them. A cancel stops the import between two entries.
*/
class PackImportJob : private juce::Thread
{
public:
    PackImportJob (const LibraryFolders& folders, const juce::Array<juce::File>& archives);

    /** Cancels the import and waits for its thread. */
    ~PackImportJob() override;

    void start();
    void cancel() { progress.cancelled = true; }
    bool cancelRequested() const { return progress.cancelled; }

    /** True once the thread has left the import: the results are then complete. */
    bool finished() const { return done.load (std::memory_order_acquire); }

    /** The archive being read (from 0) and how many there are. */
    int archiveIndex() const { return progress.archive; }
    int archiveCount() const { return archives.size(); }
    const juce::File& archiveAt (int index) const { return archives.getReference (index); }

    /** Entries of the current archive dealt with, and how many it holds. */
    int entriesDone() const { return progress.entriesDone; }
    int entriesTotal() const { return progress.entriesTotal; }

    /** What each archive did, in import order; to be read only once finished(). */
    const std::vector<PackImport>& results() const;

private:
    void run() override;

    const LibraryFolders folders;
    const juce::Array<juce::File> archives;
    ImportProgress progress;
    std::vector<PackImport> imports;
    std::atomic<bool> done { false };
};

} // namespace zr5
