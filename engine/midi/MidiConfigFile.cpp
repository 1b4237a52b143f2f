#include "engine/midi/MidiConfigFile.h"

#include "engine/dsp/TextDecoding.h"

#include <cstring>

namespace zr5
{

namespace
{
const char* const separator = " : ";

bool isBlank (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t';
}
} // namespace

MidiConfigFile::Entries MidiConfigFile::emptyEntries() noexcept
{
    Entries entries;
    entries.fill (noController);
    return entries;
}

bool MidiConfigFile::parseLine (const juce::String& line, int& entry)
{
    entry = noController;

    const auto separatorAt = line.indexOf (separator);
    if (separatorAt < 0)
        return false;

    const auto text =
        line.substring (separatorAt + (int) std::strlen (separator)).removeCharacters (";");
    auto p = text.getCharPointer();

    while (isBlank (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    if (! p.isDigit())
        return false;

    // Controller numbers have at most three digits; anything longer is no controller, and
    // stopping early keeps the value from overflowing.
    int value = 0;
    int digits = 0;
    while (p.isDigit())
    {
        if (++digits > 3)
            return false;
        value = value * 10 + (int) (p.getAndAdvance() - '0');
    }

    if (*p == '.')
    {
        ++p;
        while (p.isDigit())
            ++p;
    }

    while (isBlank (*p))
        ++p;

    if (! p.isEmpty())
        return false;

    if (negative)
        value = -value;

    if (value < noController || value > 127)
        return false;

    entry = value;
    return true;
}

MidiConfigFile::ReadResult MidiConfigFile::parse (const juce::String& text)
{
    ReadResult result;
    result.entries = emptyEntries();
    result.existed = true;
    result.intact = true;

    juce::StringArray lines;
    lines.addLines (text);

    for (int i = 0; i < numEntries; ++i)
    {
        if (i >= lines.size() || ! parseLine (lines[i], result.entries[(size_t) i]))
            result.intact = false;
    }

    return result;
}

juce::String MidiConfigFile::format (const Entries& entries)
{
    juce::String text;
    text.preallocateBytes (numEntries * 12);

    for (int i = 0; i < numEntries; ++i)
        text << i << separator << entries[(size_t) i] << ";\r\n";

    return text;
}

MidiConfigFile::ReadResult MidiConfigFile::read (const juce::File& file)
{
    ReadResult result;
    result.entries = emptyEntries();

    if (file == juce::File() || ! file.exists())
        return result;

    result.existed = true;

    if (file.isDirectory())
        return result;

    // 127 short lines are a few hundred bytes; a stray large file is not loaded whole.
    const auto text = readTextFile (file, 64 * 1024);
    if (! text.has_value())
        return result;

    return parse (*text);
}

bool MidiConfigFile::write (const juce::File& file, const Entries& entries)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    if (! file.getParentDirectory().createDirectory())
        return false;

    // replaceWithText turns each "\n" into the given line end; format() already writes CR LF,
    // so the text goes out as it stands.
    return file.replaceWithText (format (entries), false, false, nullptr);
}

} // namespace zr5
