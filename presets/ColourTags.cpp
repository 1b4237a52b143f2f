#include "presets/ColourTags.h"

#include "presets/LibraryCache.h"
#include "presets/LibraryFolders.h"
#include "presets/QuickFileWrites.h"

namespace zr5::ColourTags
{

namespace
{
// A known tag is one byte; a larger file is no known tag and is not read.
constexpr juce::int64 longestTagBytes = 8;

bool isPresetFile (const juce::File& preset)
{
    return preset != juce::File() && preset.existsAsFile();
}

juce::String shortTagName (const juce::String& name)
{
    // 64-bit FNV-1a over the name's bytes: tells apart names that begin alike.
    juce::uint64 hash = 14695981039346656037ull;
    for (auto p = name.toRawUTF8(); *p != 0; ++p)
        hash = (hash ^ (juce::uint8) *p) * 1099511628211ull;
    const auto suffix = "~" + juce::String::toHexString (hash).paddedLeft ('0', 16);

    juce::String start;
    const auto room = (size_t) (maxTagFileNameBytes - suffix.getNumBytesAsUTF8());
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto next = start + juce::String::charToString (p.getAndAdvance());
        if (next.getNumBytesAsUTF8() > room)
            break;
        start = next;
    }

    return start + suffix;
}

/** True when a preset whose folder name is a shorter start of this one's joins to the same
    name: "Lead" / "Pad Soft.kivo" for "Lead Pad" / "Soft.kivo". The joined name is then that
    preset's, as it has always been, and this one needs a name of its own. */
bool joinsLikeAShorterFolder (const juce::File& preset)
{
    const auto folder = preset.getParentDirectory();
    const auto name = folder.getFileName();

    for (int space = name.indexOfChar (' '); space >= 0; space = name.indexOfChar (space + 1, ' '))
        if (space > 0
            && folder.getSiblingFile (name.substring (0, space))
                   .getChildFile (name.substring (space + 1) + " " + preset.getFileName())
                   .existsAsFile())
            return true;

    return false;
}
} // namespace

juce::File tagFileFor (const juce::File& preset, const juce::File& tagsFolder)
{
    const auto folderName = preset.getParentDirectory().getFileName();
    auto name = folderName + " " + preset.getFileName();

    // The folder name's length sets it apart from any other preset's joined name, and no preset
    // file name ends that way.
    if (joinsLikeAShorterFolder (preset))
        name << "~" << folderName.length();

    const auto fileName =
        name.getNumBytesAsUTF8() <= (size_t) maxTagFileNameBytes ? name : shortTagName (name);

    // Joined by hand: getChildFile would read a name that begins with "~" (a pack folder of
    // that name) as a path of its own, outside the tags folder.
    return juce::File (tagsFolder.getFullPathName() + juce::File::getSeparatorString() + fileName);
}

juce::String readTag (const juce::File& preset, const juce::File& tagsFolder)
{
    if (! isPresetFile (preset))
        return {};

    const auto tagFile = tagFileFor (preset, tagsFolder);
    if (! tagFile.existsAsFile() || tagFile.getSize() > longestTagBytes)
        return {};

    return tagFile.loadFileAsString();
}

bool writeTag (const juce::File& preset, const juce::String& letter, const juce::File& tagsFolder)
{
    if (! isPresetFile (preset))
        return false;

    const auto tagFile = tagFileFor (preset, tagsFolder);
    if (tagFile.isDirectory() || (! tagFile.existsAsFile() && ! tagFile.create().wasOk()))
        return false;

    // The framework's own temporary file is named after the target and would pass the limit.
    const juce::TemporaryFile temporary (
        tagFile, tagsFolder.getNonexistentChildFile (".tag", ".tmp", false));
    if (! temporary.getFile().appendText (letter, false, false, nullptr))
        return false;

    if (! temporary.overwriteTargetFileWithTemporary())
        return false;

    LibraryCache::shared().tagWritten (tagFile, letter);
    return true;
}

bool writeDefaultTag (const juce::File& preset, const juce::File& tagsFolder)
{
    if (! isPresetFile (preset) || ! makeFolder (tagsFolder))
        return false;

    // Made only where no tag file is: there is no old content to keep, so one plain write does.
    const auto tagFile = tagFileFor (preset, tagsFolder);
    if (! writeNewFile (tagFile, "g", 1))
        return false;

    LibraryCache::shared().tagWritten (tagFile, "g");
    return true;
}

bool moveTag (const juce::File& before, const juce::File& after, const juce::File& tagsFolder)
{
    const auto from = tagFileFor (before, tagsFolder);
    const auto to = tagFileFor (after, tagsFolder);
    if (from == to || ! from.existsAsFile() || to.isDirectory())
        return false;

    const auto tag = from.getSize() <= longestTagBytes ? from.loadFileAsString() : juce::String();
    if (! copyFileReplacing (from, to))
        return false;

    LibraryCache::shared().tagWritten (to, tag);
    from.deleteFile();
    LibraryCache::shared().tagWritten (from, {});
    return true;
}

juce::uint32 buttonColourFor (const juce::String& tag)
{
    for (const auto* letter : { "y", "o", "r" })
        if (tag == letter)
            for (const auto& swatch : swatches)
                if (tag == swatch.letter)
                    return swatch.colour;

    return untaggedColour;
}

juce::uint32 buttonColourOf (const juce::File& preset, const juce::File& tagsFolder)
{
    return buttonColourFor (readTag (preset, tagsFolder));
}

} // namespace zr5::ColourTags
