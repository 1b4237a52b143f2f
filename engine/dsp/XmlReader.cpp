#include "engine/dsp/XmlReader.h"

#include "engine/dsp/TextDecoding.h"

#include <vector>

namespace zr5
{

namespace
{
using Pointer = juce::String::CharPointerType;

bool isNameCharacter (juce::juce_wchar c) noexcept
{
    return c > ' ' && c != '=' && c != '>' && c != '/' && c != '<' && c != '"' && c != '\'';
}

void skipWhitespace (Pointer& p) noexcept
{
    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;
}

bool startsWith (Pointer p, const char* literal) noexcept
{
    for (; *literal != 0; ++literal, ++p)
        if (p.isEmpty() || *p != (juce::juce_wchar) (unsigned char) *literal)
            return false;

    return true;
}

/** Moves past the next occurrence of the terminator; false when the text ends first. */
bool skipPast (Pointer& p, const char* terminator) noexcept
{
    while (! p.isEmpty())
    {
        if (startsWith (p, terminator))
        {
            p += (int) strlen (terminator);
            return true;
        }
        ++p;
    }

    return false;
}

juce::String readName (Pointer& p)
{
    const auto start = p;
    while (! p.isEmpty() && isNameCharacter (*p))
        ++p;

    return juce::String (start, p);
}

/** True when the text from start to end is the literal. */
bool isLiteral (Pointer start, Pointer end, const char* literal) noexcept
{
    return startsWith (start, literal) && (int) (end - start) == (int) strlen (literal);
}

/** The character a numeric entity's text ("#38", "#x26", without "&" and ";") stands for, read
    as the framework's string conversions read it, or 0. */
juce::juce_wchar numericEntity (Pointer start, Pointer end) noexcept
{
    ++start; // '#'
    juce::int64 value = 0;

    if (start != end && (*start == 'x' || *start == 'X'))
    {
        // As String::getHexValue32: every hexadecimal digit counts, anything else is skipped.
        juce::uint32 hex = 0;
        for (++start; start != end; ++start)
            if (const auto digit = juce::CharacterFunctions::getHexDigitValue (*start); digit >= 0)
                hex = (hex << 4) | (juce::uint32) digit;
        value = (juce::int32) hex;
    }
    else
    {
        // As String::getIntValue: the leading digits after any white space and a minus sign.
        // The text ends at ';', which is no digit.
        value = juce::CharacterFunctions::getIntValue<int> (start);
    }

    return value > 0 && value < 0x110000 && ! (value >= 0xd800 && value < 0xe000)
        ? (juce::juce_wchar) value
        : 0;
}

/** The character an entity's text (without "&" and ";") stands for, or 0 for none known. */
juce::juce_wchar entityCharacter (Pointer start, Pointer end) noexcept
{
    if (isLiteral (start, end, "amp"))
        return '&';
    if (isLiteral (start, end, "lt"))
        return '<';
    if (isLiteral (start, end, "gt"))
        return '>';
    if (isLiteral (start, end, "quot"))
        return '"';
    if (isLiteral (start, end, "apos"))
        return '\'';
    if (start != end && *start == '#')
        return numericEntity (start, end);
    return 0;
}

/** The text with its entities decoded; an '&' that starts none stays as it is. Each piece goes
    into the result once: the text may be a megabyte of entities. */
juce::String decodeEntities (const juce::String& raw)
{
    if (! raw.containsChar ('&'))
        return raw;

    TextBuilder result;
    auto p = raw.getCharPointer();
    auto copied = p; // the start of what is not in the result yet

    while (! p.isEmpty())
    {
        if (*p != '&')
        {
            ++p;
            continue;
        }

        const auto ampersand = p++;
        auto end = p;
        for (int length = 0; ! end.isEmpty() && *end != ';' && length < 12; ++length)
            ++end;

        if (end.isEmpty() || *end != ';')
            continue;

        if (const auto decoded = entityCharacter (p, end); decoded != 0)
        {
            result.append (copied, ampersand);
            result.append (decoded);
            p = end + 1;
            copied = p;
        }
    }

    result.append (copied, p);
    return result.toString();
}

using Attributes = std::vector<std::pair<juce::String, juce::String>>;

/** An element with the given attributes in their order, names repeated included. The framework's
    element keeps a repeated name only when its own parser reads it, so the tag is written out as
    one clean empty element of empty values for that parser; null when it reads anything else
    back. The values are then put in place one by one: through the parser, every escaped
    character of a value would cost a copy of all the value before it.
*/
std::unique_ptr<juce::XmlElement> elementWithRepeatedAttributes (const juce::String& tag,
                                                                 const Attributes& attributes)
{
    TextBuilder text;
    text.append ("<");
    text.append (tag.getCharPointer(), tag.getCharPointer().findTerminatingNull());
    for (const auto& [name, value] : attributes)
    {
        text.append (" ");
        text.append (name.getCharPointer(), name.getCharPointer().findTerminatingNull());
        text.append ("=\"\"");
    }
    text.append ("/>");

    auto element = juce::parseXML (text.toString());
    if (element == nullptr || element->getTagName() != tag
        || element->getNumAttributes() != (int) attributes.size())
        return nullptr;

    for (int i = 0; i < (int) attributes.size(); ++i)
    {
        if (element->getAttributeName (i) != attributes[(size_t) i].first
            || element->getAttributeValue (i).isNotEmpty())
            return nullptr;

        // The element has no setter by position, and a setter by name sets the first of a
        // repeated name: the value is the attribute's own string, not a constant one.
        const_cast<juce::String&> (element->getAttributeValue (i)) = attributes[(size_t) i].second;
    }

    return element;
}

/** Reads the attributes of an opening tag up to and including its '>' (or "/>"), in document
    order; a repeated name is kept as often as it appears, as the framework's parser does.
    @returns false when the tag is malformed; selfClosing tells which end it had */
bool readAttributes (Pointer& p, Attributes& attributes, bool& selfClosing)
{
    for (;;)
    {
        skipWhitespace (p);

        if (p.isEmpty())
            return false;

        if (*p == '>')
        {
            ++p;
            selfClosing = false;
            return true;
        }

        if (*p == '/')
        {
            ++p;
            if (p.isEmpty() || *p != '>')
                return false;
            ++p;
            selfClosing = true;
            return true;
        }

        const auto name = readName (p);
        if (name.isEmpty())
            return false;

        skipWhitespace (p);
        if (p.isEmpty() || *p != '=')
            return false;
        ++p;
        skipWhitespace (p);

        if (p.isEmpty() || (*p != '"' && *p != '\''))
            return false;

        const auto quote = p.getAndAdvance();
        const auto start = p;
        while (! p.isEmpty() && *p != quote)
            ++p;

        if (p.isEmpty())
            return false;

        if ((int) attributes.size() >= maxXmlAttributes)
            return false;

        attributes.emplace_back (name, decodeEntities (juce::String (start, p)));
        ++p;
    }
}

/** The element of an opening tag with its attributes. */
std::unique_ptr<juce::XmlElement> makeElement (const juce::String& tag,
                                               const Attributes& attributes)
{
    auto element = std::make_unique<juce::XmlElement> (tag);
    bool repeated = false;

    for (const auto& [name, value] : attributes)
    {
        repeated = repeated || element->hasAttribute (name);
        element->setAttribute (name, value);
    }

    if (repeated)
        if (auto whole = elementWithRepeatedAttributes (tag, attributes))
            return whole;

    return element;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text, int maxDepth)
{
    auto p = text.getCharPointer();
    std::unique_ptr<juce::XmlElement> root;

    // The framework's element appends a child by walking all the children before it; each open
    // element's children are kept here and linked in when it closes, last to first, each one
    // put in front, so that a long list is built in linear time.
    struct OpenElement
    {
        juce::XmlElement* element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };
    std::vector<OpenElement> open;

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            if (root == nullptr && ! juce::CharacterFunctions::isWhitespace (*p)
                && *p != 0xfeff) // text before the root
                return nullptr;

            ++p; // text content is not kept
            continue;
        }

        if (startsWith (p, "<?"))
        {
            if (! skipPast (p, "?>"))
                return nullptr;
            continue;
        }

        if (startsWith (p, "<!--"))
        {
            if (! skipPast (p, "-->"))
                return nullptr;
            continue;
        }

        if (startsWith (p, "<![CDATA["))
        {
            if (open.empty() || ! skipPast (p, "]]>"))
                return nullptr;
            continue;
        }

        if (startsWith (p, "<!"))
            return nullptr; // document types and their entities are not read

        if (startsWith (p, "</"))
        {
            p += 2;
            const auto name = readName (p);
            skipWhitespace (p);

            // Like the framework's reader, any closing tag closes the innermost open element.
            if (open.empty() || p.isEmpty() || *p != '>')
                return nullptr;

            ++p;
            auto& closed = open.back();
            for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
                closed.element->prependChildElement (child->release());
            open.pop_back();

            if (open.empty())
                return root;

            continue;
        }

        ++p;
        const auto name = readName (p);
        if (name.isEmpty() || ! juce::XmlElement::isValidXmlName (name))
            return nullptr;

        if ((int) open.size() >= maxDepth)
            return nullptr;

        Attributes attributes;
        bool selfClosing = false;
        if (! readAttributes (p, attributes, selfClosing))
            return nullptr;

        auto element = makeElement (name, attributes);

        auto* added = element.get();
        if (root == nullptr)
            root = std::move (element);
        else
            open.back().children.push_back (std::move (element));

        if (selfClosing)
        {
            if (open.empty())
                return root;
        }
        else
        {
            open.push_back ({ added, {} });
        }
    }

    return nullptr; // the text ended inside an element, or held none
}

} // namespace zr5
