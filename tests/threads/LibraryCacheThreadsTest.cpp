// The process's library listings read on one thread while another saves and tags presets, as the
// message thread lists while an import runs. Run under ThreadSanitizer, this shows any of the
// cache's tables shared between the two without its lock.

#include "presets/ColourTags.h"
#include "presets/LibraryCache.h"
#include "presets/PresetFileOperations.h"
#include "presets/PresetListing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zr5
{

TEST (LibraryCacheThreads, ListingsWhileAnotherThreadSavesAndTags)
{
    const auto root = juce::File::createTempFile ("cache-threads");
    const LibraryFolders folders { root.getChildFile ("presets"),
                                   root.getChildFile ("settings"),
                                   {} };
    const auto pack = folders.presets.getChildFile ("Pack");
    pack.createDirectory();
    folders.settings.createDirectory();

    constexpr int saved = 150;
    std::atomic<bool> writing { true };
    std::thread writer (
        [&]
        {
            for (int i = 0; i < saved; ++i)
            {
                const auto preset =
                    savePresetInto (folders, pack, "Sound " + juce::String (i), {}, false);
                if (i % 3 == 0)
                    ColourTags::writeTag (preset, "r", folders.tags());
            }
            writing = false;
        });

    PresetListing::Query red { {}, true, "r" };
    int listings = 0;
    while (writing || listings < 2)
    {
        const auto rows = PresetListing::buildPresetList ({ pack }, {}, folders);
        const auto reds = PresetListing::buildPresetList ({ pack }, red, folders);
        EXPECT_LE (rows.size(), saved + 2);
        EXPECT_LE (reds.size(), saved / 3 + 1);
        ++listings;
    }
    writer.join();

    EXPECT_EQ (PresetListing::buildPresetList ({ pack }, {}, folders).size(), saved + 2);
    EXPECT_EQ (PresetListing::buildPresetList ({ pack }, red, folders).size(), saved / 3 + 1);
    root.deleteRecursively();
}

} // namespace zr5
