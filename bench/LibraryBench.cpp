// Cost of the preset library's walks over a large library: 40 packs of 100 presets (4000 files),
// every preset already tagged, as at every editor opening after the first. The default-tag walk
// runs on the browser's worker when an editor opens, naming tag files from the kept listings.
// The listing of one pack of 2000 presets (the most an archive brings) as a click on it in the
// browser lists it: the pack list, then the pack's rows, plain and colour-filtered, each read from
// disk (nothing kept by the process's LibraryCache) and kept from an earlier listing.
// And the import of an archive of 1000 tiny presets into a new pack, the work of the import
// thread: every file is written once, with nothing flushed to disk per file.

#include "presets/ColourTags.h"
#include "presets/DefaultTags.h"
#include "presets/LibraryCache.h"
#include "presets/PackArchive.h"
#include "presets/PresetListing.h"

#include "tests/support/ManyPresetsArchive.h"

#include <benchmark/benchmark.h>

namespace
{
struct LargeLibrary
{
    LargeLibrary()
    {
        folders.presets = root.getChildFile ("presets");
        folders.settings = root.getChildFile ("settings");

        for (int pack = 0; pack < 40; ++pack)
        {
            const auto folder = folders.presets.getChildFile ("Pack " + juce::String (pack));
            folder.createDirectory();
            for (int preset = 0; preset < 100; ++preset)
                folder.getChildFile ("Preset " + juce::String (preset) + ".kivo")
                    .replaceWithText ("<ZRSY01/>", false, false, nullptr);
        }

        zr5::writeDefaultTags (folders);
    }

    ~LargeLibrary() { root.deleteRecursively(); }

    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zr5-library-bench", {});
    zr5::LibraryFolders folders;
};

void defaultTagWalk (benchmark::State& state)
{
    const LargeLibrary library;

    for (auto _ : state)
        benchmark::DoNotOptimize (zr5::writeDefaultTags (library.folders));

    state.SetItemsProcessed (state.iterations() * 4000);
}
BENCHMARK (defaultTagWalk)->Unit (benchmark::kMillisecond);

/** One pack of 2000 tagged presets beside 40 packs of 50, every fifth of the large pack red. */
struct LargePack
{
    LargePack()
    {
        folders.presets = root.getChildFile ("presets");
        folders.settings = root.getChildFile ("settings");

        for (int pack = 0; pack < 40; ++pack)
            writePresets (folders.presets.getChildFile ("Pack " + juce::String (pack)), 50);
        pack = folders.presets.getChildFile ("Imported");
        writePresets (pack, 2000);

        zr5::writeDefaultTags (folders);
        for (int preset = 0; preset < 2000; preset += 5)
            zr5::ColourTags::writeTag (presetNumber (preset), "r", folders.tags());

        // Listed from here on as an editor opened minutes after the import would list them.
        juce::Thread::sleep ((int) (2 * zr5::LibraryCache::settleTimeNs / 1'000'000));
    }

    ~LargePack() { root.deleteRecursively(); }

    static void writePresets (const juce::File& folder, int count)
    {
        folder.createDirectory();
        for (int preset = 0; preset < count; ++preset)
            folder.getChildFile ("Preset " + juce::String (preset) + ".kivo")
                .replaceWithText ("<ZRSY01/>", false, false, nullptr);
    }

    juce::File presetNumber (int preset) const
    {
        return pack.getChildFile ("Preset " + juce::String (preset) + ".kivo");
    }

    /** What a click on the pack lists: the pack list, then the pack's rows. */
    int list (bool red) const
    {
        zr5::PresetListing::Query query;
        query.colourFilterOn = red;
        query.filterLetter = "r";
        const auto packs = zr5::PresetListing::buildPackList (folders);
        return packs.size() + zr5::PresetListing::buildPresetList ({ pack }, query, folders).size();
    }

    /** Drops what the process keeps, so that the next listing reads the disk. */
    void forgetAll() const
    {
        auto& cache = zr5::LibraryCache::shared();
        cache.forget (folders.presets);
        cache.forget (folders.tags());
    }

    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zr5-listing-bench", {});
    zr5::LibraryFolders folders;
    juce::File pack;
};

void packListing (benchmark::State& state, bool red, bool kept)
{
    const LargePack library;
    // 41 packs; the INIT row (plain only), the pack row and its presets (every fifth, red).
    const int expected = red ? 41 + 1 + 400 : 41 + 2 + 2000;
    library.list (red);

    for (auto _ : state)
    {
        if (! kept)
        {
            state.PauseTiming();
            library.forgetAll();
            state.ResumeTiming();
        }

        if (library.list (red) != expected)
            state.SkipWithError ("the pack did not list every preset");
    }

    state.counters["rows"] = expected;
}
BENCHMARK_CAPTURE (packListing, fromDisk, false, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (packListing, kept, false, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (packListing, redFromDisk, true, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (packListing, redKept, true, true)->Unit (benchmark::kMillisecond);

void archiveImport (benchmark::State& state)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zr5-import-bench", {});
    const zr5::LibraryFolders folders { root.getChildFile ("presets"),
                                        root.getChildFile ("settings"),
                                        {} };
    folders.presets.createDirectory();
    const auto archive = test::writeManyPresetsArchive (root.getChildFile ("Many.zkivo"), 1000);

    for (auto _ : state)
    {
        const auto imported = zr5::importPackArchive (folders, archive);
        state.PauseTiming();
        imported.pack.deleteRecursively();
        folders.tags().deleteRecursively();
        state.ResumeTiming();
    }

    state.SetItemsProcessed (state.iterations() * 1000);
    root.deleteRecursively();
}
BENCHMARK (archiveImport)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
