/*
 * Tests how the remembered packs and preset paths are turned into text and back into files of the
 * current library. joinPackList writes the pack list and splitPackList reads it, dropping what
 * does not belong; storedPresetFile does the same for one preset. Paths inside the library are
 * taken as they are, and others are looked up again by their last names or refused. The fixture
 * gives each test its own empty library in the temporary folder.
 */
#include "presets/PresetLibrary.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
// The folders are derived from root, so root has to stay declared first: members are initialised
// in the order of their declaration. The destructor removes the whole tree.
struct Library : ::testing::Test
{
    Library()
    {
        presets.createDirectory();
        settings.createDirectory();
    }
    ~Library() override { root.deleteRecursively(); }

    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    juce::File root =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getNonexistentChildFile (
                "zr5-preset-library-"
                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                {});
    juce::File presets = root.getChildFile ("presets/ZR-5");
    juce::File settings = root.getChildFile ("settings/ZR-5");
};
} // namespace

TEST_F (Library, JoinsPacksWithTheSeparatorAndCutsLongPaths)
{
    const auto a = presets.getChildFile ("A"), b = presets.getChildFile ("B");
    EXPECT_EQ (joinPackList ({}), "");
    EXPECT_EQ (joinPackList ({ a }), a.getFullPathName());
    EXPECT_EQ (joinPackList ({ a, b }), a.getFullPathName() + " ,,, " + b.getFullPathName());

    // The name alone has 200 characters, so the path passes the limit of 150 wherever the
    // temporary folder lies.
    const auto longPack = presets.getChildFile (juce::String::repeatedString ("x", 200));
    EXPECT_EQ (joinPackList ({ longPack }).length(), 150);
}

TEST_F (Library, KeepsOnlyExistingPacksInsideThePresetsFolder)
{
    // The second name contains commas, even three in a row, but without the spaces around them.
    // Splitting at ",,," instead of " ,,, " would tear it apart.
    const auto a = presets.getChildFile ("A"), b = presets.getChildFile ("B ,, C,,,D");
    a.createDirectory();
    b.createDirectory();
    const auto gone = presets.getChildFile ("Gone");
    const auto outside = root.getChildFile ("Outside");
    outside.createDirectory();

    // Of the eight entries three survive: A, B and A again, since duplicates are kept. The path
    // with "/A/../../../Outside" begins with the presets folder as text and names an existing
    // folder, so comparing the beginning of the string would let it through.
    const auto text = juce::StringArray { a.getFullPathName(),
                                          gone.getFullPathName(),
                                          b.getFullPathName(),
                                          outside.getFullPathName(),
                                          "relative/pack",
                                          "",
                                          presets.getFullPathName() + "/A/../../../Outside",
                                          a.getFullPathName() }
                          .joinIntoString (" ,,, ");

    const auto packs = splitPackList (text, presets);
    ASSERT_EQ (packs.size(), 3);
    EXPECT_EQ (packs[0], a);
    EXPECT_EQ (packs[1], b);
    EXPECT_EQ (packs[2], a);

    EXPECT_TRUE (splitPackList ({}, presets).isEmpty());
    EXPECT_EQ (splitPackList (joinPackList ({ a, b }), presets),
               (juce::Array<juce::File> { a, b }));
}

TEST_F (Library, UsesStoredPresetPathsOnlyInsideTheLibraryFolders)
{
    // Neither file is created: a path inside the library is accepted by its place alone, whether
    // or not the preset exists.
    const auto pad = presets.getChildFile ("03 PADS/Pad.kivo");
    const auto init = settings.getChildFile ("00 INIT.kivo");

    EXPECT_EQ (storedPresetFile (presets, settings, {}, pad.getFullPathName()), pad);
    EXPECT_EQ (storedPresetFile (presets, settings, {}, init.getFullPathName()), init);
    EXPECT_EQ (storedPresetFile (presets, settings, "02 BASS", "Sub.kivo"),
               presets.getChildFile ("02 BASS/Sub.kivo"));

    // With nothing stored the result is the presets folder itself, which differs from the empty
    // file returned for a refused path.
    EXPECT_EQ (storedPresetFile (presets, settings, {}, {}), presets);
    EXPECT_EQ (storedPresetFile (presets, settings, {}, "/etc/passwd"), juce::File());
    // Pack and file name are judged after they are joined, as either of them can climb out of the
    // library.
    EXPECT_EQ (storedPresetFile (presets, settings, "..", "x.kivo"), juce::File());
    EXPECT_EQ (storedPresetFile (presets, settings, "02 BASS", "../../../../x.kivo"), juce::File());
    EXPECT_EQ (
        storedPresetFile (presets, settings, {}, presets.getFullPathName() + "/../../x.kivo"),
        juce::File());
}

TEST_F (Library, APathOfALibraryThatHasMovedIsFoundAgainByPackAndFileName)
{
    // A state saved by another user, whose library lay in another home.
    const juce::File elsewhere ("/home/someone/.config/KIVO Audio");
    const auto oldPresets = elsewhere.getChildFile ("presets/ZR-5");
    const auto pad = presets.getChildFile ("03 PADS/Pad.kivo");
    const auto init = settings.getChildFile ("00 INIT.kivo");
    // Unlike a path inside the library, a moved one is matched only with a file that exists here,
    // so both have to be created.
    pad.create();
    init.create();
    // Exists on disk, so the case that stores its path shows that the library's own Pad.kivo is
    // preferred to the file the path names.
    root.getChildFile ("Outside/03 PADS/Pad.kivo").create();

    struct Case
    {
        juce::String stored;
        juce::File found;
    };
    // The last two names decide: "03 PADS/Pad.kivo" is found, while "04 LEADS/Pad.kivo" has the
    // right file name in the wrong pack. The settings file needs its folder name to match too, so
    // "Other" fails where "ZR-5" succeeds. The last path ends in a matching pair but contains
    // "..", and is refused for that.
    const Case cases[] = {
        { oldPresets.getChildFile ("03 PADS/Pad.kivo").getFullPathName(), pad },
        { elsewhere.getChildFile ("settings/ZR-5/00 INIT.kivo").getFullPathName(), init },
        // Nothing of that name here: nothing, never the file the old path names.
        { oldPresets.getChildFile ("03 PADS/Gone.kivo").getFullPathName(), {} },
        { oldPresets.getChildFile ("04 LEADS/Pad.kivo").getFullPathName(), {} },
        { root.getChildFile ("Outside/03 PADS/Pad.kivo").getFullPathName(), pad },
        { elsewhere.getChildFile ("settings/Other/00 INIT.kivo").getFullPathName(), {} },
        { "/03 PADS/../03 PADS/Pad.kivo", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (storedPresetFile (presets, settings, {}, c.stored), c.found) << c.stored;

    // The remembered packs come back the same way, in their order.
    const auto pads = pad.getParentDirectory();
    const auto mine = presets.getChildFile ("My Pack");
    mine.createDirectory();
    // "My Pack" stands before "03 PADS" on purpose: a sorted result would put them the other way
    // round. "Gone" between them drops out without ending the list.
    const auto text = juce::StringArray { oldPresets.getChildFile ("My Pack").getFullPathName(),
                                          oldPresets.getChildFile ("Gone").getFullPathName(),
                                          pads.getFullPathName() }
                          .joinIntoString (" ,,, ");
    EXPECT_EQ (splitPackList (text, presets), (juce::Array<juce::File> { mine, pads }));
}

} // namespace zr5
