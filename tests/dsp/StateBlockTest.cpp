/*
 * Checks the parser that turns a saved binary state back into XML. A block is a magic number, a
 * text length, the UTF-8 text and a zero byte. One test builds such a block from an XML element
 * and expects an equivalent element back; the other damages one property at a time and expects
 * null, except where only the length is too large.
 */
#include "engine/dsp/StateBlock.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
// A negative declaredLength stands for the real byte count; other values let a test misstate it.
juce::MemoryBlock block (const juce::String& text, int declaredLength = -1)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (declaredLength >= 0 ? declaredLength : (int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

TEST (StateBlock, ReadsWhatTheFrameworkWrites)
{
    juce::XmlElement xml ("Parameters");
    xml.setAttribute ("COLOR", 3);
    xml.createNewChildElement ("PARAM")->setAttribute ("id", "VOLUME");

    // The stream must be destroyed before getSize() is used, as it may over-allocate the block and
    // trims it to the written size on destruction.
    juce::MemoryBlock saved;
    {
        juce::MemoryOutputStream out (saved, false);
        out.writeInt (0x21324356);
        out.writeInt (0);
        xml.writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte (0);
    }
    // Fills in the length written as 0 above: the total less 4 bytes of magic, 4 of length and the
    // closing zero.
    static_cast<juce::uint32*> (saved.getData())[1] = (juce::uint32) saved.getSize() - 9;

    auto parsed = parseStateBlock (saved.getData(), (int) saved.getSize());
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->isEquivalentTo (&xml, false));
}

TEST (StateBlock, RefusesWhatItCannotRead)
{
    const auto good = block ("<Parameters A=\"1\"/>");
    EXPECT_NE (parseStateBlock (good.getData(), (int) good.getSize()), nullptr);

    // Truncated, a length past the end, bad magic, empty, invalid UTF-8 (the framework's own
    // reader runs past the end of such text).
    EXPECT_EQ (parseStateBlock (good.getData(), 8), nullptr);
    EXPECT_EQ (parseStateBlock (nullptr, 100), nullptr);

    // Declares 100000 bytes for a text of 19; the text is complete, so it must still parse.
    const auto longLength = block ("<Parameters A=\"1\"/>", 100000);
    EXPECT_NE (parseStateBlock (longLength.getData(), (int) longLength.getSize()), nullptr);

    auto badMagic = good;
    static_cast<char*> (badMagic.getData())[0] = 'x';
    EXPECT_EQ (parseStateBlock (badMagic.getData(), (int) badMagic.getSize()), nullptr);

    const auto empty = block ({});
    EXPECT_EQ (parseStateBlock (empty.getData(), (int) empty.getSize()), nullptr);

    juce::MemoryOutputStream invalid;
    invalid.writeInt (0x21324356);
    invalid.writeInt (12);
    // 0xeb opens a three-byte sequence but no continuation byte follows. The declared 12 exceeds
    // the 10 bytes of text, which the case above shows is no reason for refusal by itself.
    invalid.write ("<A>\xeb\xeb\xeb</A>", 10);
    invalid.writeByte (0);
    EXPECT_EQ (parseStateBlock (invalid.getData(), (int) invalid.getDataSize()), nullptr);
}

} // namespace zr5
