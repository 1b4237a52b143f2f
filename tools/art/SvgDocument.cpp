/*
 * Turns filled paths into the text of an SVG file. Each addPath call formats its element at once
 * and stores the string, and toBytes wraps the stored elements, in the order they were added, in a
 * header and one group. Later paths therefore paint over earlier ones. Ids are written as given,
 * without escaping, so they must be plain names.
 */
#include "tools/art/SvgDocument.h"

namespace zr5::art
{

namespace
{
// Rounds to two decimals and drops trailing zeros: 12.5 gives 12.5 and 12 gives 12, not 12.00. A
// tiny negative such as -0.001 would come out as -0 and is turned into 0.
juce::String number (float v)
{
    auto text = juce::String (std::round (v * 100.0f) / 100.0f, 2);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? juce::String ("0") : text;
}

juce::String point (float x, float y)
{
    return number (x) + " " + number (y);
}

juce::String colourText (juce::Colour c)
{
    return "#" + c.toDisplayString (false);
}
} // namespace

SvgDocument::SvgDocument (float w, float h, juce::String id)
    : width (w)
    , height (h)
    , groupId (std::move (id))
{
}

void SvgDocument::addPath (const juce::String& id, const juce::Path& path, juce::Colour colour)
{
    // colourText drops the alpha, so a translucent colour would be written as a solid one.
    jassert (colour.isOpaque());
    juce::String element ("<path");
    if (id.isNotEmpty())
        element << " id=\"" << id << "\"";
    element << " fill=\"" << colourText (colour) << "\"";
    // Non-zero is SVG's default, so just the even-odd case needs an attribute.
    if (! path.isUsingNonZeroWinding())
        element << " fill-rule=\"evenodd\"";
    element << " d=\"" << pathData (path) << "\"/>";
    elements.add (element);
}

juce::MemoryBlock SvgDocument::toBytes() const
{
    juce::String text;
    const auto w = number (width);
    const auto h = number (height);
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
         << "\" viewBox=\"0 0 " << w << " " << h << "\">\n"
         << "<g id=\"" << groupId << "\">\n";
    for (auto& e : elements)
        text << e << "\n";
    text << "</g>\n</svg>\n";
    // The block copies the bytes, so it outlives the local string; the terminating null is not
    // counted.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::String SvgDocument::pathData (const juce::Path& path)
{
    juce::String d;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: d << "M" << point (it.x1, it.y1); break;
            case juce::Path::Iterator::lineTo: d << "L" << point (it.x1, it.y1); break;
            case juce::Path::Iterator::quadraticTo:
                d << "Q" << point (it.x1, it.y1) << " " << point (it.x2, it.y2);
                break;
            case juce::Path::Iterator::cubicTo:
                d << "C" << point (it.x1, it.y1) << " " << point (it.x2, it.y2) << " "
                  << point (it.x3, it.y3);
                break;
            case juce::Path::Iterator::closePath: d << "Z"; break;
            default: break;
        }
    }
    return d;
}

} // namespace zr5::art
