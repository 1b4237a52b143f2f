#include "presets/PresetLibrary.h"

namespace zr5
{

namespace
{
const char* const packSeparator = " ,,, ";
constexpr int maxStoredPathLength = 150;

bool climbs (const juce::String& path)
{
    juce::StringArray parts;
    parts.addTokens (path, juce::File::getSeparatorString(), {});
    return parts.contains ("..") || parts.contains (".");
}

/** The entry of that name directly inside the folder, or an empty File for a name that is no
    single entry ("", "..", a path of its own). */
juce::File entryIn (const juce::File& folder, const juce::String& name)
{
    if (name.isEmpty() || climbs (name) || name.containsChar (juce::File::getSeparatorChar()))
        return {};

    const juce::File entry (folder.getFullPathName() + juce::File::getSeparatorString() + name);
    return entry.getParentDirectory() == folder ? entry : juce::File();
}

/** Where a path of a library that has moved (a state or session from another machine or user)
    lies in today's: the pack of the same name under the presets folder, and in it the file of
    the same name; a file directly inside a settings folder of the same name is looked for in
    today's settings folder (the INIT preset). Empty where nothing of that name is there.
*/
juce::File foundAgain (const juce::File& old, const juce::File& presetsFolder,
                       const juce::File& settingsFolder, bool isPack)
{
    if (isPack)
    {
        const auto pack = entryIn (presetsFolder, old.getFileName());
        return pack.isDirectory() ? pack : juce::File();
    }

    const auto parent = old.getParentDirectory().getFileName();
    const auto inPack = entryIn (entryIn (presetsFolder, parent), old.getFileName());
    if (inPack.existsAsFile())
        return inPack;

    const auto inSettings = entryIn (settingsFolder, old.getFileName());
    if (parent == settingsFolder.getFileName() && inSettings.existsAsFile())
        return inSettings;

    return {};
}
} // namespace

juce::String joinPackList (const juce::Array<juce::File>& packs)
{
    juce::StringArray paths;
    for (const auto& pack : packs)
        paths.add (pack.getFullPathName().substring (0, maxStoredPathLength));

    return paths.joinIntoString (packSeparator);
}

juce::Array<juce::File> splitPackList (const juce::String& text, const juce::File& presetsFolder)
{
    juce::Array<juce::File> packs;
    const int separatorLength = juce::String (packSeparator).length();
    int start = 0;

    while (start <= text.length())
    {
        auto end = text.indexOf (start, packSeparator);
        if (end < 0)
            end = text.length();

        const auto piece = text.substring (start, end);
        if (juce::File::isAbsolutePath (piece))
        {
            const juce::File pack (piece);
            if (isInsideFolder (pack, presetsFolder) && pack.exists())
                packs.add (pack);
            else if (! climbs (piece) && ! isInsideFolder (pack, presetsFolder))
                if (const auto moved = foundAgain (pack, presetsFolder, {}, true);
                    moved != juce::File())
                    packs.add (moved);
        }

        start = end + separatorLength;
    }

    return packs;
}

bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    return folder != juce::File() && file.isAChildOf (folder) && ! climbs (file.getFullPathName());
}

juce::File storedPresetFile (const juce::File& presetsFolder, const juce::File& settingsFolder,
                             const juce::String& legacyFolder, const juce::String& storedPath)
{
    // getChildFile folds ".." into the path, but keeps an absolute path as it is written.
    if (climbs (legacyFolder) || climbs (storedPath))
        return {};

    const auto file = presetsFolder.getChildFile (legacyFolder).getChildFile (storedPath);

    // With nothing stored the result is the presets folder itself; the caller looks for a file.
    if (file == presetsFolder || isInsideFolder (file, presetsFolder)
        || isInsideFolder (file, settingsFolder))
        return file;

    // Never the file that the path names outside the library: at most ours of the same name.
    return foundAgain (file, presetsFolder, settingsFolder, false);
}

} // namespace zr5
