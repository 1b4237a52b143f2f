/*
 * Checks the text that is written for a preset and what happens on disk when it is saved.
 * createPresetText builds the layout with numbers from formatPresetNumber, and writePresetFile
 * cleans the file name, writes that text and returns the path it really used, or an empty file
 * when nothing was written. Callers need that returned path, since it can differ from the one they
 * asked for. The exact bytes are pinned down, including spaces and line ends, so any change to the
 * layout fails here.
 */
#include "presets/PresetWriter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace zr5
{

namespace
{
// A sound chosen to touch the special cases of the layout: a name of 16 characters, a "Chorus"
// parameter that clashes with the extra of that name, a number that needs an exponent, and
// arpeggiator steps that are scaled when written.
PresetSound smallSound()
{
    PresetSound sound;
    sound.parameters = { { "OSC1 Wave", 0.75f },
                         { "Filter Resonance", 0.5f },
                         { "Chorus", 1.0f },
                         { "LFO Rate Sync'd", 0.00001f } };
    sound.extras.chorusAmount = 0.6007359623908997f;
    sound.extras.lfoFadeAmount = 0.25f;
    sound.extras.chaosAmount = 0.0f;
    sound.extras.arpIsOn = 1.0f;
    sound.extras.arpSync = 0.0f;
    sound.extras.arpSpeed = 0.5f;
    sound.extras.arpSpeedSync = 4.0f;
    sound.extras.arpPattern = 3.0f;
    sound.extras.arpRange = 2.0f;
    return sound;
}

// The path gets a random part so that runs side by side do not share a folder. It is deleted with
// all its contents when the test ends, also after a failed ASSERT.
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getNonexistentChildFile (
                "zr5-preset-writer-"
                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                {});
};

// Returns the contents with line ends untouched, so "\r\n" can be compared exactly. A file that
// cannot be read gives an empty string, which then fails the comparison.
juce::String bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data.toString();
}
} // namespace

TEST (PresetWriter, WritesTheExactBytesOfTheLayout)
{
    // "Chorus" appears once, with the extra's 0.600736 and not the parameter's 1. "Filter
    // Resonance" is cut to 15 characters, while "LFO Rate Sync'd" has exactly 15 and stays whole.
    // The synced speed 4 is stored as 4/9 and the pattern 3 as 1.5. No line end follows the
    // closing tag.
    const char* const expected = "<?xml version=\"1.0\" encoding=\"ISO8859-1\"?>\r\n"
                                 "<ZRSY01>\r\n"
                                 "<PARAM id=\"OSC1 Wave\"  value=\"0.75\"/> \r\n"
                                 "<PARAM id=\"Filter Resonanc\"  value=\"0.5\"/> \r\n"
                                 "<PARAM id=\"LFO Rate Sync'd\"  value=\"1e-05\"/> \r\n"
                                 "<PARAM id=\"Chorus\"  value=\"0.600736\"/> \r\n"
                                 "<PARAM id=\"LFO Fade Speed\"  value=\"0.25\"/> \r\n"
                                 "<PARAM id=\"Chaos\"  value=\"0\"/> \r\n"
                                 "<PARAM id=\"Arp On/Off\"  value=\"1\"/> \r\n"
                                 "<PARAM id=\"Arp Sync\"  value=\"0\"/> \r\n"
                                 "<PARAM id=\"Arp Speed\"  value=\"0.5\"/> \r\n"
                                 "<PARAM id=\"Arp Speed Sync'\"  value=\"0.444444\"/> \r\n"
                                 "<PARAM id=\"Arp Pattern\"  value=\"1.5\"/> \r\n"
                                 "<PARAM id=\"Arp Range\"  value=\"1\"/> \r\n"
                                 "</ZRSY01>";

    EXPECT_EQ (createPresetText (smallSound()), juce::String (expected));

    TempFolder temp;
    const auto target = temp.folder.getChildFile ("Golden.kivo");
    EXPECT_EQ (writePresetFile (target, smallSound()), target);
    EXPECT_EQ (bytesOf (target), juce::String (expected));
}

TEST (PresetWriter, FormatsNumbersInTheGeneralNotationWithSixDigits)
{
    // The cases sit on both sides of each switch in notation: 0.0001 is still written out but
    // 0.00001 is not, and 123456 fits six digits but 1234567 does not. Rounding can also shorten a
    // number: 0.9999996 becomes "1".
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        { 0.0f, "0" },
        { 1.0f, "1" },
        { 0.5f, "0.5" },
        { 0.00001f, "1e-05" },
        { 0.0001f, "0.0001" },
        { 0.6007359623908997f, "0.600736" },
        { 1.0f / 12.0f, "0.0833333" },
        { 18000.0f, "18000" },
        { 123456.0f, "123456" },
        { 1234567.0f, "1.23457e+06" },
        { -0.25f, "-0.25" },
        { 4.0f / 9.0f, "0.444444" },
        { 0.999999f, "0.999999" },
        { 0.9999996f, "1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatPresetNumber (c.value), juce::String (c.text)) << c.text;
}

TEST (PresetWriter, WritesAPointWhateverTheLocale)
{
    // Copied into a string, because later setlocale calls may overwrite the text behind the
    // returned pointer.
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    const char* commaLocales[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" };

    bool switched = false;
    // Stops at the first locale that is installed; a failed call leaves the current one unchanged.
    for (auto* name : commaLocales)
        if ((switched = std::setlocale (LC_ALL, name) != nullptr))
            break;

    char printed[16] {};
    std::snprintf (printed, sizeof (printed), "%g", 0.5);
    const auto text = formatPresetNumber (0.5f);
    // The locale belongs to the whole process, so it is restored before any check: FAIL and
    // GTEST_SKIP return at once and would otherwise leave it set for the tests that follow.
    std::setlocale (LC_ALL, previous.c_str());

    // The test command installs one (tools/make-test-locale.sh) and requires the check to run.
    if (! switched)
    {
        // With this variable set, a machine without such a locale fails the test and does not
        // quietly skip it.
        if (std::getenv ("ZR5_REQUIRE_COMMA_LOCALE") != nullptr)
            FAIL() << "no locale with a decimal comma is installed";
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }

    EXPECT_STREQ (printed, "0,5"); // the locale is in effect for the C library
    EXPECT_EQ (text, "0.5");
}

TEST (PresetWriter, WritesNothingForAnEmptyPathOrAMissingFolder)
{
    EXPECT_EQ (writePresetFile (juce::File(), smallSound()), juce::File());

    TempFolder temp;
    // The writer does not create the parent folder; it gives up and leaves the disk as it was.
    const auto inMissingFolder = temp.folder.getChildFile ("missing/Pad.kivo");
    EXPECT_EQ (writePresetFile (inMissingFolder, smallSound()), juce::File());
    EXPECT_FALSE (inMissingFolder.exists());

    // A folder that already has the target's name must survive the attempt.
    const auto folderInTheWay = temp.folder.getChildFile ("Folder.kivo");
    folderInTheWay.createDirectory();
    EXPECT_EQ (writePresetFile (folderInTheWay, smallSound()), juce::File());
    EXPECT_TRUE (folderInTheWay.isDirectory());
}

TEST (PresetWriter, ReplacesAnExistingFileWholeAndLeavesNoTemporaryFile)
{
    TempFolder temp;
    const auto target = temp.folder.getChildFile ("Pad.kivo");
    // About 7600 characters, far more than the new preset, so writing over the start without
    // shortening the file would leave a visible tail.
    target.replaceWithText (
        juce::String::repeatedString ("old text that is longer than a preset ", 200));

    EXPECT_EQ (writePresetFile (target, smallSound()), target);
    EXPECT_EQ (bytesOf (target), createPresetText (smallSound()));
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST (PresetWriter, CleansTheFileNameOnlyAndReportsThePathWritten)
{
    TempFolder temp;
    // The folder name holds the same characters that are cleaned from file names and must come
    // through unchanged, or the preset would land in another pack.
    const auto pack = temp.folder.getChildFile ("R&B $pack");
    pack.createDirectory();

    const auto target = pack.getChildFile ("R&B $pad \"1\".kivo");
    target.replaceWithText ("old");

    const auto written = writePresetFile (target, smallSound());
    // "&" becomes "and", while "$" and the quotes are dropped. The file under the typed name is
    // gone afterwards, so a save does not leave two versions side by side.
    EXPECT_EQ (written, pack.getChildFile ("RandB pad 1.kivo"));
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (bytesOf (written), createPresetText (smallSound()));

    const auto pound = juce::String::charToString ((juce::juce_wchar) 0xa3);
    EXPECT_EQ (cleanedPresetFile (pack.getChildFile (pound + "5 bass.kivo")),
               pack.getChildFile ("5 bass.kivo"));
    // A name with nothing left after cleaning gives an empty file, the same answer writePresetFile
    // gives when it writes nothing.
    EXPECT_EQ (cleanedPresetFile (pack.getChildFile ("$$$")), juce::File());
}

TEST (PresetWriter, ResavingANameThatCleansToAnExistingFileWritesThatFile)
{
    TempFolder temp;
    const auto cleaned = temp.folder.getChildFile ("RandB pad.kivo");
    cleaned.replaceWithText ("the earlier save");
    const auto typed = temp.folder.getChildFile ("R&B pad.kivo");

    // The first pass meets foreign text under the cleaned name, the second meets the preset it has
    // just written; both must replace it in place.
    for (int save = 0; save < 2; ++save)
    {
        EXPECT_EQ (writePresetFile (typed, smallSound()), cleaned) << save;
        EXPECT_EQ (bytesOf (cleaned), createPresetText (smallSound())) << save;
    }

    // Looks for folders as well as files, so anything else left behind would raise the count.
    const auto files = temp.folder.findChildFiles (juce::File::findFilesAndDirectories, false);
    ASSERT_EQ (files.size(), 1) << "no numbered copies";
    EXPECT_EQ (files[0], cleaned);
}

} // namespace zr5
