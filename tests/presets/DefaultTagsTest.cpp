/*
 * Runs the default tagging over a small library on disk and reads the tag files back, then runs it
 * again. The presets include one in a nested folder, one in a hidden folder and one that already
 * has a tag.
 */
#include "LibraryTree.h"

#include "presets/ColourTags.h"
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
    file ("KIVO Audio/settings/ZR-5/custom_tags/03 PADS Tagged.kivo", "r");

    // A link back to the presets folder: the walk must not go round it.
    ASSERT_TRUE (folders.presets.createSymbolicLink (pack ("User").getChildFile ("loop"), true));

    // Pad, Deep and Secret count. Tagged already has its tag file, and Upper.KIVO and notes.txt
    // don't end in a lower-case ".kivo".
    EXPECT_EQ (writeDefaultTags (folders), 3);

    EXPECT_EQ (ColourTags::tagFileFor (pad, folders.tags()).getFileName(), "03 PADS Pad.kivo");
    for (const auto& file : { pad, deep, hidden })
        EXPECT_EQ (ColourTags::tagFileFor (file, folders.tags()).loadFileAsString(), "g")
            << file.getFileName();
    EXPECT_EQ (ColourTags::tagFileFor (tagged, folders.tags()).loadFileAsString(), "r");
    // Three new tags plus the "r" from before, so the two skipped files left none.
    EXPECT_EQ (folders.tags().getNumberOfChildFiles (juce::File::findFiles), 4);

    EXPECT_EQ (writeDefaultTags (folders), 0);
}

} // namespace zr5
