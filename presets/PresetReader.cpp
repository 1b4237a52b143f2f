#include "presets/PresetReader.h"

#include "engine/dsp/TextDecoding.h"

namespace zr5
{

namespace
{
    // Our files nest two deep; anything far deeper is not a preset and could exhaust the stack of
    // the recursive XML parser.
    constexpr int maxNesting = 32;

    bool nestsTooDeep (const juce::String& text)
    {
        int depth = 0;
        auto p = text.getCharPointer();

        while (! p.isEmpty())
        {
            const auto c = p.getAndAdvance();
            if (c != '<')
                continue;

            const auto next = *p;
            if (next == '/')
            {
                --depth;
                continue;
            }

            if (next == '?' || next == '!')
                continue;

            // An opening tag: find its end, skipping quoted attribute values.
            juce::juce_wchar quote = 0, previous = 0;
            while (! p.isEmpty())
            {
                const auto t = p.getAndAdvance();
                if (quote != 0)
                {
                    if (t == quote)
                        quote = 0;
                }
                else if (t == '"' || t == '\'')
                {
                    quote = t;
                }
                else if (t == '>')
                {
                    if (previous != '/' && ++depth > maxNesting)
                        return true;
                    break;
                }
                previous = t;
            }
        }

        return false;
    }

    std::optional<float> readNumber (const juce::String& text)
    {
        const auto value = (float) text.getDoubleValue();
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
    if (text.containsIgnoreCase ("<!DOCTYPE") || nestsTooDeep (text))
        return std::nullopt;

    // Parsed from the text alone: the document has no source to resolve anything else against.
    juce::XmlDocument document (text);
    const auto root = document.getDocumentElement();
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
    if (file == juce::File() || ! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return std::nullopt;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;

    // Read at most one byte past the limit, in case the file grew since its size was taken.
    juce::MemoryBlock data;
    if (in.readIntoMemoryBlock (data, maxPresetFileBytes + 1) > (size_t) maxPresetFileBytes)
        return std::nullopt;

    return parsePresetText (decodeText (data.getData(), data.getSize()));
}

} // namespace zr5
