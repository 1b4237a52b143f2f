// Cost of the preset library's walks over a large library: 40 packs of 100 presets (4000 files),
// every preset already tagged, as at every editor opening after the first. The default-tag walk
// runs on the message thread while the editor opens, so it must stay in the low milliseconds.
// And the import of an archive of 1000 tiny presets into a new pack, the work of the import
// thread: every file is written once, with nothing flushed to disk per file.

#include "presets/DefaultTags.h"
#include "presets/PackArchive.h"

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
