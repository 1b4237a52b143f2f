#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace zr5
{

/** Parses the XML the products read from outside: preset files and saved states.

    A small reader of elements and attributes that runs in one pass over the text, so no input can
    make it loop or recurse without bound (the framework's parser can hang on some damaged files).
    Processing instructions and comments are skipped, text content is dropped; a document type
    declaration, a tag that is never closed, a closing tag that does not match, or nesting deeper
    than maxDepth make the whole document unreadable, and so does an element of more than
    maxXmlAttributes attributes (the framework's element finds each by walking all before it, so
    tens of thousands on one element would take seconds). Only what follows the root is ignored.

    @returns the root element, or null
*/
/** Far more attributes than any element the products write (a saved state's root has a few
    dozen). */
constexpr int maxXmlAttributes = 256;

std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text, int maxDepth = 32);

} // namespace zr5
