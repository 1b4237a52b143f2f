#include "engine/dsp/XmlReader.h"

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

juce::String decodeEntities (const juce::String& raw)
{
    if (! raw.containsChar ('&'))
        return raw;

    juce::String result;
    auto p = raw.getCharPointer();

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c != '&')
        {
            result += c;
            continue;
        }

        auto end = p;
        int length = 0;
        while (! end.isEmpty() && *end != ';' && length < 12)
        {
            ++end;
            ++length;
        }

        if (end.isEmpty() || *end != ';')
        {
            result += c;
            continue;
        }

        const juce::String entity (p, end);
        juce::juce_wchar decoded = 0;

        if (entity == "amp")
            decoded = '&';
        else if (entity == "lt")
            decoded = '<';
        else if (entity == "gt")
            decoded = '>';
        else if (entity == "quot")
            decoded = '"';
        else if (entity == "apos")
            decoded = '\'';
        else if (entity.startsWithChar ('#'))
        {
            const auto digits = entity.substring (1);
            const auto value = digits.startsWithIgnoreCase ("x")
                ? digits.substring (1).getHexValue32()
                : digits.getIntValue();
            if (value > 0 && value < 0x110000 && ! (value >= 0xd800 && value < 0xe000))
                decoded = (juce::juce_wchar) value;
        }

        if (decoded == 0)
        {
            result += c;
            continue;
        }

        result += decoded;
        p = end + 1;
    }

    return result;
}

using Attributes = std::vector<std::pair<juce::String, juce::String>>;

/** An attribute value written back into XML text, every markup character escaped. */
juce::String escapedValue (const juce::String& value)
{
    juce::String result;
    for (auto c : value)
    {
        switch (c)
        {
            case '&': result << "&amp;"; break;
            case '<': result << "&lt;"; break;
            case '>': result << "&gt;"; break;
            case '"': result << "&quot;"; break;
            default:
                if (c < ' ')
                    result << "&#" << (int) c << ';';
                else
                    result += c;
        }
    }
    return result;
}

/** An element with the given attributes in their order, names repeated included. The framework's
    element keeps a repeated name only when its own parser reads it, so the tag is written out as
    one clean empty element for that parser; null when it reads anything else back. */
std::unique_ptr<juce::XmlElement> elementWithRepeatedAttributes (const juce::String& tag,
                                                                 const Attributes& attributes)
{
    juce::String text ("<" + tag);
    for (const auto& [name, value] : attributes)
        text << ' ' << name << "=\"" << escapedValue (value) << '"';
    text << "/>";

    auto element = juce::parseXML (text);
    if (element == nullptr || element->getTagName() != tag
        || element->getNumAttributes() != (int) attributes.size())
        return nullptr;

    for (int i = 0; i < (int) attributes.size(); ++i)
        if (element->getAttributeName (i) != attributes[(size_t) i].first
            || element->getAttributeValue (i) != attributes[(size_t) i].second)
            return nullptr;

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
