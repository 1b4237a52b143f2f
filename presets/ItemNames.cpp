/*
 * Decides which text may become a file or folder name and builds the child path from it. All
 * validation rests on one per-character test, to which isValidItemName adds rules for the whole
 * name. childItemFor then checks the finished path as well. The functions share no state.
 */
#include "presets/ItemNames.h"

namespace zr5
{

namespace
{
// File systems hold 255 bytes per name; room is kept for ".kivo", ".png" or ".zkivo".
constexpr size_t maxNameBytes = 240;
} // namespace

bool isFileNameCharacter (juce::juce_wchar c)
{
    if (c < 32 || c == 127)
        return false;

    return juce::CharPointer_ASCII ("\\/:*?\"<>|").indexOf (c) < 0;
}

juce::String typedNameInput (const juce::String& text, int currentLength)
{
    juce::String kept;
    // With 30 characters in the field the room is 3, so pasting "a/b/c/d" adds "abc": refused
    // characters use up no room.
    const int room = juce::jmax (0, maxTypedNameLength - currentLength);

    for (auto p = text.getCharPointer(); ! p.isEmpty() && kept.length() < room;)
    {
        const auto c = p.getAndAdvance();
        if (isFileNameCharacter (c))
            kept += juce::String::charToString (c);
    }

    return kept;
}

bool isValidItemName (const juce::String& name)
{
    // The trim only detects a blank name; surrounding spaces stay part of an accepted one.
    if (name.trim().isEmpty() || name.startsWithChar ('.'))
        return false;

    if (name.getNumBytesAsUTF8() > maxNameBytes)
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
        if (! isFileNameCharacter (p.getAndAdvance()))
            return false;

    return true;
}

bool isValidTypedName (const juce::String& name)
{
    // At most 33 characters take at most 132 bytes in UTF-8, so the byte limit matters only for
    // names that were not typed.
    return isValidItemName (name) && name.length() <= maxTypedNameLength;
}

juce::File childItemFor (const juce::File& parent, const juce::String& name)
{
    if (parent == juce::File() || ! isValidItemName (name))
        return {};

    const auto child = parent.getChildFile (name);
    if (child.getParentDirectory() != parent || child.getFileName() != name)
        return {};

    return child;
}

juce::String renamedPackName (const juce::String& typed)
{
    return typed.removeCharacters (".'");
}

juce::String packNameOfArchive (const juce::File& archive)
{
    const auto name = archive.getFileNameWithoutExtension();
    // Only the last extension goes: "a.b.zkivo" gives "a.b".
    return isValidItemName (name) ? name : juce::String();
}

} // namespace zr5
