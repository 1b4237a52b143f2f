#include "presets/PresetReader.h"

#include "presets/RegularFiles.h"

#include "engine/dsp/TextDecoding.h"
#include "engine/dsp/XmlReader.h"

namespace zr5
{

namespace
{
/** The text with every exponent of more than nine significant digits cut to nine nines. The
    framework's parser adds up an exponent's digits in an int, which a file's "1e2222222222" would
    overflow; an exponent that long gives infinity or zero either way.
*/
juce::String withBoundedExponents (const juce::String& text)
{
    if (! text.containsAnyOf ("eE"))
        return text;

    constexpr int maximumDigits = 9;
    constexpr char nines[] = "999999999";
    static_assert (sizeof (nines) == maximumDigits + 1);

    TextBuilder result;
    auto p = text.getCharPointer();
    auto copied = p; // the start of what is not in the result yet

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c != 'e' && c != 'E')
            continue;

        if (*p == '-' || *p == '+')
            ++p;

        const auto zeros = p;
        while (*p == '0')
            ++p;

        int significant = 0;
        auto run = p;
        while (run.isDigit())
        {
            ++significant;
            ++run;
        }

        // The leading zeros go with the cut exponent.
        if (significant > maximumDigits)
        {
            result.append (copied, zeros);
            result.append (nines);
            p = run;
            copied = p;
        }
    }

    result.append (copied, p);
    return result.toString();
}

std::optional<float> readNumber (const juce::String& text)
{
    const auto value = (float) withBoundedExponents (text).getDoubleValue();
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

bool isDroppedName (const juce::String& name)
{
    for (auto* dropped :
         { "GUI Size", "GUI Color", "Reserved", "Reserved 2", "Midi CC off/Def", "Midi CC Learn" })
        if (name == dropped)
            return true;

    return false;
}
} // namespace

std::optional<std::vector<PresetEntry>> parsePresetText (const juce::String& text)
{
    // Our files nest two deep. The text alone is parsed: no entity, document type or other source
    // is resolved.
    const auto root = parseXml (text, 32);
    if (root == nullptr)
        return std::nullopt;

    std::vector<PresetEntry> entries;

    for (auto* child : root->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("PARAM"))
            continue;

        const auto numAttributes = child->getNumAttributes();
        auto name = numAttributes > 0 ? child->getAttributeValue (0) : juce::String();
        auto value = readNumber (numAttributes > 1 ? child->getAttributeValue (1) : juce::String());

        if (isDroppedName (name))
            continue;

        if (name == "Sidechain Filte" || name == "Filter Sidechai")
        {
            name = "Sidechain Amoun";
            value = 0.0f;
        }

        entries.push_back ({ name, value });
    }

    return entries;
}

std::optional<std::vector<PresetEntry>> readPresetEntries (const juce::File& file)
{
    const auto content = readRegularFile (file, maxPresetFileBytes);
    if (! content.isOk())
        return std::nullopt;

    return parsePresetText (decodeText (content.data.getData(), content.data.getSize()));
}

} // namespace zr5
