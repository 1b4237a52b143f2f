/*
 * Checks the eight-byte header of a state block, bounds its text by both the block's size and the
 * declared length, and hands only valid UTF-8 on to the XML parser.
 */
#include "engine/dsp/StateBlock.h"

#include "engine/dsp/XmlReader.h"

namespace zr5
{

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    constexpr int headerSize = 8;

    if (data == nullptr || sizeInBytes <= headerSize
        || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto declaredLength =
        juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto* text = static_cast<const char*> (data) + headerSize;
    const int available = sizeInBytes - headerSize;
    // Compared unsigned, so a huge declared length cannot turn negative: a 20-byte block declaring
    // 100 gives 12.
    int length = (int) juce::jmin ((juce::uint32) available, declaredLength);

    // The text ends at its terminator if there is one before the declared length.
    for (int i = 0; i < length; ++i)
    {
        if (text[i] == 0)
        {
            length = i;
            break;
        }
    }

    // A terminator in the first text byte leaves length 0.
    if (length <= 0 || ! juce::CharPointer_UTF8::isValidString (text, length))
        return {};

    return parseXml (juce::String::fromUTF8 (text, length));
}

} // namespace zr5
