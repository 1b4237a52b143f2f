#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace zr5
{

/** Text from bytes that come from outside (files, archives): UTF-16 with a byte-order mark, else
    UTF-8 when the bytes are valid UTF-8, else ISO 8859-1 (each byte one character).

    The framework's own decoders read past the end of invalid UTF-8, so everything read from a
    file the user or another program could have written goes through here.
*/
juce::String decodeText (const void* data, size_t numBytes);

/** The first maxBytes of a file as text, or nothing when it is missing, a folder or unreadable. */
std::optional<juce::String> readTextFile (const juce::File& file, juce::int64 maxBytes);

} // namespace zr5
