#include "presets/PackImportJob.h"

#include "presets/LibraryCache.h"

namespace zr5
{

PackImportJob::PackImportJob (const LibraryFolders& libraryFolders,
                              const juce::Array<juce::File>& chosen)
    : juce::Thread ("Pack import")
    , folders (libraryFolders)
    , archives (chosen)
{
}

PackImportJob::~PackImportJob()
{
    cancel();
    // An entry takes a moment at most: its size is limited and the cancel is seen after it.
    stopThread (-1);
}

void PackImportJob::start()
{
    // Without a thread nothing is imported, and the job ends at once with no results.
    if (! startThread())
        done.store (true, std::memory_order_release);
}

const std::vector<PackImport>& PackImportJob::results() const
{
    jassert (finished());
    return imports;
}

void PackImportJob::run()
{
    imports = importPackArchives (folders, archives, &progress);

    // The browser lists the imported packs as soon as the import is over: their listings are
    // read here, off the message thread, and kept for it.
    auto& cache = LibraryCache::shared();
    cache.listAhead (folders.presets);
    for (const auto& imported : imports)
        cache.listAhead (imported.pack);
    cache.listTagsAhead (folders.tags());

    done.store (true, std::memory_order_release);
}

} // namespace zr5
