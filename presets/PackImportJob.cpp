#include "presets/PackImportJob.h"

#include "presets/ItemNames.h"
#include "presets/LeftThreads.h"
#include "presets/LibraryCache.h"

namespace zr5
{

struct PackImportJob::Work : juce::Thread
{
    Work (const LibraryFolders& libraryFolders, const juce::Array<juce::File>& chosen,
          Importer importerToUse)
        : juce::Thread ("Pack import")
        , folders (libraryFolders)
        , archives (chosen)
        , importer (std::move (importerToUse))
    {
    }

    ~Work() override { stopThread (-1); }

    void run() override
    {
        // An exception that left the thread would end it without a word, and the panel would
        // wait for ever: it ends the job with its reason instead. Nothing here allocates.
        try
        {
            paceLibraryWork();
            imports = importer (folders, archives, &progress);

            // The browser lists the imported packs as soon as the import is over: their
            // listings are read here, off the message thread, and kept for it.
            auto& cache = LibraryCache::shared();
            cache.listAhead (folders.presets);
            for (const auto& imported : imports)
                if (imported.pack != juce::File())
                    cache.listAhead (imported.pack);
            cache.listTagsAhead (folders.tags());
        }
        catch (const std::bad_alloc&)
        {
            failure = (int) ImportProblem::outOfMemory;
        }
        catch (...)
        {
            failure = (int) ImportProblem::failed;
        }

        done.store (true, std::memory_order_release);
    }

    const LibraryFolders folders;
    const juce::Array<juce::File> archives;
    const Importer importer;
    ImportProgress progress;
    std::vector<PackImport> imports;
    std::atomic<int> failure { (int) ImportProblem::none };
    std::atomic<bool> done { false };
};

PackImportJob::PackImportJob (const LibraryFolders& folders, const juce::Array<juce::File>& chosen,
                              Importer importer)
    : work (std::make_unique<Work> (folders, chosen, std::move (importer)))
{
}

PackImportJob::~PackImportJob()
{
    // Cancelled, the thread ends within an entry.
    cancel();
    letThreadFinish (std::move (work));
}

void PackImportJob::start()
{
    // Without a thread nothing is imported, and the job ends at once with no results.
    if (! work->startThread())
        work->done.store (true, std::memory_order_release);
}

void PackImportJob::cancel()
{
    work->progress.cancelled = true;
}

bool PackImportJob::cancelRequested() const
{
    return work->progress.cancelled;
}

bool PackImportJob::finished() const
{
    return work->done.load (std::memory_order_acquire);
}

int PackImportJob::archiveIndex() const
{
    return work->progress.archive;
}

int PackImportJob::archiveCount() const
{
    return work->archives.size();
}

const juce::File& PackImportJob::archiveAt (int index) const
{
    return work->archives.getReference (index);
}

int PackImportJob::entriesDone() const
{
    return work->progress.entriesDone;
}

int PackImportJob::entriesTotal() const
{
    return work->progress.entriesTotal;
}

std::vector<PackImport> PackImportJob::results() const
{
    jassert (finished());
    auto results = work->imports;
    if (const auto failure = (ImportProblem) work->failure.load(); failure != ImportProblem::none)
    {
        PackImport failed;
        failed.archive = work->archives[juce::jmax (0, archiveIndex())];
        failed.packName = packNameOfArchive (failed.archive);
        failed.problem = failure;
        results.push_back (failed);
    }
    return results;
}

} // namespace zr5
