/*
 * Pins down the shared tables and paths that other code indexes or looks up by name. The sine
 * table is checked for exact peaks and symmetry, and the parameter ids for their order and
 * uniqueness. The folder functions are checked against the machine data folder and against
 * libraryFolders, which has to give the same locations.
 */
#include "processor/SharedConstants.h"

#include "engine/AppDataFolder.h"
#include "processor/PresetLoading.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zr5
{

TEST (SineTable, HoldsOneCycleWithExactSymmetry)
{
    ASSERT_EQ (sineTable.size(), 2300u);
    EXPECT_EQ (sineTable[0], 0.0f);
    // A quarter of 2300 is 575, so both peaks fall exactly on an entry.
    EXPECT_EQ (sineTable[575], 1.0f);
    EXPECT_EQ (sineTable[1725], -1.0f);
    EXPECT_NEAR (sineTable[1150], 0.0f, 1.0e-15f);

    // Starts at 1 because entry 0 would pair with index 2300, past the end. Entry 1150 pairs with
    // itself, which holds only for zero.
    for (int k = 1; k < 2300; ++k)
        ASSERT_EQ (sineTable[(size_t) k], -sineTable[(size_t) (2300 - k)]) << "k = " << k;

    for (int k : { 1, 100, 333, 800, 1999 })
        EXPECT_NEAR (sineTable[(size_t) k],
                     std::sin (2.0 * juce::MathConstants<double>::pi * k / 2300.0), 1.0e-7);
}

TEST (ParameterIds, FixedOrderAndUnique)
{
    ASSERT_EQ (parameterIds.size(), 45u);
    EXPECT_STREQ (parameterIds[0], "FILTERFREQ");
    EXPECT_STREQ (parameterIds[23], "MONOPOLYSLIDER");
    EXPECT_STREQ (parameterIds[35], "CHORUS");
    EXPECT_STREQ (parameterIds[44], "ATTACKS");

    // Holds std::string so that duplicates are found by text, not by pointer.
    std::set<std::string> unique (parameterIds.begin(), parameterIds.end());
    EXPECT_EQ (unique.size(), 45u);

    EXPECT_EQ (parameterIndexOf ("VOLUME"), 22);
    // Lookup is case-sensitive, and -1 means not found.
    EXPECT_EQ (parameterIndexOf ("volume"), -1);
    EXPECT_EQ (parameterIndexOf ("NOPE"), -1);
}

TEST (Folders, FollowTheMachineDataFolder)
{
    const auto base = machineDataFolder();
    EXPECT_EQ (presetsFolder(),
               base.getChildFile ("KIVO Audio").getChildFile ("presets").getChildFile ("ZR-5"));
    EXPECT_EQ (settingsFolder(),
               base.getChildFile ("KIVO Audio").getChildFile ("settings").getChildFile ("ZR-5"));
    EXPECT_EQ (initPresetFile(), settingsFolder().getChildFile ("00 INIT.kivo"));
    EXPECT_EQ (customTagsFolder().getParentDirectory(), settingsFolder());
    EXPECT_FALSE (presetsFolder().getFullPathName().endsWithChar ('/'));

    // Tests never touch the user's real configuration folder.
    EXPECT_TRUE (base.getFullPathName().contains ("test-home"));

    const auto packs = factoryPresetFolders();
    ASSERT_EQ (packs.size(), 12);
    // The order matters too: index 0 is pack "01" and index 7 pack "08".
    EXPECT_EQ (packs[0].getFileName(), "01 BRASS + STRINGS");
    EXPECT_EQ (packs[7].getFileName(), "08 SFX + PERC");
    for (auto& pack : packs)
        EXPECT_EQ (pack.getParentDirectory(), presetsFolder());

    // The browser's listing sees the same folders.
    const auto library = libraryFolders();
    EXPECT_EQ (library.presets, presetsFolder());
    EXPECT_EQ (library.initPreset(), initPresetFile());
    EXPECT_EQ (library.tags(), customTagsFolder());
    EXPECT_EQ (library.customImages(), customImagesFolder());
    EXPECT_EQ (library.thumbnails(), thumbnailsFolder());
    EXPECT_EQ (library.genericImages(), genericImagesFolder());
    // Compares the whole list, order included.
    EXPECT_EQ (library.factoryPacks, packs);
}

} // namespace zr5
