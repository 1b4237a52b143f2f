/*
 * Checks how the preset browser moves through a list of rows in which folders and presets are
 * mixed: stepping, scrolling, random choice and what to show after a deletion. The functions take
 * the rows as plain arrays and answer with an index or a file, where -1 or an empty file means
 * there is nothing to go to. Stepping uses indexes into the list without folders, while the random
 * choice returns indexes into the full rows.
 */
#include "LibraryTree.h"

#include "presets/PresetNavigation.h"

namespace zr5
{

namespace
{
struct PresetNavigation : LibraryTree
{
    PresetNavigation()
    {
        init = file ("KIVO Audio/settings/ZR-5/00 INIT.kivo", "init");
        a1 = preset ("A", "a1.kivo");
        a2 = preset ("A", "a2.KIVO");
        b1 = preset ("C", "c1.kivo");
        // Presets stand at rows 0, 2, 3 and 6. Pack "B" has no presets here, so two folder rows
        // follow each other.
        rows = { init, pack ("A"), a1, a2, pack ("B"), pack ("C"), b1 };
    }

    juce::File init, a1, a2, b1;
    juce::Array<juce::File> rows;
};
} // namespace

TEST_F (PresetNavigation, StepsOverFolderRowsWrapsForwardAndStopsAtTheStart)
{
    const auto gone = folders.presets.getChildFile ("A/gone.kivo");
    auto withGone = rows;
    // Goes in after a2. The file does not exist but has the preset extension, so it stays in the
    // list, while notes.txt is dropped.
    withGone.insert (4, gone);
    withGone.add (folders.presets.getChildFile ("A/notes.txt"));

    const auto list = navigationList (withGone);
    ASSERT_EQ (list, (juce::Array<juce::File> { init, a1, a2, gone, b1 }));

    struct Case
    {
        juce::File current;
        int previous, next;
    };

    // Indexes count in the five presets: init 0, a1 1, a2 2, gone 3, b1 4. A preset outside the
    // list leads to 0 both ways, an empty file to -1.
    const Case cases[] = {
        { init, 0, 1 },
        { a1, 0, 2 },
        { gone, 2, 4 },
        { b1, 3, 0 },
        { folders.presets.getChildFile ("Unselected/x.kivo"), 0, 0 },
        // The current preset's path in other letter case still finds its place.
        { juce::File (a2.getFullPathName().toUpperCase()), 1, 3 },
        { juce::File (b1.getFullPathName().toLowerCase()), 3, 0 },
        { juce::File(), -1, -1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (previousPresetIndex (list, c.current), c.previous) << c.current.getFileName();
        EXPECT_EQ (nextPresetIndex (list, c.current), c.next) << c.current.getFileName();
    }

    EXPECT_EQ (nextPresetIndex ({}, a1), -1);
    EXPECT_EQ (previousPresetIndex ({}, a1), -1);

    // Scrolling moves seven rows and stops at the ends: 12 goes to 5, 3 to 0, and 2 goes to 9, or
    // to 4 when there are just five rows.
    EXPECT_EQ (previousScrollRow (3), 0);
    EXPECT_EQ (previousScrollRow (12), 5);
    EXPECT_EQ (nextScrollRow (2, 5), 4);
    EXPECT_EQ (nextScrollRow (2, 40), 9);
}

TEST_F (PresetNavigation, RandomDrawsEveryPresetRowAndNeverAFolder)
{
    // The seeds are fixed, so the 200 draws repeat exactly from run to run.
    for (const auto seed : { 1, 42, 12345 })
    {
        juce::Random random (seed);
        std::set<int> drawn;
        for (int i = 0; i < 200; ++i)
            drawn.insert (randomPresetRow (rows, random));

        EXPECT_EQ (drawn, (std::set<int> { 0, 2, 3, 6 })) << seed;
    }

    juce::Random a (7), b (7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (randomPresetRow (rows, a), randomPresetRow (rows, b));

    juce::Random random (3);
    EXPECT_EQ (randomPresetRow ({ pack ("A"), pack ("B") }, random), -1);
    EXPECT_EQ (randomPresetRow ({}, random), -1);
    EXPECT_EQ (randomPresetRow ({ init, pack ("A") }, random), 0);
}

TEST_F (PresetNavigation, AfterDeletingShowsTheNextPresetElseThePreviousOne)
{
    struct Case
    {
        juce::Array<juce::File> rows;
        juce::File deleted, shown;
    };

    // Deleting a2 skips two folder rows to reach b1. Deleting the last preset goes back to a2 and
    // does not wrap round to init. A deleted file outside the rows leads to the first preset.
    const Case cases[] = {
        { rows, a1, a2 },
        { rows, a2, b1 },
        { rows, b1, a2 },
        { rows, init, a1 },
        { rows, folders.presets.getChildFile ("Unselected/x.kivo"), init },
        { { pack ("A"), a1 }, a1, juce::File() },
        { {}, a1, juce::File() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (presetAfterDeleting (c.rows, c.deleted), c.shown) << c.deleted.getFileName();
}

} // namespace zr5
