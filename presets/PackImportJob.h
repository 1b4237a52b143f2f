#pragma once

#include "presets/PackArchive.h"

#include <functional>

namespace zr5
{

/** Imports archives on a thread of its own, so that the message thread never waits for one.

    The message thread starts the job, watches its progress and may cancel it; the thread alone
    touches the results until it has finished, and only then (finished() holds) does the message
    thread read them. A cancel stops the import within one read of the archive.
*/
class PackImportJob
{
public:
    /** What the thread runs: importPackArchives, or a stand-in of the same form. */
    using Importer = std::function<std::vector<PackImport> (
        const LibraryFolders&, const juce::Array<juce::File>&, ImportProgress*)>;

    PackImportJob (const LibraryFolders& folders, const juce::Array<juce::File>& archives,
                   Importer importer = importPackArchives);

    /** Cancels the import and waits a moment for its thread (closingWaitMs at most, so that
        closing an editor never waits on an import); a thread still busy then, on a picture's
        decoding or a slow disk, ends on its own (letThreadFinish).
    */
    ~PackImportJob();

    void start();
    void cancel();
    bool cancelRequested() const;

    /** True once the thread has left the import: the results are then complete. */
    bool finished() const;

    /** The archive being read (from 0) and how many there are. */
    int archiveIndex() const;
    int archiveCount() const;
    const juce::File& archiveAt (int index) const;

    /** Entries of the current archive dealt with, and how many it holds. */
    int entriesDone() const;
    int entriesTotal() const;

    /** What each archive did, in import order; to be read only once finished(). When the thread
        failed as a whole (out of memory, say), the archive it was at ends the list with the
        reason.
    */
    std::vector<PackImport> results() const;

private:
    struct Work;
    std::unique_ptr<Work> work;
};

} // namespace zr5
