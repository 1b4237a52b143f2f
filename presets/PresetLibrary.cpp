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

    return {};
}

} // namespace zr5
