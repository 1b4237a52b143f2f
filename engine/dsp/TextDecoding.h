#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace zr5
{

/** Text from bytes that come from outside (files, archives): UTF-16 with a byte-order mark, else
    UTF-8 when the bytes are valid UTF-8, else ISO 8859-1 (each byte one character).

    The framework's own decoders read past the end of invalid UTF-8, so everything read from a
    file the user or another program could have written goes through here.
*/
juce::String decodeText (const void* data, size_t numBytes);

/** Text put together piece by piece in time linear in its length. A juce::String grows by
    exactly what is added and finds its own end on every append, so text built up a character at
    a time costs the square of its length: a megabyte took seconds. Reading outside text builds
    its results here.
*/
class TextBuilder
{
public:
    using Pointer = juce::String::CharPointerType;

    void append (juce::juce_wchar character);
    void append (Pointer start, Pointer end)
    {
        bytes.append (start.getAddress(), end.getAddress());
    }
    void append (const char* ascii) { bytes.append (ascii); }

    juce::String toString() const
    {
        return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    }

private:
    std::string bytes; // UTF-8
};

/** The first maxBytes of a file as text, or nothing when it is missing, a folder or unreadable. */
std::optional<juce::String> readTextFile (const juce::File& file, juce::int64 maxBytes);

} // namespace zr5
