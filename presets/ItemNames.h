#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** Names of packs and presets: what a user may type, and what may become a folder or a file.

    Pack names, preset names and archive names are outside input. Every operation that turns one
    into a folder or a file goes through childItemFor, so a name can never reach another folder,
    the folder itself or a hidden entry.
*/

/** Most characters a user may type as the name of a pack or a preset. */
constexpr int maxTypedNameLength = 33;

/** True for a character that may stand in a file name on every system packs travel to: not a
    control character and none of \ / : * ? " < > |.
*/
bool isFileNameCharacter (juce::juce_wchar c);

/** What typing (or pasting) text into a name field that holds currentLength characters adds: its
    file-name characters, as many as still fit within maxTypedNameLength.
*/
juce::String typedNameInput (const juce::String& text, int currentLength);

/** True when the name can be the name of one pack folder or preset file: a single path component
    of file-name characters, not blank, not "." or "..", not starting with a dot (hidden), and
    short enough for the file system with an extension added.
*/
bool isValidItemName (const juce::String& name);

/** True when a typed name is valid and no longer than maxTypedNameLength. */
bool isValidTypedName (const juce::String& name);

/** The entry of that name directly inside parent, or an empty File when the name is not valid or
    the result would not lie directly inside parent.
*/
juce::File childItemFor (const juce::File& parent, const juce::String& name);

/** The name a pack rename asks for: the typed text with every "." and every "'" removed. */
juce::String renamedPackName (const juce::String& typed);

/** The pack name an archive file gives: its file name without the extension, or the empty text
    when that is not a valid name ("..zkivo", "...zkivo", ".zkivo").
*/
juce::String packNameOfArchive (const juce::File& archive);

} // namespace zr5
