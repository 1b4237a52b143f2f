/*
 * Checks saving and deleting presets against a library tree built on disk for the test.
 * presetSaveTarget judges a pack and a typed name without writing, savePresetInto writes or
 * returns an empty file, and deletePresetFile reports whether it removed something. Refusals are
 * proved by comparing a snapshot of the tree from before the calls with one from after, so
 * whatever a test needs on disk must be made before the first snapshot.
 */
#include "LibraryTree.h"

#include "presets/ColourTags.h"
#include "presets/PresetFileOperations.h"
#include "presets/PresetWriter.h"

namespace zr5
{

namespace
{
// The chaos amount is the one thing that varies, so the text of a saved file tells which of two
// saves wrote it.
PresetSound soundWithChaos (float chaos)
{
    PresetSound sound;
    sound.parameters = { { "Filter Freq", 0.5f } };
    sound.extras.chaosAmount = chaos;
    return sound;
}

using PresetSaving = LibraryTree;
using PresetDeleting = LibraryTree;
using Status = PresetSaveTarget::Status;
} // namespace

TEST_F (PresetSaving, ChecksTheTargetAfreshAndReportsAnExistingPreset)
{
    // The folders made here exist on disk, so ".hidden", "Leads/sub" and "outside" are refused for
    // their name or place and not because they are missing.
    const auto lead = preset ("Leads", "Lead.kivo");
    preset ("Leads", "RandB.kivo");
    const auto leads = lead.getParentDirectory();
    pack (".hidden");
    pack ("Leads/sub");
    file ("outside/x", "x");

    struct Case
    {
        juce::File pack;
        const char* name;
        Status status;
        const char* file;
    };

    // Names are cleaned before the lookup: "R&B" becomes "RandB" and meets the existing file,
    // while "Bright & Co" becomes "Bright and Co", which is free. The name of 34 characters is
    // refused for its length. A pack has to be an existing, visible folder directly inside the
    // presets folder, so the presets folder itself does not count.
    const Case cases[] = {
        { leads, "Bright", Status::ready, "Bright.kivo" },
        { leads, "Lead", Status::exists, "Lead.kivo" },
        { leads, "R&B", Status::exists, "RandB.kivo" }, // the writer's cleaned name
        { leads, "lead", Status::exists, "Lead.kivo" }, // the listed preset, whatever its case
        { leads, "Bright & Co", Status::ready, "Bright and Co.kivo" },
        { leads, "$$", Status::invalidName, nullptr }, // nothing left once cleaned
        { leads, "", Status::invalidName, nullptr },
        { leads, "..", Status::invalidName, nullptr },
        { leads, "../Lead", Status::invalidName, nullptr },
        { leads, ".x", Status::invalidName, nullptr },
        { leads, "a/b", Status::invalidName, nullptr },
        { leads, "\"\"", Status::invalidName, nullptr },
        { leads, "x234567890123456789012345678901234", Status::invalidName, nullptr },
        { folders.presets, "Bright", Status::invalidPack, nullptr },
        { folders.settings, "Bright", Status::invalidPack, nullptr },
        { leads.getChildFile ("sub"), "Bright", Status::invalidPack, nullptr },
        { folders.presets.getChildFile (".hidden"), "Bright", Status::invalidPack, nullptr },
        { folders.presets.getChildFile ("Gone"), "Bright", Status::invalidPack, nullptr },
        { root.getChildFile ("outside"), "Bright", Status::invalidPack, nullptr },
        { juce::File(), "Bright", Status::invalidPack, nullptr },
    };

    for (const auto& c : cases)
    {
        const auto target = presetSaveTarget (folders, c.pack, c.name);
        EXPECT_EQ (target.status, c.status) << c.name;
        // A refused target carries an empty file, so no path is left that a caller could write to
        // by mistake.
        EXPECT_EQ (target.file, c.file == nullptr ? juce::File() : leads.getChildFile (c.file))
            << c.name;
    }
}

TEST_F (PresetSaving, ReplacesOnlyWhenToldAndTagsOnlyNewPresets)
{
    const auto leads = pack ("Leads");
    const auto fresh = savePresetInto (folders, leads, "Bright", soundWithChaos (0.25f), false);
    ASSERT_EQ (fresh, leads.getChildFile ("Bright.kivo"));
    EXPECT_EQ (fresh.loadFileAsString(), createPresetText (soundWithChaos (0.25f)));
    EXPECT_EQ (ColourTags::tagFileFor (fresh, folders.tags()).loadFileAsString(), "g");

    // Changes the tag from the "g" of a new preset, so that a replacing save that tagged again
    // would show.
    ColourTags::tagFileFor (fresh, folders.tags()).replaceWithText ("r", false, false, nullptr);

    // Without permission to replace, the save returns an empty file and the old text, with 0.25,
    // has to survive.
    EXPECT_EQ (savePresetInto (folders, leads, "Bright", soundWithChaos (0.75f), false),
               juce::File());
    EXPECT_EQ (fresh.loadFileAsString(), createPresetText (soundWithChaos (0.25f)));

    EXPECT_EQ (savePresetInto (folders, leads, "Bright", soundWithChaos (0.75f), true), fresh);
    EXPECT_EQ (fresh.loadFileAsString(), createPresetText (soundWithChaos (0.75f)));
    EXPECT_EQ (ColourTags::tagFileFor (fresh, folders.tags()).loadFileAsString(), "r");
    // Replacing must leave a single file in the pack, with no temporary or backup copy beside it.
    EXPECT_EQ (leads.getNumberOfChildFiles (juce::File::findFiles), 1);

    // The saves below pass true, which permits replacing a preset but must not widen the accepted
    // names or packs.
    const auto before = snapshot();
    for (auto* bad : { "..", "../../x", ".hidden" })
        EXPECT_EQ (savePresetInto (folders, leads, bad, soundWithChaos (0.5f), true), juce::File());
    EXPECT_EQ (savePresetInto (folders, folders.settings, "x", soundWithChaos (0.5f), true),
               juce::File());
    EXPECT_EQ (snapshot(), before);
}

TEST_F (PresetDeleting, RemovesOnlyPresetFilesDirectlyInsideAPack)
{
    const auto pad = preset ("Pads", "Pad.kivo");
    // Written before the deletion so that the last check can show that deleting a preset leaves
    // its tag file in place.
    ColourTags::writeDefaultTag (pad, folders.tags());

    // Building this list also creates most of its entries. They cover the wrong folder, the wrong
    // depth, the wrong extension ("KIVO" in capitals included), a folder named like a preset, a
    // path that climbs out of the library and a missing file.
    const juce::File refused[] = {
        file ("KIVO Audio/settings/ZR-5/00 INIT.kivo", "init"),
        file ("KIVO Audio/settings/ZR-5/midiConfig.kivo", "map"),
        file ("KIVO Audio/presets/ZR-5/Loose.kivo", "loose"),
        preset ("Pads/sub", "Deep.kivo"),
        preset ("Pads", "Upper.KIVO"),
        preset ("Pads", "notes.txt"),
        preset (".hidden", "Secret.kivo"),
        file ("outside/Other.kivo", "other"),
        folders.presets.getChildFile ("Pads/../../../../outside/Other.kivo"),
        pack ("Pads/Folder.kivo"),
        folders.presets.getChildFile ("Pads/Missing.kivo"),
        juce::File(),
    };

    const auto link = folders.presets.getChildFile ("Pads/Link.kivo");
    // The link has a valid name and place, so being a link is all that sets it apart. Its target
    // was created by the list above, which therefore has to come first.
    ASSERT_TRUE (root.getChildFile ("outside/Other.kivo").createSymbolicLink (link, true));

    const auto before = snapshot();
    for (const auto& file : refused)
        EXPECT_FALSE (deletePresetFile (folders, file)) << file.getFullPathName();
    EXPECT_FALSE (deletePresetFile (folders, link));
    EXPECT_EQ (snapshot(), before);

    // A plain preset goes through, so the refusals above do not come from a function that refuses
    // everything.
    EXPECT_TRUE (deletePresetFile (folders, pad));
    EXPECT_FALSE (pad.exists());
    EXPECT_TRUE (ColourTags::tagFileFor (pad, folders.tags()).existsAsFile());
}

} // namespace zr5
