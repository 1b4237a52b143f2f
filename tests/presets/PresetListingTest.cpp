/*
 * Checks which packs and presets are listed, and in what order, against one small library of real
 * files. The fixture builds the tree and its colour tags, a test asks PresetListing for rows, and
 * the returned files are turned into relative paths and compared as a whole list, so a missing,
 * extra or misplaced row all fail. GoogleTest makes a new fixture for each test, which is why some
 * tests can delete parts of the tree without disturbing the others. The expected order depends on
 * the query: plain, search and colour filter place the INIT preset and the packs differently.
 */
#include "presets/PresetListing.h"

#include "presets/ColourTags.h"

#include "LibraryFixture.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
/** Factory packs present, missing and hidden; user packs, hidden and empty ones, names that differ
    only in letter case, files of other types; settings files beside the INIT preset.
*/
struct PresetListingTest
    : ::testing::Test
    , LibraryFixture
{
    PresetListingTest()
    {
        // "03 PADS" is named as a factory pack but gets no folder below, so it must drop out of
        // the pack list. ".04 HIDDEN" does get one and stays listed despite its leading dot,
        // unlike the user pack ".secret".
        folders.factoryPacks = { at ("presets/01 BRASS + STRINGS"), at ("presets/02 BASS"),
                                 at ("presets/03 PADS"), at ("presets/.04 HIDDEN") };

        file ("presets/01 BRASS + STRINGS/b.kivo");
        file ("presets/01 BRASS + STRINGS/A.kivo");
        file ("presets/01 BRASS + STRINGS/c.txt");
        file ("presets/01 BRASS + STRINGS/.hidden.kivo");
        // A folder whose name ends in the preset extension: no list may show it as a preset.
        folder ("presets/01 BRASS + STRINGS/Sub Folder.kivo");
        file ("presets/02 BASS/Sub One.kivo");
        // The upper-case extension still counts as a preset. Its lower-case "s" also tests the
        // order: by character codes "Sub One" would come first, ignoring case "soft PAD" does.
        file ("presets/02 BASS/soft PAD.KIVO");
        file ("presets/.04 HIDDEN/Ghost.kivo");
        file ("presets/zeta/Zed.kivo");
        file ("presets/Alpha/Warm pad.kivo");
        file ("presets/Alpha/Brass.kivo");
        folder ("presets/Empty");
        file ("presets/.secret/Hidden.kivo");
        // These two packs need a file system that tells letter case apart; elsewhere they would be
        // one folder and the expected lists would not match.
        file ("presets/pads/lower.kivo");
        file ("presets/Pads/Upper.kivo");
        file ("presets/Bass/Low.kivo");
        file ("presets/Bass 2/Lower.kivo");
        // A preset directly in the presets folder belongs to no pack, so none of the expected
        // lists contains it.
        file ("presets/stray.kivo");
        file ("settings/00 INIT.kivo");
        file ("settings/midiConfig.kivo");
        file ("settings/img.kivo", "0");
        file ("settings/migr.kivo", "0");
        file ("settings/pad settings.kivo");

        for (const auto* tagged :
             { "presets/01 BRASS + STRINGS/b.kivo", "presets/02 BASS/Sub One.kivo",
               "presets/Alpha/Warm pad.kivo", "presets/Bass/Low.kivo", "presets/Bass 2/Lower.kivo",
               "settings/00 INIT.kivo" })
            ColourTags::writeTag (at (tagged), "y", folders.tags());

        ColourTags::writeTag (at ("presets/Alpha/Brass.kivo"), "r", folders.tags());
        // Writes the tag file by hand so that it holds a line break after the letter; the null
        // line ending keeps the text as given. The filter for "y" compares the whole text, so this
        // preset must not pass it.
        ColourTags::tagFileFor (at ("presets/02 BASS/soft PAD.KIVO"), folders.tags())
            .replaceWithText ("y\n", false, false, nullptr);
    }

    // Turns bare pack names into files under "presets" and keeps their order, because the order in
    // which packs are passed is part of what the tests check.
    juce::Array<juce::File> packs (const juce::StringArray& names) const
    {
        juce::Array<juce::File> result;
        for (const auto& name : names)
            result.add (at ("presets/" + name));
        return result;
    }
};
} // namespace

TEST_F (PresetListingTest, PathOrderIgnoresCaseAndPutsPrefixesFirst)
{
    struct Case
    {
        const char* a;
        const char* b;
        int order;
    };
    // The fourth case holds because a space sorts before a slash, so "Bass 2" lands between "Bass"
    // and the files inside it. The last one shows that letters are compared as capitals: "_" (95)
    // comes after "Z" (90) but would come before "z" (122).
    for (const auto& c :
         { Case { "/x/Bass", "/x/bass", 0 }, Case { "/x/Alpha", "/x/zeta", -1 },
           Case { "/x/Bass", "/x/Bass 2", -1 }, Case { "/x/Bass 2", "/x/Bass/Low.kivo", -1 },
           Case { "/x/b.kivo", "/x/A.kivo", 1 }, Case { "/x/_a", "/x/Za", 1 } })
    {
        const auto order = PresetListing::comparePaths (juce::File (c.a), juce::File (c.b));
        // Reduces the result to -1, 0 or 1, since the sign is what matters and not the size of the
        // number.
        EXPECT_EQ ((order > 0) - (order < 0), c.order) << c.a << " / " << c.b;
    }
}

TEST_F (PresetListingTest, PacksListFactoryPacksFirstThenTheOthersInPathOrder)
{
    // Factory packs keep the order of the factoryPacks array; path order applies to the rest. An
    // empty pack is listed too.
    EXPECT_EQ (relative (PresetListing::buildPackList (folders)),
               Names ({ "presets/01 BRASS + STRINGS", "presets/02 BASS", "presets/.04 HIDDEN",
                        "presets/Alpha", "presets/Bass", "presets/Bass 2", "presets/Empty",
                        "presets/Pads", "presets/pads", "presets/zeta" }));

    // Without the presets folder even the configured factory packs vanish from the list.
    root.getChildFile ("presets").deleteRecursively();
    EXPECT_TRUE (PresetListing::buildPackList (folders).isEmpty());
}

TEST_F (PresetListingTest, PresetListsByPacksSearchAndColourFilter)
{
    struct Case
    {
        const char* name;
        juce::StringArray packs;
        // Filled in order with the search text, whether the colour filter is on, and the tag it
        // looks for.
        PresetListing::Query query;
        Names rows;
    };

    // A plain list and a search keep the packs in the order passed, while the colour filter sorts
    // them by path: "02 BASS", "Alpha", "01 BRASS + STRINGS" comes back as 01, 02, Alpha. INIT
    // leads a plain list, but comes last when a search or filter lets it through. Sorting all
    // filtered rows by path alone would put "Bass 2" between "Bass" and "Bass/Low.kivo", which the
    // "Bass" case rules out.
    const Case cases[] = {
        { "plain: INIT first, each pack's folder row then its presets",
          { "02 BASS", "01 BRASS + STRINGS", "Empty" },
          {},
          { "settings/00 INIT.kivo", "presets/02 BASS", "presets/02 BASS/soft PAD.KIVO",
            "presets/02 BASS/Sub One.kivo", "presets/01 BRASS + STRINGS",
            "presets/01 BRASS + STRINGS/A.kivo", "presets/01 BRASS + STRINGS/b.kivo",
            "presets/Empty" } },
        { "plain without packs", {}, {}, { "settings/00 INIT.kivo" } },
        { "letter case makes two packs",
          { "pads", "Pads" },
          {},
          { "settings/00 INIT.kivo", "presets/pads", "presets/pads/lower.kivo", "presets/Pads",
            "presets/Pads/Upper.kivo" } },
        { "search ignores case; packs without matches keep their row; only INIT from settings",
          { "Alpha", "02 BASS", "Empty" },
          { "PAD", false, {} },
          { "presets/Alpha", "presets/Alpha/Warm pad.kivo", "presets/02 BASS",
            "presets/02 BASS/soft PAD.KIVO", "presets/Empty" } },
        { "search finding INIT lists it last",
          { "Alpha" },
          { "init", false, {} },
          { "presets/Alpha", "settings/00 INIT.kivo" } },
        { "search never lists settings files",
          { "Alpha" },
          { "config", false, {} },
          { "presets/Alpha" } },
        { "colour filter keeps folder rows and exact tags; INIT goes last",
          { "02 BASS", "Alpha", "01 BRASS + STRINGS" },
          { {}, true, "y" },
          { "presets/01 BRASS + STRINGS", "presets/01 BRASS + STRINGS/b.kivo", "presets/02 BASS",
            "presets/02 BASS/Sub One.kivo", "presets/Alpha", "presets/Alpha/Warm pad.kivo",
            "settings/00 INIT.kivo" } },
        { "colour filter keeps each pack's presets under its own row",
          { "Bass", "Bass 2" },
          { {}, true, "y" },
          { "presets/Bass", "presets/Bass/Low.kivo", "presets/Bass 2", "presets/Bass 2/Lower.kivo",
            "settings/00 INIT.kivo" } },
        { "colour filter with a search",
          { "Alpha", "02 BASS" },
          { "pad", true, "y" },
          { "presets/02 BASS", "presets/Alpha", "presets/Alpha/Warm pad.kivo" } },
        { "untagged presets pass no filter, not even grey",
          { "zeta" },
          { {}, true, "g" },
          { "presets/zeta" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (relative (PresetListing::buildPresetList (packs (c.packs), c.query, folders)),
                   c.rows)
            << c.name;
}

TEST_F (PresetListingTest, AMissingInitPresetIsListedPlainButNotFiltered)
{
    at ("settings/00 INIT.kivo").deleteFile();

    EXPECT_EQ (relative (PresetListing::buildPresetList ({}, {}, folders)),
               Names ({ "settings/00 INIT.kivo" }));
    // INIT was tagged "y" by the fixture and its name matches "INIT", so it is the missing file
    // that keeps it out of both lists.
    EXPECT_TRUE (PresetListing::buildPresetList ({}, { {}, true, "y" }, folders).isEmpty());
    EXPECT_TRUE (PresetListing::buildPresetList ({}, { "INIT", false, {} }, folders).isEmpty());
}

TEST_F (PresetListingTest, OneFolderListsUnderTheSameSearchAndFilter)
{
    const auto pack = at ("presets/01 BRASS + STRINGS");
    // Listing one folder gives presets alone, with neither a row for the folder nor the INIT
    // preset.
    EXPECT_EQ (
        relative (PresetListing::listFolderPresets (pack, {}, folders)),
        Names ({ "presets/01 BRASS + STRINGS/A.kivo", "presets/01 BRASS + STRINGS/b.kivo" }));
    EXPECT_EQ (relative (PresetListing::listFolderPresets (pack, { {}, true, "y" }, folders)),
               Names ({ "presets/01 BRASS + STRINGS/b.kivo" }));
    // The search looks at the file name and not the path: "BRASS" in the folder name contains an
    // "a", yet b.kivo is not found.
    EXPECT_EQ (relative (PresetListing::listFolderPresets (pack, { "A", false, {} }, folders)),
               Names ({ "presets/01 BRASS + STRINGS/A.kivo" }));
    EXPECT_TRUE (PresetListing::listFolderPresets (at ("presets/Gone"), {}, folders).isEmpty());
}

} // namespace zr5
