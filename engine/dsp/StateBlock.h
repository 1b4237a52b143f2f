#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace zr5
{

/** Reads the XML of a saved-state block in the framework's binary XML form (a magic number, the
    text length, the text): the hosts hand these back, so they are outside input.

    Unlike the framework's own reader it refuses text that is not valid UTF-8, which the
    framework's XML parser would read past its end, and parses with parseXml, which cannot hang.
    Returns null for anything it cannot read.
*/
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);

} // namespace zr5
