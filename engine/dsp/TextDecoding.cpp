/*
 * Turns outside bytes into strings by trying the encodings that can be recognised before the one
 * that accepts any byte, encodes single characters for piecewise building, and reads files through
 * the same decoder.
 */
#include "engine/dsp/TextDecoding.h"

#include <vector>

namespace zr5
{

juce::String decodeText (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);
    const auto size = (int) juce::jmin (numBytes, (size_t) std::numeric_limits<int>::max());

    if (size >= 2
        && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return juce::String::createStringFromData (bytes, size);

    if (juce::CharPointer_UTF8::isValidString (bytes, size))
        return juce::String::createStringFromData (bytes, size);

    // Each byte's value is its Unicode code point; the cast through unsigned char keeps 0xE9 at
    // 233 where plain char is signed.
    std::vector<juce::CharPointer_UTF32::CharType> latin1;
    latin1.reserve ((size_t) size + 1);
    for (int i = 0; i < size && bytes[i] != 0; ++i)
        latin1.push_back ((juce::CharPointer_UTF32::CharType) (unsigned char) bytes[i]);
    // The UTF-32 pointer carries no length, so the string ends at this zero.
    latin1.push_back (0);

    return juce::String (juce::CharPointer_UTF32 (latin1.data()));
}

void TextBuilder::append (juce::juce_wchar character)
{
    char encoded[8] = {};
    juce::CharPointer_UTF8 end (encoded);
    // Moves end past the bytes it stores, so encoded up to end is exactly this character.
    end.write (character);
    bytes.append (encoded, end.getAddress());
}

std::optional<juce::String> readTextFile (const juce::File& file, juce::int64 maxBytes)
{
    if (! file.existsAsFile())
        return std::nullopt;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return std::nullopt;

    juce::MemoryBlock data;
    stream.readIntoMemoryBlock (data, (ssize_t) maxBytes);
    return decodeText (data.getData(), data.getSize());
}

} // namespace zr5
