#include "presets/PackImportJob.h"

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
    done.store (true, std::memory_order_release);
}

} // namespace zr5
