/*
 * Checks that decodeText reads valid UTF-8 as such and other bytes one by one as Latin-1, and that
 * readTextFile stops at its byte limit and returns an empty optional for a missing file or a
 * folder.
 */
#include "engine/dsp/TextDecoding.h"

#include <gtest/gtest.h>

namespace zr5
{

TEST (TextDecoding, Utf8ElseLatin1)
{
    const char utf8[] = "Caf\xc3\xa9";
    // sizeof counts the closing null, so one is taken off to pass just the five text bytes.
    EXPECT_EQ (decodeText (utf8, sizeof (utf8) - 1), juce::String (juce::CharPointer_UTF8 (utf8)));

    // A cut multi-byte sequence at the end: the framework's decoder reads past it.
    const char latin1[] = { 'C', 'a', 'f', (char) 0xe9, (char) 0xeb };
    const auto text = decodeText (latin1, sizeof (latin1));
    ASSERT_EQ (text.length(), 5);
    EXPECT_EQ (text[3], (juce::juce_wchar) 0xe9);
    EXPECT_EQ (text[4], (juce::juce_wchar) 0xeb);

    EXPECT_EQ (decodeText ("", 0), juce::String());
}

TEST (TextDecoding, ReadsAtMostTheGivenBytes)
{
    const auto file = juce::File::createTempFile (".txt");
    file.replaceWithText ("0123456789");

    EXPECT_EQ (readTextFile (file, 4).value_or ("missing"), "0123");
    EXPECT_FALSE (readTextFile (file.getSiblingFile ("does-not-exist"), 100).has_value());
    EXPECT_FALSE (readTextFile (file.getParentDirectory(), 100).has_value());
    file.deleteFile();
}

} // namespace zr5
