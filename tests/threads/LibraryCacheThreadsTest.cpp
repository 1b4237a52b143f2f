// The process's library listings read on one thread while another saves and tags presets, as the
// message thread lists while an import runs. Run under ThreadSanitizer, this shows any of the
// cache's tables shared between the two without its lock.

#include "presets/ColourTags.h"
#include "presets/DefaultTags.h"
#include "presets/LibraryCache.h"
#include "presets/PackFilter.h"
#include "presets/PresetFileOperations.h"
#include "presets/PresetListing.h"
#include "presets/QuickFileWrites.h"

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

// The browser's worker drops a pack's listing when it deletes or imports the pack, while the
// message thread walks the listings: every walk keeps the listing it walks.
TEST (LibraryCacheThreads, WalksOfTheListingsWhileAnotherThreadDropsThem)
{
    const auto root = juce::File::createTempFile ("cache-walks");
    const LibraryFolders folders { root.getChildFile ("presets"),
                                   root.getChildFile ("settings"),
                                   {} };
    folders.settings.createDirectory();
    juce::Array<juce::File> packs;
    for (int p = 0; p < 4; ++p)
    {
        packs.add (folders.presets.getChildFile ("Pack " + juce::String (p)));
        packs.getLast().createDirectory();
        for (int i = 0; i < 40; ++i)
            savePresetInto (folders, packs.getLast(), "Sound " + juce::String (i), {}, false);
    }
    // Untagged, so that the walks write every tag while the listings come and go.
    folders.tags().deleteRecursively();

    auto& cache = LibraryCache::shared();
    std::atomic<bool> walking { true };
    std::thread dropper (
        [&]
        {
            while (walking)
            {
                cache.forget (folders.presets);
                for (const auto& pack : packs)
                    cache.forget (pack);
            }
        });

    PackFilter filter;
    for (int round = 0; round < 200; ++round)
    {
        EXPECT_EQ (PackFilter::packsHolding (folders, "SOUND 1", PackFilter::anyTag).size(), 4);
        EXPECT_EQ (removeLeftoverPartials (folders), 0);
        writeDefaultTags (folders);
    }
    walking = false;
    dropper.join();

    for (const auto& pack : packs)
        EXPECT_EQ (ColourTags::readTag (pack.getChildFile ("Sound 7.kivo"), folders.tags()), "g");
    root.deleteRecursively();
}

} // namespace zr5
