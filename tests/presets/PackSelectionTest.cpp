#include "presets/PackSelection.h"

#include "presets/PresetListing.h"

#include "LibraryFixture.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
struct PackSelectionTest
    : ::testing::Test
    , LibraryFixture
{
    PackSelectionTest()
    {
        for (const auto* pack : { "B", "D", "d" })
            folder (juce::String ("presets/") + pack);
    }

    juce::Array<juce::File> packList() const { return PresetListing::buildPackList (folders); }
};
} // namespace

TEST_F (PackSelectionTest, SelectionFollowsThePackWhenOtherFoldersComeAndGo)
{
    PackSelection selection;
    EXPECT_TRUE (selection.toggle (at ("presets/D")));
    EXPECT_EQ (relative (selection.selectedIn (packList())), Names ({ "presets/D" }));

    // A folder made before it and one removed outside the program move nothing.
    folder ("presets/A");
    at ("presets/B").deleteRecursively();
    EXPECT_EQ (relative (selection.selectedIn (packList())), Names ({ "presets/D" }));

    // The pack that differs only in letter case is another pack.
    EXPECT_FALSE (selection.isSelected (at ("presets/d")));

    EXPECT_FALSE (selection.toggle (at ("presets/D")));
    EXPECT_TRUE (selection.selectedIn (packList()).isEmpty());
}

TEST_F (PackSelectionTest, ListsSelectedPacksInPackListOrderAndOnlyThoseListed)
{
    PackSelection selection;
    selection.setSelectedPacks ({ at ("presets/d"), at ("presets/Gone"), at ("presets/B"), {} });
    EXPECT_EQ (relative (selection.selectedIn (packList())), Names ({ "presets/B", "presets/d" }));

    // A pack that comes back is selected again; selecting everything adds the rest.
    folder ("presets/Gone");
    EXPECT_EQ (relative (selection.selectedIn (packList())),
               Names ({ "presets/B", "presets/d", "presets/Gone" }));
    selection.selectAll (packList());
    EXPECT_EQ (selection.selectedIn (packList()), packList());

    selection.setSelected (at ("presets/B"), false);
    selection.setSelected (at ("presets/B"), false);
    EXPECT_FALSE (selection.isSelected (at ("presets/B")));
    EXPECT_EQ (selection.selectedIn (packList()).size(), packList().size() - 1);
}

} // namespace zr5
