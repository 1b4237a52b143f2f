/*
 * Feeds small documents to parseXml and looks at the tree it returns, or at the null pointer that
 * stands for a refusal. Where the framework's own parser copes with a text, the two trees are
 * compared attribute by attribute. The rest pins down how entities are decoded, which damage makes
 * a text unreadable, and the limits on attributes and nesting that bound the work on one document.
 */
#include "engine/dsp/XmlReader.h"

#include <gtest/gtest.h>

namespace zr5
{

TEST (XmlReader, ReadsElementsAndAttributes)
{
    // The byte order mark, the prolog and the comment are passed over before the root. What
    // follows the root's closing tag is ignored, so the unfinished tag there does not spoil the
    // result.
    const auto root = parseXml (juce::String::fromUTF8 (
        "\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n<!-- a comment -->"
        "<Parameters COLOR='3' NAME=\"a &amp; b &lt;&#65;&#x42;&gt; &bogus;\">"
        "  text is dropped <PARAM id=\"VOLUME\" value=\"-3\"/>"
        "<Group><PARAM id=\"X\" value=\"1\"></PARAM></Group>"
        "</Parameters> trailing <junk"));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Parameters");
    EXPECT_EQ (root->getIntAttribute ("COLOR"), 3);
    // Known references are decoded and an unknown one stays as written: decimal 65 gives A,
    // hexadecimal 42 gives B, and bogus keeps its ampersand and semicolon.
    EXPECT_EQ (root->getStringAttribute ("NAME"), "a & b <AB> &bogus;");
    ASSERT_EQ (root->getNumChildElements(), 2);
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("value"), "-3");
    EXPECT_EQ (root->getChildElement (1)->getChildElement (0)->getStringAttribute ("id"), "X");
}

TEST (XmlReader, ReadsNumericEntitiesAsTheStringConversionsRead)
{
    // Decimal: the leading digits after white space and a minus sign; hexadecimal: every hex
    // digit. Out of range, a surrogate or nothing at all leaves the text as it is.
    const std::pair<const char*, juce::String> cases[] {
        { "&#65;&#x42;&#X43;", "ABC" },
        { "&# 65;", "A" },
        { "&#65a;", "A" },
        { "&#x4g1;", "A" },
        { "&#-5;", "&#-5;" },
        { "&#0;", "&#0;" },
        { "&#xd800;", "&#xd800;" },
        { "&#99999999999;", "&#99999999999;" },
        { "&#1114111;", juce::String::charToString (0x10ffff) },
        { "&#1234567890123;", "&#1234567890123;" },
        { "&amp;amp;&ampx;&;", "&amp;&ampx;&;" },
    };
    // Decoding makes a single pass: in the last case the ampersand just produced is not joined
    // with the letters after it and decoded again. The case of 1114111 is 0x10ffff, the last
    // Unicode code point, and so the highest number accepted.
    for (const auto& [value, expected] : cases)
    {
        const auto root = parseXml ("<a v=\"" + juce::String (value) + "\"/>");
        ASSERT_NE (root, nullptr) << value;
        EXPECT_EQ (root->getStringAttribute ("v"), expected) << value;
    }
}

TEST (XmlReader, KeepsRepeatedAttributesInDocumentOrderAsTheFrameworkDoes)
{
    // Presets are matched by attribute position, so a repeated name must not collapse.
    const char* const documents[] {
        "<ZRSY01 Volume=\"0.5\" Cutoff=\"0.2\" Volume=\"0.9\"/>",
        "<a x='1' y=\"&lt;&amp;&quot;\" x=\"tab\there\" x=\"\"><b k=\"1\" k=\"2\"/></a>",
    };
    for (auto* text : documents)
    {
        const auto ours = parseXml (text);
        const auto framework = juce::parseXML (juce::String (text));
        ASSERT_NE (ours, nullptr) << text;
        ASSERT_NE (framework, nullptr) << text;
        // The false makes the order of attributes count in the comparison.
        EXPECT_TRUE (ours->isEquivalentTo (framework.get(), false)) << text;

        // The loop below runs to our count alone, so equal counts are asserted first. Comparing by
        // index then tells which attribute differs, where the tree comparison gives a bare yes or
        // no.
        ASSERT_EQ (ours->getNumAttributes(), framework->getNumAttributes()) << text;
        for (int i = 0; i < ours->getNumAttributes(); ++i)
        {
            EXPECT_EQ (ours->getAttributeName (i), framework->getAttributeName (i)) << text;
            EXPECT_EQ (ours->getAttributeValue (i), framework->getAttributeValue (i)) << text;
        }
    }

    const auto preset = parseXml (documents[0]);
    ASSERT_EQ (preset->getNumAttributes(), 3);
    // Index 2 is the second Volume. A reader that overwrote the first would end with two
    // attributes, and positions after the repeat would shift.
    EXPECT_EQ (preset->getAttributeValue (2), "0.9");
}

TEST (XmlReader, RefusesWhatItCannotReadWhole)
{
    const char* const unreadable[] {
        "",
        "plain text",
        "<!DOCTYPE a [<!ENTITY x \"y\">]><a/>",
        "<a><b></b>",            // never closed
        "<a b=\"1></a>",         // unterminated value
        "<a b=1/>",              // unquoted value
        "<a b/>",                // attribute without value
        "<?xml version=\"1.0\"", // unterminated prolog
        "<!-- never closed <a/>",
        "<1a/>",
    };

    // Refusal is all or nothing: elements read before the damage are not handed out as a partial
    // tree.
    for (auto* text : unreadable)
        EXPECT_EQ (parseXml (text), nullptr) << text;

    // Attributes up to the limit on one element are read; one more makes it unreadable.
    const auto element = [] (int attributes)
    {
        // Builds one element with the given number of attributes, named v0, v1 and so on. The
        // names all differ, so the count alone decides the outcome and not the handling of
        // repeats.
        juce::MemoryOutputStream text;
        text << "<a";
        for (int i = 0; i < attributes; ++i)
            text << " v" << i << "=\"0\"";
        text << "/>";
        return text.toString();
    };
    const auto most = parseXml (element (maxXmlAttributes));
    ASSERT_NE (most, nullptr);
    EXPECT_EQ (most->getNumAttributes(), maxXmlAttributes);
    // Numbering starts at 0, so the last name carries the limit minus one; finding it there shows
    // that the tail was kept.
    EXPECT_EQ (most->getAttributeName (maxXmlAttributes - 1),
               "v" + juce::String (maxXmlAttributes - 1));
    EXPECT_EQ (parseXml (element (maxXmlAttributes + 1)), nullptr);
    EXPECT_EQ (parseXml (element (20000)), nullptr);
}

TEST (XmlReader, LimitsNesting)
{
    juce::String deep;
    for (int i = 0; i < 40; ++i)
        deep << "<a>";
    for (int i = 0; i < 40; ++i)
        deep << "</a>";

    // The 40 levels lie between the two limits. The same well-formed text is refused at 32 and
    // read at 64, so depth is the sole reason for the refusal.
    EXPECT_EQ (parseXml (deep, 32), nullptr);
    EXPECT_NE (parseXml (deep, 64), nullptr);
}

TEST (XmlReader, DamagedPresetThatHangsTheFrameworkParser)
{
    // Found by fuzzing: the framework's XmlDocument never returns on this text.
    const auto text =
        "<?xm.l version=\"1.0\" encoding=\"ISO8859-1\"?>\r\n<ZRSY01>\r\n"
        "<PARAM id=\"GUI Siz[\"  value=\"0.5\"/> \r\n<PARAM id=\"Sidech  value=\"1\"/> \r\n"
        "<RAM id=\"Delay= Sync\"ain FiltN10\"  value=\"0.3\"/> \r\n"
        "<PARAM id=\"De encoding=\"ISO8859-1\"?>\r\n<ZRSY01>\r\n<PAtput\"  value=\"0.9\"/"
        "<PARAM id=\"GUI Size\"  value=\"0.5\"/3\"/> \r\n";
    EXPECT_EQ (parseXml (text), nullptr);
}

} // namespace zr5
