#include "LibraryTree.h"

#include "presets/DefaultTags.h"

namespace zr5
{

using DefaultTags = LibraryTree;

TEST_F (DefaultTags, EveryPresetAnywhereGetsGreyOnceAndKeepsItsTag)
{
    const auto pad = preset ("03 PADS", "Pad.kivo");
    const auto tagged = preset ("03 PADS", "Tagged.kivo");
    const auto deep = preset ("User/Sub", "Deep.kivo");
    const auto hidden = preset (".hidden", "Secret.kivo");
    preset ("03 PADS", "Upper.KIVO");
    preset ("03 PADS", "notes.txt");
    write ("KIVO Audio/settings/ZR-5/custom_tags/03 PADS Tagged.kivo", "r");

    // A link back to the presets folder: the walk must not go round it.
    ASSERT_TRUE (folders.presets.createSymbolicLink (pack ("User").getChildFile ("loop"), true));

    EXPECT_EQ (writeDefaultTags (folders), 3);

    EXPECT_EQ (tagFileFor (folders, pad).getFileName(), "03 PADS Pad.kivo");
    for (const auto& file : { pad, deep, hidden })
        EXPECT_EQ (tagFileFor (folders, file).loadFileAsString(), "g") << file.getFileName();
    EXPECT_EQ (tagFileFor (folders, tagged).loadFileAsString(), "r");
    EXPECT_EQ (folders.customTags().getNumberOfChildFiles (juce::File::findFiles), 4);

    EXPECT_EQ (writeDefaultTags (folders), 0);
}

TEST_F (DefaultTags, SinglePresetsAreTaggedOnlyWhenUntagged)
{
    const auto pad = preset ("03 PADS", "Pad.kivo");
    EXPECT_TRUE (writeDefaultTagIfMissing (folders, pad));
    EXPECT_EQ (tagFileFor (folders, pad).loadFileAsString(), "g");

    tagFileFor (folders, pad).replaceWithText ("y", false, false, nullptr);
    EXPECT_TRUE (writeDefaultTagIfMissing (folders, pad));
    EXPECT_EQ (tagFileFor (folders, pad).loadFileAsString(), "y");

    const auto init = write ("KIVO Audio/settings/ZR-5/00 INIT.kivo", "init");
    EXPECT_EQ (tagFileFor (folders, init).getFileName(), "ZR-5 00 INIT.kivo");
}

} // namespace zr5
