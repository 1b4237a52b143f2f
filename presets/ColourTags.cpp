#include "presets/ColourTags.h"

#include "presets/LibraryCache.h"
#include "presets/LibraryFolders.h"
#include "presets/QuickFileWrites.h"

#include "presets/RegularFiles.h"
#include <atomic>

namespace zr5::ColourTags
{

namespace
{
// A known tag is one byte; a larger file is no known tag and is not read.
constexpr juce::int64 longestTagBytes = 8;

std::atomic<int> checks { 0 };

bool isFileCounted (const juce::File& file)
{
    ++checks;
    return file.existsAsFile();
}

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
            && isFileCounted (
                folder.getSiblingFile (name.substring (0, space))
                    .getChildFile (name.substring (space + 1) + " " + preset.getFileName())))
            return true;

    return false;
}

// A tag file that is moved may hold anything; it is copied up to this size.
constexpr juce::int64 longestMovedTagBytes = 65536;

/** A tag file's content as text, or empty text for anything that is no known tag. */
juce::String tagIn (const juce::File& tagFile)
{
    return readSmallTextFile (tagFile, longestTagBytes);
}

/** Moves a tag file onto another, replacing what was there. */
bool moveTagFile (const juce::File& from, const juce::File& to)
{
    const auto tag = tagIn (from);
    if (! copyFileReplacing (from, to, longestMovedTagBytes))
        return false;

    LibraryCache::shared().tagWritten (to, tag);
    from.deleteFile();
    LibraryCache::shared().tagWritten (from, {});
    return true;
}

/** The tag file of that name in the folder, in its short form where the name is too long. */
juce::String tagFileNameOf (const juce::String& name)
{
    return name.getNumBytesAsUTF8() <= (size_t) maxTagFileNameBytes ? name : shortTagName (name);
}

juce::File tagFileNamed (const juce::String& name, const juce::File& tagsFolder)
{
    // Joined by hand: getChildFile would read a name that begins with "~" (a pack folder of
    // that name) as a path of its own, outside the tags folder.
    return juce::File (tagsFolder.getFullPathName() + juce::File::getSeparatorString()
                       + tagFileNameOf (name));
}

juce::String joinedName (const juce::File& preset)
{
    return preset.getParentDirectory().getFileName() + " " + preset.getFileName();
}

/** The tag file of a preset that a shorter folder's preset joins alike: the joined name followed
    by "~" and its folder name's length, which sets it apart from any other preset's joined name
    (no preset file name ends that way). */
juce::String ownTagName (const juce::File& preset)
{
    return joinedName (preset) + "~"
        + juce::String (preset.getParentDirectory().getFileName().length());
}

juce::File ownTagFileFor (const juce::File& preset, const juce::File& tagsFolder)
{
    return tagFileNamed (ownTagName (preset), tagsFolder);
}
} // namespace

juce::File tagFileFor (const juce::File& preset, const juce::File& tagsFolder)
{
    // Once a preset has a name of its own, it keeps it, also after the other has gone.
    const auto own = ownTagFileFor (preset, tagsFolder);
    if (isFileCounted (own) || joinsLikeAShorterFolder (preset))
        return own;

    return tagFileNamed (joinedName (preset), tagsFolder);
}

int fileChecks()
{
    return checks.load();
}

TagNamer::TagNamer (std::shared_ptr<const LibraryCache::Tags> tagsKnown)
    : tags (std::move (tagsKnown))
{
}

juce::String TagNamer::nameFor (const juce::File& preset)
{
    const auto folder = preset.getParentDirectory();
    if (folder.getFullPathName() != folderPath)
    {
        // The presets of this folder that a shorter folder's preset joins to, as
        // joinsLikeAShorterFolder finds them, from each shorter folder's listing.
        folderPath = folder.getFullPathName();
        joinsAlike.clear();
        const auto name = folder.getFileName();
        for (int space = name.indexOfChar (' '); space >= 0;
             space = name.indexOfChar (space + 1, ' '))
        {
            if (space == 0)
                continue;
            const auto start = name.substring (space + 1) + " ";
            const auto shorter = LibraryCache::shared().entriesOf (
                folder.getSiblingFile (name.substring (0, space)));
            for (const auto& entry : *shorter)
                if (! entry.isDirectory && entry.file.getFileName().startsWith (start))
                    joinsAlike.insert (entry.file.getFileName().substring (start.length()));
        }
    }

    // As tagFileFor: the preset's own name once it has one, or where another joins alike.
    const auto own = tagFileNameOf (ownTagName (preset));
    if (tags->count (own) > 0 || joinsAlike.count (preset.getFileName()) > 0)
        return own;
    return tagFileNameOf (joinedName (preset));
}

juce::String TagNamer::tagOf (const juce::File& preset)
{
    const auto tag = tags->find (nameFor (preset));
    return tag != tags->end() ? tag->second : juce::String();
}

void makeRoomFor (const juce::File& newPreset, const juce::File& tagsFolder)
{
    if (newPreset == juce::File() || newPreset.exists())
        return;

    // The presets of a longer folder name that join alike: "Lead Pad" / "Soft.kivo" for
    // "Lead" / "Pad Soft.kivo".
    const auto folder = newPreset.getParentDirectory();
    const auto fileName = newPreset.getFileName();
    for (int space = fileName.indexOfChar (' '); space >= 0;
         space = fileName.indexOfChar (space + 1, ' '))
    {
        const auto longer =
            folder.getSiblingFile (folder.getFileName() + " " + fileName.substring (0, space))
                .getChildFile (fileName.substring (space + 1));
        if (space == 0 || ! longer.existsAsFile())
            continue;

        // Its tag lies under the joined name while the new preset is not there: it moves to the
        // name the other takes once the new one is.
        const auto tagFile = tagFileFor (longer, tagsFolder);
        const auto own = ownTagFileFor (longer, tagsFolder);
        if (tagFile != own && tagFile.existsAsFile() && ! own.exists())
            moveTagFile (tagFile, own);
    }
}

juce::String readTag (const juce::File& preset, const juce::File& tagsFolder)
{
    if (! isPresetFile (preset))
        return {};

    return tagIn (tagFileFor (preset, tagsFolder));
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

    return moveTagFile (from, to);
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
