/*
 * Checks how preset text becomes an ordered list of name and number entries, and which input is
 * refused outright. parsePresetText does the parsing; readPresetEntries puts the file checks in
 * front of it, such as size and existence. Two kinds of failure are kept apart: a document that
 * cannot be accepted gives no list at all, while a bad number inside a good document leaves its
 * entry in place. The places matter because parameters are later paired with entries by position.
 */
#include "presets/PresetReader.h"
#include "presets/PresetWriter.h"

#include "tests/support/CraftedPresets.h"
#include "tests/support/RealtimeWatch.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
// Wraps the given entries in the XML header and a root element, so a test can spell out just the
// lines it is about.
juce::String fileWith (const juce::String& entries, const juce::String& root = "ZRSY01")
{
    return "<?xml version=\"1.0\" encoding=\"ISO8859-1\"?>\r\n<" + root + ">\r\n" + entries + "</"
        + root + ">";
}

// A failed parse is reported but does not end the test; it returns an empty list. Callers
// therefore assert the size before they index into it.
std::vector<PresetEntry> entriesOf (const juce::String& text)
{
    auto entries = parsePresetText (text);
    EXPECT_TRUE (entries.has_value());
    return entries.value_or (std::vector<PresetEntry> {});
}

// A folder for one test. The member's initialiser picks the unused path before the constructor
// body creates it, and the destructor removes the whole tree even when an ASSERT leaves the test
// early.
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getNonexistentChildFile (
                "zr5-preset-reader-"
                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                {});
};
} // namespace

TEST (PresetReader, ReadsEntriesByAttributePositionUnderAnyRootAndTagCase)
{
    // Seven elements give six entries, because <OTHER> is skipped. Missing attributes do not drop
    // an entry: <PARAM/> becomes an empty name with 0, and text such as "abc" also reads as 0.
    const auto entries = entriesOf (fileWith ("<PARAM id=\"LFO SPD\"  value=\"0.25\"/>\r\n"
                                              "<param id=\"Dark\" value=\"0.5\"/>\r\n"
                                              "<PARAM value=\"0.5\" id=\"LFO SPD\"/>\r\n"
                                              "<OTHER id=\"Bright\" value=\"1\"/>\r\n"
                                              "<PARAM id=\"Short\"/>\r\n"
                                              "<PARAM/>\r\n"
                                              "<PARAM id=\"Text\" value=\"abc\"/>\r\n",
                                              "SomethingElse"));

    ASSERT_EQ (entries.size(), 6u);
    EXPECT_EQ (entries[0].name, "LFO SPD");
    EXPECT_FLOAT_EQ (*entries[0].value, 0.25f);
    EXPECT_EQ (entries[1].name, "Dark");
    EXPECT_FLOAT_EQ (*entries[1].value, 0.5f);

    // Swapped attributes: the first is the name, the second the number.
    EXPECT_EQ (entries[2].name, "0.5");
    EXPECT_FLOAT_EQ (*entries[2].value, 0.0f);

    EXPECT_EQ (entries[3].name, "Short");
    EXPECT_FLOAT_EQ (*entries[3].value, 0.0f);
    EXPECT_EQ (entries[4].name, "");
    EXPECT_FLOAT_EQ (*entries[4].value, 0.0f);
    EXPECT_FLOAT_EQ (*entries[5].value, 0.0f);
}

TEST (PresetReader, RewritesAndDropsOlderNames)
{
    // Nine entries go in and three come out. The two older sidechain names are renamed and their
    // numbers replaced by 0, so 0.7 and 0.9 do not survive. The other six have to disappear
    // completely, since an entry left behind would shift the place of all that follow.
    const auto entries = entriesOf (fileWith ("<PARAM id=\"GUI Size\" value=\"0.3\"/>"
                                              "<PARAM id=\"Sidechain Filte\" value=\"0.7\"/>"
                                              "<PARAM id=\"GUI Color\" value=\"0.3\"/>"
                                              "<PARAM id=\"Reserved\" value=\"0.3\"/>"
                                              "<PARAM id=\"Reserved 2\" value=\"0.3\"/>"
                                              "<PARAM id=\"Filter Sidechai\" value=\"0.9\"/>"
                                              "<PARAM id=\"Midi CC off/Def\" value=\"0.3\"/>"
                                              "<PARAM id=\"Midi CC Learn\" value=\"0.3\"/>"
                                              "<PARAM id=\"Zrsy\" value=\"0.4\"/>"));

    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].name, "Sidechain Amoun");
    EXPECT_EQ (*entries[0].value, 0.0f);
    EXPECT_EQ (entries[1].name, "Sidechain Amoun");
    EXPECT_EQ (*entries[1].value, 0.0f);
    EXPECT_EQ (entries[2].name, "Zrsy");
    EXPECT_FLOAT_EQ (*entries[2].value, 0.4f);
}

TEST (PresetReader, HoldsNonFiniteNumbersAsEmpty)
{
    // The entries keep their places with an empty value, unlike plain text, which counts as 0.
    // "-1e999" is too large even for a double and so becomes infinite.
    const auto entries = entriesOf (fileWith ("<PARAM id=\"A\" value=\"nan\"/>"
                                              "<PARAM id=\"B\" value=\"inf\"/>"
                                              "<PARAM id=\"C\" value=\"-1e999\"/>"
                                              "<PARAM id=\"D\" value=\"1e-05\"/>"));
    ASSERT_EQ (entries.size(), 4u);
    EXPECT_FALSE (entries[0].value.has_value());
    EXPECT_FALSE (entries[1].value.has_value());
    EXPECT_FALSE (entries[2].value.has_value());
    EXPECT_FLOAT_EQ (*entries[3].value, 0.00001f);
}

// An exponent too long for an int reads as what it means: infinity (no value) or zero.
TEST (PresetReader, ReadsExponentsOfAnyLength)
{
    // Leading zeros in an exponent do not count, so the long one ending in 3 gives 1.5 * 1000 =
    // 1500. An "e" without digits is ignored, which leaves 0.75.
    const std::pair<const char*, std::optional<float>> cases[] {
        { "1e2222222222", std::nullopt },  { "-3.5E+99999999999999999999", std::nullopt },
        { "1e-2222222222", 0.0f },         { "1.5e0000000000000000003", 1500.0f },
        { "2.5e-000000000000001", 0.25f }, { "0.75e", 0.75f },
    };
    for (const auto& [text, expected] : cases)
    {
        const auto entries =
            entriesOf (fileWith ("<PARAM id=\"A\" value=\"" + juce::String (text) + "\"/>"));
        ASSERT_EQ (entries.size(), 1u) << text;
        EXPECT_EQ (entries[0].value, expected) << text;
    }
}

TEST (PresetReader, ReadsCraftedMegabyteValuesInLinearTime)
{
    if (! test::RealtimeWatch::isAvailable())
        GTEST_SKIP() << "the sanitizers' own allocator hooks replace the counting ones";

    // Text built a character at a time in a juce::String grows by a copy every few characters:
    // some hundred thousand allocations for a megabyte, and seconds of work. Read in pieces, a
    // megabyte costs a few dozen.
    for (const auto& [name, document] : ::test::craftedMegabytePresets())
    {
        // Converted before the watch starts, so that the allocations for this copy are not counted
        // as the parser's.
        const auto text = juce::String::fromUTF8 (document.data(), (int) document.size());
        test::RealtimeWatch watch;
        const auto entries = parsePresetText (text);
        // The count ends before the checks below, which may allocate memory themselves.
        const auto report = watch.finish();

        // A parser that gave up early would also allocate little, so the low count means something
        // only together with a successful read.
        EXPECT_TRUE (entries.has_value() && ! entries->empty()) << name;
        // The limit lies well above the few dozen expected and far below the count of building
        // text by single characters.
        EXPECT_LT (report.allocations, 1000) << name;
    }
}

TEST (PresetReader, RefusesMalformedAndHostileText)
{
    // The nested entity would grow to just 10 * 10 = 100 characters, so the refusal cannot rest on
    // the expanded size.
    const juce::String billionLaughs =
        "<?xml version=\"1.0\"?><!DOCTYPE z [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<ZRSY01><PARAM id=\"&b;\" value=\"1\"/></ZRSY01>";
    const juce::String externalEntity = "<?xml version=\"1.0\"?><!DOCTYPE z SYSTEM \"/etc/passwd\">"
                                        "<ZRSY01><PARAM id=\"&x;\" value=\"1\"/></ZRSY01>";

    EXPECT_FALSE (parsePresetText ({}).has_value());
    EXPECT_FALSE (parsePresetText ("not xml at all").has_value());
    EXPECT_FALSE (parsePresetText ("<ZRSY01><PARAM id=\"A\" value=\"1\"/>").has_value());
    EXPECT_FALSE (parsePresetText (billionLaughs).has_value());
    EXPECT_FALSE (parsePresetText (externalEntity).has_value());
    // The tags are balanced, so what must be refused is the depth of 100000 levels, which could
    // exhaust the stack of a recursive parser.
    EXPECT_FALSE (parsePresetText (juce::String::repeatedString ("<a>", 100000)
                                   + juce::String::repeatedString ("</a>", 100000))
                      .has_value());

    // Nesting a preset could plausibly have still parses.
    EXPECT_TRUE (
        parsePresetText ("<a><b><c><PARAM id=\"x\" value=\"1\"/></c></b></a>").has_value());
}

TEST (PresetReader, ReadsFilesAndRefusesWhatIsNoPresetFile)
{
    TempFolder temp;
    const auto good = temp.folder.getChildFile ("Good.kivo");
    PresetSound sound;
    sound.parameters = { { "Dark", 0.25f } };
    ASSERT_EQ (writePresetFile (good, sound), good);

    const auto entries = readPresetEntries (good);
    ASSERT_TRUE (entries.has_value());
    // One parameter plus the nine extras that the writer adds to each file.
    ASSERT_EQ (entries->size(), 10u);
    EXPECT_EQ ((*entries)[0].name, "Dark");

    const auto empty = temp.folder.getChildFile ("Empty.kivo");
    empty.create();
    EXPECT_FALSE (readPresetEntries (empty).has_value());

    const auto binary = temp.folder.getChildFile ("Binary.kivo");
    juce::MemoryBlock noise;
    // The fixed seed gives the same 4096 bytes in each run.
    juce::Random random (42);
    for (int i = 0; i < 4096; ++i)
    {
        const auto byte = (char) random.nextInt (256);
        noise.append (&byte, 1);
    }
    binary.replaceWithData (noise.getData(), noise.getSize());
    EXPECT_FALSE (readPresetEntries (binary).has_value());

    // A well-formed document just over the size limit is not even parsed.
    const auto huge = temp.folder.getChildFile ("Huge.kivo");
    // The spaces alone reach the limit and the tags push the file over it. They stand inside the
    // root element, so the document stays well-formed and its size is the one reason to refuse it.
    const auto padding = juce::String::repeatedString (" ", (int) maxPresetFileBytes);
    huge.replaceWithText (fileWith ("<PARAM id=\"Dark\" value=\"0.5\"/>" + padding));
    EXPECT_GT (huge.getSize(), maxPresetFileBytes);
    EXPECT_FALSE (readPresetEntries (huge).has_value());

    // A folder, a missing file and an empty path all end in "no entries" and not in an error.
    EXPECT_FALSE (readPresetEntries (temp.folder).has_value());
    EXPECT_FALSE (readPresetEntries (temp.folder.getChildFile ("Missing.kivo")).has_value());
    EXPECT_FALSE (readPresetEntries (juce::File()).has_value());
}

TEST (PresetReader, ReadsIso8859TextThatIsNotUtf8)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("Latin.kivo");
    // The byte 0xa3 on its own is not valid UTF-8. In the source the quote after it also ends the
    // hex escape; a hex digit in that position would be read as part of it.
    const char bytes[] = "<?xml version=\"1.0\" encoding=\"ISO8859-1\"?><ZRSY01>"
                         "<PARAM id=\"Pad \xa3\" value=\"0.5\"/></ZRSY01>";
    // Written as raw bytes, because replaceWithText would encode the character as UTF-8. The minus
    // one leaves out the terminating null of the array.
    file.replaceWithData (bytes, sizeof (bytes) - 1);

    const auto entries = readPresetEntries (file);
    ASSERT_TRUE (entries.has_value());
    ASSERT_EQ (entries->size(), 1u);
    // In ISO 8859-1 a byte equals its Unicode code point, so 0xa3 must come back as character
    // 0xa3.
    EXPECT_EQ ((*entries)[0].name, "Pad " + juce::String::charToString ((juce::juce_wchar) 0xa3));
    EXPECT_FLOAT_EQ (*(*entries)[0].value, 0.5f);
}

} // namespace zr5
