// What the process keeps of the library's listings is never older than the disk: every change,
// through our own operations or behind our back, right after a listing or long after it, shows
// in the next listing.

#include "presets/LibraryCache.h"

#include "presets/ColourTags.h"
#include "presets/DefaultTags.h"
#include "presets/PackArchive.h"
#include "presets/PackOperations.h"
#include "presets/PresetFileOperations.h"
#include "presets/PresetListing.h"

#include "LibraryFixture.h"
#include "tests/support/ManyPresetsArchive.h"

#include <gtest/gtest.h>

#include <functional>

namespace zr5
{

namespace
{
/** Two packs of two tagged presets. */
struct CachedLibrary : LibraryFixture
{
    CachedLibrary()
    {
        file ("presets/Bass/Low.kivo");
        file ("presets/Bass/Sub.kivo");
        file ("presets/Keys/Piano.kivo");
        file ("presets/Keys/Organ.kivo");
        writeDefaultTags (folders);
        ColourTags::writeTag (at ("presets/Keys/Organ.kivo"), "r", folders.tags());
    }

    /** Long enough for the folders' last change to have settled: later listings are kept. */
    static void settle()
    {
        juce::Thread::sleep ((int) (2 * LibraryCache::settleTimeNs / 1'000'000) + 1);
    }

    /** Every pack, then every listed row; the red ones after a "|". */
    Names listing() const
    {
        const auto packs = PresetListing::buildPackList (folders);
        PresetListing::Query query;
        auto names = relative (packs);
        for (const auto& row : relative (PresetListing::buildPresetList (packs, query, folders)))
            names.push_back (row);

        names.push_back ("|");
        query.colourFilterOn = true;
        query.filterLetter = "r";
        for (const auto& row : relative (PresetListing::buildPresetList (packs, query, folders)))
            names.push_back (row);
        return names;
    }

    static Names without (Names names, const std::string& name)
    {
        names.erase (std::remove (names.begin(), names.end(), name), names.end());
        return names;
    }

    static Names with (Names names, size_t before, const std::string& name)
    {
        names.insert (names.begin() + (std::ptrdiff_t) before, name);
        return names;
    }
};

const CachedLibrary::Names before { "presets/Bass",
                                    "presets/Keys",
                                    "settings/00 INIT.kivo",
                                    "presets/Bass",
                                    "presets/Bass/Low.kivo",
                                    "presets/Bass/Sub.kivo",
                                    "presets/Keys",
                                    "presets/Keys/Organ.kivo",
                                    "presets/Keys/Piano.kivo",
                                    "|",
                                    "presets/Bass",
                                    "presets/Keys",
                                    "presets/Keys/Organ.kivo" };

struct Change
{
    const char* what;
    std::function<void (CachedLibrary&)> make;
    CachedLibrary::Names expected;
};

const std::vector<Change> changes {
    { "a preset saved",
      [] (CachedLibrary& l)
      { savePresetInto (l.folders, l.at ("presets/Bass"), "Mid", PresetSound {}, false); },
      CachedLibrary::with (before, 5, "presets/Bass/Mid.kivo") },
    { "a preset deleted",
      [] (CachedLibrary& l) { deletePresetFile (l.folders, l.at ("presets/Bass/Sub.kivo")); },
      CachedLibrary::without (before, "presets/Bass/Sub.kivo") },
    { "a pack renamed",
      [] (CachedLibrary& l) { renamePack (l.folders, l.at ("presets/Bass"), "Low End"); },
      { "presets/Keys", "presets/Low End", "settings/00 INIT.kivo", "presets/Keys",
        "presets/Keys/Organ.kivo", "presets/Keys/Piano.kivo", "presets/Low End",
        "presets/Low End/Low.kivo", "presets/Low End/Sub.kivo", "|", "presets/Keys",
        "presets/Keys/Organ.kivo", "presets/Low End" } },
    { "a pack deleted",
      [] (CachedLibrary& l) { deletePack (l.folders, l.at ("presets/Keys")); },
      { "presets/Bass", "settings/00 INIT.kivo", "presets/Bass", "presets/Bass/Low.kivo",
        "presets/Bass/Sub.kivo", "|", "presets/Bass" } },
    { "an archive imported over a pack",
      [] (CachedLibrary& l)
      {
          importPackArchive (l.folders,
                             test::writeManyPresetsArchive (l.at ("downloads/Bass.zkivo"), 1));
      },
      CachedLibrary::with (before, 5, "presets/Bass/Preset 0.kivo") },
    { "a tag changed",
      [] (CachedLibrary& l)
      { ColourTags::writeTag (l.at ("presets/Bass/Low.kivo"), "r", l.folders.tags()); },
      CachedLibrary::with (before, 11, "presets/Bass/Low.kivo") },
    { "a preset added behind our back",
      [] (CachedLibrary& l) { l.file ("presets/Keys/Clav.kivo"); },
      CachedLibrary::with (before, 7, "presets/Keys/Clav.kivo") },
    { "a preset copied in behind our back, the pack's time kept",
      [] (CachedLibrary& l)
      {
          ASSERT_TRUE (CachedLibrary::keepingTimesOf (l.at ("presets/Keys"),
                                                      [&] { l.file ("presets/Keys/Clav.kivo"); }));
      },
      CachedLibrary::with (before, 7, "presets/Keys/Clav.kivo") },
    { "a preset removed behind our back",
      [] (CachedLibrary& l) { l.at ("presets/Keys/Organ.kivo").deleteFile(); },
      CachedLibrary::without (before, "presets/Keys/Organ.kivo") },
    { "a pack added behind our back",
      [] (CachedLibrary& l) { l.file ("presets/Drums/Kick.kivo"); },
      { "presets/Bass", "presets/Drums", "presets/Keys", "settings/00 INIT.kivo", "presets/Bass",
        "presets/Bass/Low.kivo", "presets/Bass/Sub.kivo", "presets/Drums",
        "presets/Drums/Kick.kivo", "presets/Keys", "presets/Keys/Organ.kivo",
        "presets/Keys/Piano.kivo", "|", "presets/Bass", "presets/Drums", "presets/Keys",
        "presets/Keys/Organ.kivo" } },
    { "a pack copied in behind our back, the presets folder's time kept",
      [] (CachedLibrary& l)
      {
          ASSERT_TRUE (CachedLibrary::keepingTimesOf (l.at ("presets"),
                                                      [&] { l.file ("presets/Drums/Kick.kivo"); }));
      },
      { "presets/Bass", "presets/Drums", "presets/Keys", "settings/00 INIT.kivo", "presets/Bass",
        "presets/Bass/Low.kivo", "presets/Bass/Sub.kivo", "presets/Drums",
        "presets/Drums/Kick.kivo", "presets/Keys", "presets/Keys/Organ.kivo",
        "presets/Keys/Piano.kivo", "|", "presets/Bass", "presets/Drums", "presets/Keys",
        "presets/Keys/Organ.kivo" } },
    { "a tag file replaced behind our back",
      [] (CachedLibrary& l)
      {
          ColourTags::tagFileFor (l.at ("presets/Keys/Piano.kivo"), l.folders.tags())
              .replaceWithText ("r", false, false, nullptr);
      },
      CachedLibrary::with (before, 13, "presets/Keys/Piano.kivo") },
};
} // namespace

// Each change once right after a listing (in the same tick of the file system's clock as the
// folder's own last change, where its time alone could not tell) and once after the listing was
// kept for a while.
TEST (LibraryCache, EveryChangeShowsInTheNextListing)
{
    for (const bool settled : { false, true })
    {
        for (const auto& change : changes)
        {
            SCOPED_TRACE (std::string (change.what) + (settled ? ", kept" : ", just listed"));
            CachedLibrary library;
            if (settled)
                CachedLibrary::settle();
            ASSERT_EQ (library.listing(), before);
            if (settled)
            {
                ASSERT_EQ (library.listing(), before);
            }

            change.make (library);
            EXPECT_EQ (library.listing(), change.expected);
        }
    }
}

TEST (LibraryCache, AListingKeptIsNotReadAgainUntilItsFolderChanges)
{
    CachedLibrary library;
    auto& cache = LibraryCache::shared();
    const auto expected = library.listing();

    // Read so soon after the last change that the folders' times could not show the next: read
    // again until they have settled.
    auto reads = cache.readsFromDisk();
    library.listing();
    EXPECT_GT (cache.readsFromDisk(), reads);

    CachedLibrary::settle();
    library.listing();
    reads = cache.readsFromDisk();
    EXPECT_EQ (library.listing(), expected);
    EXPECT_EQ (writeDefaultTags (library.folders), 0);
    EXPECT_EQ (cache.readsFromDisk(), reads);

    // A preset added reads its own pack again and the tags folder its default tag went to
    // (again and again until their times have settled), nothing else.
    library.file ("presets/Keys/Clav.kivo");
    EXPECT_EQ (writeDefaultTags (library.folders), 1);
    CachedLibrary::settle();
    reads = cache.readsFromDisk();
    library.listing();
    EXPECT_EQ (cache.readsFromDisk(), reads + 2);
    library.listing();
    EXPECT_EQ (cache.readsFromDisk(), reads + 2);

    // A folder that is gone lists nothing, and one made again in its place lists what it holds.
    library.at ("presets/Keys").deleteRecursively();
    EXPECT_TRUE (PresetListing::listFolder (library.at ("presets/Keys"), juce::File::findFiles, "*")
                     .isEmpty());
    library.file ("presets/Keys/New.kivo");
    EXPECT_EQ (library.relative (PresetListing::listFolder (library.at ("presets/Keys"),
                                                            juce::File::findFiles, "*")),
               CachedLibrary::Names { "presets/Keys/New.kivo" });
}

TEST (LibraryCache, ImportedPacksAreListedAheadOnTheImportThread)
{
    CachedLibrary library;
    auto& cache = LibraryCache::shared();
    const auto archive = test::writeManyPresetsArchive (library.at ("downloads/Many.zkivo"), 300);

    const auto imported = importPackArchive (library.folders, archive).pack;
    std::thread importThread (
        [&]
        {
            cache.listAhead (library.folders.presets);
            cache.listAhead (imported);
            cache.listTagsAhead (library.folders.tags());
        });
    importThread.join();

    // What the browser lists next is there without reading the disk.
    const auto reads = cache.readsFromDisk();
    PresetListing::Query red { {}, true, "g" };
    EXPECT_EQ (PresetListing::buildPresetList ({ imported }, red, library.folders).size(), 301);
    EXPECT_EQ (PresetListing::buildPackList (library.folders).size(), 3);
    EXPECT_EQ (cache.readsFromDisk(), reads);
}

} // namespace zr5
