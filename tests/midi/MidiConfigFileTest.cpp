/*
 * Checks the text form of a controller map: one line per entry, an index and a controller number
 * between " : " and ";". The tests cover parsing a single line, formatting and writing a map, and
 * reading files back, including damaged, missing and misplaced ones. Maps are built with
 * entriesWith and files live in a TempFolder that removes them when the test ends. The rule
 * running through the reading tests is that whatever can't be read becomes noController, while the
 * entries around it keep their values.
 */
#include "engine/midi/MidiConfigFile.h"

#include "ConfigFixtures.h"

#include <gtest/gtest.h>

namespace zr5
{

using test::TempFolder;

namespace
{
// Builds the file text independently of MidiConfigFile::format, so that reading can be tested with
// line ends that format does not write.
juce::String linesWith (const MidiConfigFile::Entries& entries, const char* lineEnd)
{
    juce::String text;
    for (int i = 0; i < MidiConfigFile::numEntries; ++i)
        text << i << " : " << entries[(size_t) i] << ";" << lineEnd;
    return text;
}

MidiConfigFile::Entries someEntries()
{
    // Entry 126 is the last one and holds controller 0, which is a real assignment and must stay
    // distinct from -1, no controller.
    return test::entriesWith ({ { 0, 74 }, { 5, 20 }, { 15, 21 }, { 126, 0 } });
}
} // namespace

TEST (MidiConfigFile, ParsesOneLine)
{
    struct Case
    {
        const char* line;
        bool valid;
        int entry;
    };
    // Accepted numbers are -1 and 0 to 127. The separator needs a space on both sides and may
    // occur once; what stands before it is not judged. Semicolons are dropped wherever they are,
    // so "3;0;" reads as 30, and a decimal fraction is cut off, so 12.7 gives 12. A rejected line
    // sets the entry to -1.
    const Case cases[] {
        { "0 : 74;", true, 74 },     { "12 : 30", true, 30 },
        { "7 : -1;", true, -1 },     { "7 :   12.7;  ", true, 12 },
        { "7 : +9;", true, 9 },      { "7 : 3;0;", true, 30 },
        { "x : 5;", true, 5 },       { "7 : 0;", true, 0 },
        { "7 : 127;", true, 127 },   { "3 - 30;", false, -1 },
        { "7: 5;", false, -1 },      { "5 : abc;", false, -1 },
        { "5 : ;", false, -1 },      { "", false, -1 },
        { "7 : 128;", false, -1 },   { "7 : -5;", false, -1 },
        { "7 : 1234;", false, -1 },  { "7 : 5 : 6;", false, -1 },
        { "7 : 12abc;", false, -1 }, { "7 : 99999999999;", false, -1 },
        { "7 : -;", false, -1 },
    };

    for (auto& c : cases)
    {
        // No case expects 42, so a rejected line that left the entry untouched would be noticed.
        int entry = 42;
        EXPECT_EQ (MidiConfigFile::parseLine (c.line, entry), c.valid) << c.line;
        EXPECT_EQ (entry, c.entry) << c.line;
    }
}

TEST (MidiConfigFile, FormatsCrLfLinesWithoutBom)
{
    const auto text = MidiConfigFile::format (someEntries());
    EXPECT_TRUE (text.startsWith ("0 : 74;\r\n1 : -1;\r\n"));
    EXPECT_TRUE (text.endsWith ("125 : -1;\r\n126 : 0;\r\n"));
    // The leading line end ties the match to a whole line, so the index can't be the tail of a
    // longer one such as 115.
    EXPECT_TRUE (text.contains ("\r\n15 : 21;\r\n"));
    EXPECT_EQ (juce::StringArray::fromLines (text).size(), 128); // 127 lines and the empty rest

    TempFolder temp;
    const auto file = temp.file ("settings/ZR-5/midiConfig.kivo");
    ASSERT_TRUE (MidiConfigFile::write (file, someEntries())); // creates the folders
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), text);
    // A byte order mark would stand before the first digit, so the raw byte is compared.
    EXPECT_EQ ((unsigned char) bytes[0], '0');
}

TEST (MidiConfigFile, ReadsEveryLineEnd)
{
    TempFolder temp;
    for (auto* lineEnd : { "\r\n", "\n", "\r" })
    {
        // Each pass overwrites the same file. TempFolder writes the text without converting its
        // line ends, so the reader meets exactly the one under test.
        const auto result = MidiConfigFile::read (
            temp.write ("midiConfig.kivo", linesWith (someEntries(), lineEnd)));
        EXPECT_TRUE (result.existed);
        EXPECT_TRUE (result.intact);
        EXPECT_EQ (result.entries, someEntries());
    }
}

TEST (MidiConfigFile, DamagedFilesGiveNoControllerWhereDamaged)
{
    TempFolder temp;

    // Only three lines: the rest is no controller, never controller 0.
    auto shortRead =
        MidiConfigFile::read (temp.write ("short.kivo", "0 : 74;\r\n1 : 0;\r\n2 : 5;\r\n"));
    EXPECT_TRUE (shortRead.existed);
    EXPECT_FALSE (shortRead.intact);
    EXPECT_EQ (shortRead.entries[0], 74);
    // This zero was in the file, unlike the missing entries below, which must not turn into 0.
    EXPECT_EQ (shortRead.entries[1], 0);
    EXPECT_EQ (shortRead.entries[2], 5);
    for (int i = 3; i < MidiConfigFile::numEntries; ++i)
        ASSERT_EQ (shortRead.entries[(size_t) i], MidiConfigFile::noController) << i;

    // Malformed lines among good ones: a wrong separator, text, an empty value.
    auto text = linesWith (someEntries(), "\r\n");
    // String::replace changes every match. The line end before the 7 keeps lines such as 17 and
    // 27, which hold the same "7 : -1;", from being damaged too.
    text = text.replace ("5 : 20;", "5 - 20;")
               .replace ("15 : 21;", "15 : twenty;")
               .replace ("\r\n7 : -1;", "\r\n7 : ;");
    auto malformed = MidiConfigFile::read (temp.write ("malformed.kivo", text));
    EXPECT_FALSE (malformed.intact);
    EXPECT_EQ (malformed.entries[0], 74);
    EXPECT_EQ (malformed.entries[5], MidiConfigFile::noController);
    EXPECT_EQ (malformed.entries[7], MidiConfigFile::noController);
    EXPECT_EQ (malformed.entries[15], MidiConfigFile::noController);
    // The last entry is still right, so a bad line neither ends the reading nor shifts the lines
    // after it.
    EXPECT_EQ (malformed.entries[126], 0);

    auto empty = MidiConfigFile::read (temp.write ("empty.kivo", {}));
    EXPECT_FALSE (empty.intact);
    EXPECT_EQ (empty.entries, MidiConfigFile::emptyEntries());

    auto binary = MidiConfigFile::read (
        temp.write ("binary.kivo", juce::String::repeatedString ("\x7f\x01 :", 5000)));
    EXPECT_FALSE (binary.intact);
    EXPECT_EQ (binary.entries, MidiConfigFile::emptyEntries());
}

TEST (MidiConfigFile, MissingFileOrFolderInItsPlace)
{
    TempFolder temp;
    auto missing = MidiConfigFile::read (temp.file ("midiConfig.kivo"));
    // A missing file is reported through existed, and the map it returns is still complete and
    // usable, with no controller anywhere.
    EXPECT_FALSE (missing.existed);
    EXPECT_EQ (missing.entries, MidiConfigFile::emptyEntries());

    EXPECT_FALSE (MidiConfigFile::read (juce::File()).existed);

    // A folder with the file's name can be neither read nor replaced. Writing has to report
    // failure and leave the folder in place.
    const auto folder = temp.file ("folder.kivo");
    folder.createDirectory();
    auto folderRead = MidiConfigFile::read (folder);
    EXPECT_FALSE (folderRead.intact);
    EXPECT_EQ (folderRead.entries, MidiConfigFile::emptyEntries());
    EXPECT_FALSE (MidiConfigFile::write (folder, someEntries()));
    EXPECT_TRUE (folder.isDirectory());
}

} // namespace zr5
