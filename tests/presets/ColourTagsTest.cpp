#include "presets/ColourTags.h"
#include "presets/DefaultTags.h"
#include "presets/PackArchive.h"
#include "presets/PackFilter.h"
#include "presets/PackOperations.h"
#include "presets/PresetFileOperations.h"
#include "presets/PresetListing.h"

#include "LibraryFixture.h"
#include "tests/support/ManyPresetsArchive.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
struct ColourTagsTest
    : ::testing::Test
    , LibraryFixture
{
    juce::File tags = folders.tags();
};
} // namespace

TEST_F (ColourTagsTest, KeysAreThePackFolderNameABlankAndTheFileName)
{
    struct Case
    {
        const char* preset;
        const char* tagFile;
    };
    for (const auto& c : { Case { "presets/02 BASS/Sub One.kivo", "02 BASS Sub One.kivo" },
                           Case { "presets/Pads/Sub One.kivo", "Pads Sub One.kivo" },
                           Case { "presets/My.Pack/a b.kivo", "My.Pack a b.kivo" },
                           Case { "settings/00 INIT.kivo", "settings 00 INIT.kivo" },
                           Case { "presets/~Lofi/a.kivo", "~Lofi a.kivo" } })
    {
        const auto tagFile = ColourTags::tagFileFor (at (c.preset), tags);
        EXPECT_EQ (tagFile.getFileName(), juce::String (c.tagFile)) << c.preset;
        EXPECT_EQ (tagFile.getParentDirectory(), tags) << c.preset;
    }
}

TEST_F (ColourTagsTest, PresetsWhosePackAndFileNamesJoinAlikeKeepTagsOfTheirOwn)
{
    // Tagged before the two could be told apart: the joined name belongs to the preset of the
    // shorter pack name, and keeps its tag.
    const auto lead = file ("presets/Lead/Pad Soft.kivo");
    ASSERT_TRUE (ColourTags::writeTag (lead, "r", tags));
    EXPECT_EQ (ColourTags::tagFileFor (lead, tags).getFileName(), "Lead Pad Soft.kivo");

    // The other has a name of its own once it is there, and the two never share a tag.
    const auto leadPad = file ("presets/Lead Pad/Soft.kivo");
    EXPECT_EQ (ColourTags::tagFileFor (leadPad, tags).getFileName(), "Lead Pad Soft.kivo~8");
    EXPECT_EQ (ColourTags::readTag (leadPad, tags), "");
    EXPECT_TRUE (ColourTags::writeDefaultTag (leadPad, tags));
    ASSERT_TRUE (ColourTags::writeTag (leadPad, "y", tags));
    EXPECT_EQ (ColourTags::readTag (lead, tags), "r");
    EXPECT_EQ (ColourTags::readTag (leadPad, tags), "y");

    // Three packs joining alike: every one apart; a pack name's every space counts.
    const auto third = file ("presets/Lead Pad Soft/x.kivo");
    const auto fourth = file ("presets/Lead Pad/Soft x.kivo");
    const auto fifth = file ("presets/Lead/Pad Soft x.kivo");
    juce::StringArray names;
    for (const auto& preset : { third, fourth, fifth })
        names.addIfNotAlreadyThere (ColourTags::tagFileFor (preset, tags).getFileName());
    EXPECT_EQ (names.size(), 3);

    // Where the shorter pack has no such preset, the joined name is this preset's, as written
    // before (the factory packs' tags among them).
    EXPECT_EQ (ColourTags::tagFileFor (at ("presets/02 BASS/Sub One.kivo"), tags).getFileName(),
               "02 BASS Sub One.kivo");
}

TEST_F (ColourTagsTest, ATagKeepsToItsPresetWhenAnotherJoiningAlikeComesAndGoes)
{
    // "Lead Pad" / "Soft.kivo" tagged while it was the only one of its joined name: the preset
    // of the shorter pack name that comes in later, by any way a preset is made, takes none of
    // its tag, and the tag stays once that preset has gone.
    PresetSound sound;
    sound.parameters.push_back ({ "Volume", 0.5f });
    const std::pair<const char*, std::function<void()>> ways[] = {
        { "import",
          [&]
          {
              const auto text = test::presetText ("lead");
              const auto archive = test::writeManyPresetsArchive (
                  at ("downloads/Lead.zkivo"), 0,
                  { { "Pad Soft.kivo", { text.toRawUTF8(), text.getNumBytesAsUTF8() } } });
              importPackArchive (folders, archive);
          } },
        { "save",
          [&]
          {
              at ("presets/Lead").createDirectory();
              savePresetInto (folders, at ("presets/Lead"), "Pad Soft", sound, false);
          } },
        { "pack rename",
          [&]
          {
              file ("presets/Other/Pad Soft.kivo");
              renamePack (folders, at ("presets/Other"), "Lead");
          } },
    };

    for (const auto& [way, bringShorter] : ways)
    {
        tags.deleteRecursively();
        at ("presets/Lead").deleteRecursively();
        const auto leadPad = file ("presets/Lead Pad/Soft.kivo");
        ASSERT_TRUE (ColourTags::writeTag (leadPad, "y", tags));

        bringShorter();
        const auto lead = at ("presets/Lead/Pad Soft.kivo");
        ASSERT_TRUE (lead.existsAsFile()) << way;
        EXPECT_EQ (ColourTags::readTag (leadPad, tags), "y") << way;
        EXPECT_NE (ColourTags::readTag (lead, tags), "y") << way;
        ASSERT_TRUE (ColourTags::writeTag (lead, "r", tags)) << way;
        EXPECT_EQ (ColourTags::readTag (leadPad, tags), "y") << way;

        ASSERT_TRUE (lead.deleteFile());
        EXPECT_EQ (ColourTags::readTag (leadPad, tags), "y") << way;
    }
}

TEST_F (ColourTagsTest, ANamerGivesEveryPresetsTagNameWithoutAskingTheDiskPerPreset)
{
    // Every kind of name: plain, joining alike in either order (tagged before or not), a name of
    // its own already written, one too long for the plain form, the INIT preset's.
    const auto longPack = juce::String::repeatedString ("p", 200);
    juce::Array<juce::File> presets;
    for (const auto* path : { "presets/02 BASS/Sub One.kivo", "presets/Lead/Pad Soft.kivo",
                              "presets/Lead Pad/Soft.kivo", "presets/Lead Pad Soft/x.kivo",
                              "presets/Lead Pad/Soft x.kivo", "presets/Lead/Pad Soft x.kivo",
                              "presets/Solo/Keys.kivo", "settings/00 INIT.kivo" })
        presets.add (file (path));
    presets.add (
        file ("presets/" + longPack + "/" + juce::String::repeatedString ("n", 100) + ".kivo"));
    ASSERT_TRUE (ColourTags::writeTag (presets[1], "r", tags));
    ASSERT_TRUE (ColourTags::writeTag (presets[2], "y", tags));
    // A name of its own that stays after the other has gone.
    const auto solo = file ("presets/Solo Keys/x.kivo");
    file ("presets/Solo/Keys x.kivo");
    ASSERT_TRUE (ColourTags::writeTag (solo, "o", tags));
    at ("presets/Solo/Keys x.kivo").deleteFile();
    presets.add (solo);

    ColourTags::TagNamer namer (LibraryCache::shared().tagsIn (tags));
    for (const auto& preset : presets)
    {
        const auto expected = ColourTags::tagFileFor (preset, tags);
        const auto tag = ColourTags::readTag (preset, tags);
        const auto checks = ColourTags::fileChecks();
        EXPECT_EQ (namer.nameFor (preset), expected.getFileName()) << preset.getFullPathName();
        EXPECT_EQ (namer.tagOf (preset), tag) << preset.getFullPathName();
        EXPECT_EQ (ColourTags::fileChecks(), checks);
    }

    // A colour filter, the pack filter and the default tags over a library of 2,000 presets
    // ask the disk about no preset: one look at each folder's listing.
    for (int pack = 0; pack < 40; ++pack)
        for (int i = 0; i < 50; ++i)
            file ("presets/Pack " + juce::String (pack) + "/Sound " + juce::String (i) + ".kivo");
    writeDefaultTags (folders);
    const auto checks = ColourTags::fileChecks();
    const auto packs = PresetListing::buildPackList (folders);
    const PresetListing::Query grey { {}, true, "g" };
    // A row for each of the 47 packs, the 2,000 and the six others the default tags made grey;
    // every pack holds a grey one but "Solo Keys".
    EXPECT_EQ (PresetListing::buildPresetList (packs, grey, folders).size(), 47 + 2000 + 6);
    EXPECT_EQ (PackFilter().colourFilter (folders, "g").size(), packs.size() - 1);
    EXPECT_EQ (writeDefaultTags (folders), 0);
    EXPECT_EQ (ColourTags::fileChecks(), checks);
}

TEST_F (ColourTagsTest, ReadsTheWholeContentAsTheTag)
{
    const auto preset = file ("presets/02 BASS/Sub.kivo");
    const auto tagFile = ColourTags::tagFileFor (preset, tags);

    struct Case
    {
        const char* content;
        const char* tag;
        juce::uint32 colour;
    };
    for (const auto& c : { Case { "y", "y", 0xffdfe648 }, Case { "o", "o", 0xfff2822e },
                           Case { "r", "r", 0xffeb3535 }, Case { "g", "g", 0xff404040 },
                           Case { "w", "w", 0xff404040 }, Case { "y\n", "y\n", 0xff404040 },
                           Case { "Y", "Y", 0xff404040 }, Case { "", "", 0xff404040 },
                           Case { "a long text that is no tag", "", 0xff404040 } })
    {
        file (tagFile.getRelativePathFrom (root), c.content);
        EXPECT_EQ (ColourTags::readTag (preset, tags), c.tag) << c.content;
        EXPECT_EQ (ColourTags::buttonColourOf (preset, tags), c.colour) << c.content;
    }

    tagFile.deleteFile();
    EXPECT_EQ (ColourTags::readTag (preset, tags), "");
    EXPECT_EQ (ColourTags::buttonColourOf (preset, tags), ColourTags::untaggedColour);

    // A missing preset or a folder has no tag, whatever the tags folder holds.
    file ("settings/custom_tags/02 BASS Gone.kivo", "r");
    EXPECT_EQ (ColourTags::readTag (at ("presets/02 BASS/Gone.kivo"), tags), "");
    file ("settings/custom_tags/presets 02 BASS", "r");
    EXPECT_EQ (ColourTags::readTag (at ("presets/02 BASS"), tags), "");
}

TEST_F (ColourTagsTest, WritingCreatesTheFolderAndReplacesTheLetter)
{
    const auto preset = file ("presets/02 BASS/Sub.kivo", "<ZRSY01/>");
    ASSERT_FALSE (tags.exists());

    EXPECT_TRUE (ColourTags::writeTag (preset, "y", tags));
    EXPECT_EQ (ColourTags::tagFileFor (preset, tags).loadFileAsString(), "y");
    EXPECT_EQ (ColourTags::tagFileFor (preset, tags).getSize(), 1);

    EXPECT_TRUE (ColourTags::writeTag (preset, "r", tags));
    EXPECT_EQ (ColourTags::readTag (preset, tags), "r");
    EXPECT_EQ (preset.loadFileAsString(), "<ZRSY01/>");

    // The same file name in another pack is tagged separately.
    const auto twin = file ("presets/Other/Sub.kivo");
    EXPECT_EQ (ColourTags::readTag (twin, tags), "");
    EXPECT_TRUE (ColourTags::writeTag (twin, "o", tags));
    EXPECT_EQ (ColourTags::readTag (preset, tags), "r");
    EXPECT_EQ (ColourTags::readTag (twin, tags), "o");

    // Nothing is written for a missing preset, a folder or an empty path.
    EXPECT_FALSE (ColourTags::writeTag (at ("presets/02 BASS/Gone.kivo"), "y", tags));
    EXPECT_FALSE (ColourTags::writeTag (at ("presets/02 BASS"), "y", tags));
    EXPECT_FALSE (ColourTags::writeTag ({}, "y", tags));
    EXPECT_EQ (tags.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);

    // A folder in the way of the tag file is left alone.
    const auto blocked = file ("presets/02 BASS/Blocked.kivo");
    folder (ColourTags::tagFileFor (blocked, tags).getRelativePathFrom (root));
    EXPECT_FALSE (ColourTags::writeTag (blocked, "y", tags));
    EXPECT_EQ (ColourTags::readTag (blocked, tags), "");
}

TEST_F (ColourTagsTest, TheDefaultTagNeverReplacesAChosenOne)
{
    const auto tagged = file ("presets/A/Tagged.kivo");
    const auto fresh = file ("presets/A/Fresh.kivo");
    ColourTags::writeTag (tagged, "r", tags);

    EXPECT_FALSE (ColourTags::writeDefaultTag (tagged, tags));
    EXPECT_TRUE (ColourTags::writeDefaultTag (fresh, tags));
    EXPECT_FALSE (ColourTags::writeDefaultTag (fresh, tags));
    EXPECT_FALSE (ColourTags::writeDefaultTag (at ("presets/A/Gone.kivo"), tags));

    EXPECT_EQ (ColourTags::readTag (tagged, tags), "r");
    EXPECT_EQ (ColourTags::readTag (fresh, tags), "g");
}

TEST_F (ColourTagsTest, EveryPresetThatCanBeSavedCanBeTagged)
{
    // Names as long as a user can type them, in characters of four bytes each, and names whose
    // plain tag-file name just fits the file system's 255 bytes.
    const auto keys = juce::String::repeatedString (juce::String::charToString (0x1f3b9), 33);
    const auto fits = juce::String::repeatedString ("p", 116);
    struct Case
    {
        juce::String pack, preset;
        bool plainName;
    };
    const Case cases[] = {
        { keys, keys + ".kivo", false },
        { keys, keys.dropLastCharacters (1) + "x.kivo", false }, // begins like the one above
        { fits, juce::String::repeatedString ("q", 133) + ".kivo", true }, // 255 bytes
        { fits, juce::String::repeatedString ("q", 134) + ".kivo", false },
    };

    juce::Array<juce::File> tagFiles;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset.length());
        const auto preset = file ("presets/" + c.pack + "/" + c.preset, "<ZRSY01/>");
        ASSERT_TRUE (preset.existsAsFile());

        const auto tagFile = ColourTags::tagFileFor (preset, tags);
        EXPECT_EQ (tagFile.getParentDirectory(), tags);
        EXPECT_LE (tagFile.getFileName().getNumBytesAsUTF8(), 255u);
        EXPECT_EQ (tagFile.getFileName() == c.pack + " " + c.preset, c.plainName);
        EXPECT_FALSE (tagFiles.contains (tagFile));
        tagFiles.add (tagFile);

        EXPECT_TRUE (ColourTags::writeDefaultTag (preset, tags));
        EXPECT_EQ (ColourTags::readTag (preset, tags), "g");
        EXPECT_TRUE (ColourTags::writeTag (preset, "r", tags));
        EXPECT_EQ (ColourTags::buttonColourOf (preset, tags), 0xffeb3535);

        PresetListing::Query red;
        red.colourFilterOn = true;
        red.filterLetter = "r";
        EXPECT_TRUE (PresetListing::buildPresetList ({ preset.getParentDirectory() }, red, folders)
                         .contains (preset));
    }

    // A tag file already on disk under its plain name goes on working.
    const auto old =
        file ("presets/" + fits + "/" + juce::String::repeatedString ("o", 133) + ".kivo");
    {
        // Written as a plain file: the framework's replace-with-text cannot at this length.
        juce::FileOutputStream out (tags.getChildFile (fits + " " + old.getFileName()));
        out.writeText ("y", false, false, nullptr);
    }
    EXPECT_EQ (ColourTags::readTag (old, tags), "y");
}

} // namespace zr5
