#pragma once

#include "presets/LibraryCache.h"

#include <juce_core/juce_core.h>

#include <array>
#include <set>

namespace zr5
{

/** Colour tags of presets.

    A tag lives outside the preset, in a one-letter text file of the tags folder named after the
    preset's pack folder and file name ("02 BASS Sub One.kivo"). The whole content is the tag:
    "g" grey (the default), "w" white, "y" yellow, "o" orange, "r" red. Anything else, or no file,
    is untagged.

    A name that would pass the file system's 255 bytes (a long pack name beside a long preset
    name) is kept short instead: its beginning, "~" and a hash of the whole name. Every name that
    fits keeps the plain form, so the tag files already on disk go on working.
*/
namespace ColourTags
{
/** The untagged colour, also shown for "g" and "w" on a row's tag button. */
constexpr juce::uint32 untaggedColour = 0xff404040;

/** The swatches a row offers, in their order; "w" is never laid out. */
struct Swatch
{
    const char* letter;
    juce::uint32 colour;
};
constexpr std::array<Swatch, 5> swatches { { { "g", 0xff404040 },
                                             { "w", 0xffffffff },
                                             { "y", 0xffdfe648 },
                                             { "o", 0xfff2822e },
                                             { "r", 0xffeb3535 } } };

/** Longest tag-file name, in bytes of UTF-8. */
constexpr int maxTagFileNameBytes = 255;

/** The tag file of a preset: tagsFolder / (parent folder name + " " + file name), or its short
    form where that is longer than maxTagFileNameBytes. Where a preset of a folder whose name is
    a shorter start of this one's joins to the same name ("Lead" / "Pad Soft.kivo" beside
    "Lead Pad" / "Soft.kivo"), the name is that preset's, and this one's is followed by "~" and
    its folder name's length; once that file exists, it stays this one's.
*/
juce::File tagFileFor (const juce::File& preset, const juce::File& tagsFolder);

/** How many times tagFileFor has asked the disk whether a file is there, since the process
    began: what finding a tag costs beyond the listings (TagNamer asks nothing).
*/
int fileChecks();

/** The names of many presets' tag files, as tagFileFor gives them, from the listings the process
    keeps (the tags folder's and each pack's, LibraryCache) instead of asking the disk about each
    preset: a walk over thousands of presets asks once per folder. For presets walked folder by
    folder, as the listings come.
*/
class TagNamer
{
public:
    /** With the tags folder's tag files as LibraryCache::tagsIn gives them. */
    explicit TagNamer (std::shared_ptr<const LibraryCache::Tags> tagsKnown);

    /** The file name of the preset's tag file in the tags folder. */
    juce::String nameFor (const juce::File& preset);

    /** The tag of the preset, as readTag gives it for an existing preset. */
    juce::String tagOf (const juce::File& preset);

private:
    std::shared_ptr<const LibraryCache::Tags> tags;
    juce::String folderPath;           ///< the folder joinsAlike is for
    std::set<juce::String> joinsAlike; ///< its file names a shorter folder's preset joins to
};

/** Called before a preset is made where none is (saved, imported, moved in by a pack's rename):
    a preset of a longer folder name that joins to the same name, and whose tag lies under the
    joined name because it was tagged before, gets its tag moved to its own name, so that it
    keeps it and the new preset does not take it.
*/
void makeRoomFor (const juce::File& newPreset, const juce::File& tagsFolder);

/** The whole content of the preset's tag file, or empty text when there is none. */
juce::String readTag (const juce::File& preset, const juce::File& tagsFolder);

/** Writes the letter as the preset's tag (through a temporary file of a short name, so that a
    tag-file name near the limit can still be written), creating the tags folder as needed. Does
   nothing for a preset that is not an existing file. Returns true when written.
*/
bool writeTag (const juce::File& preset, const juce::String& letter, const juce::File& tagsFolder);

/** Writes the default tag "g" when the preset has no tag file yet. Returns true when written. */
bool writeDefaultTag (const juce::File& preset, const juce::File& tagsFolder);

/** Gives a preset that has moved (its pack renamed) the tag it had in its old place: the old
    place's tag file becomes the new place's, replacing what was there. Returns true when a tag
    moved; nothing happens where the old place had none or both places share one tag file.
*/
bool moveTag (const juce::File& before, const juce::File& after, const juce::File& tagsFolder);

/** The colour a row's tag button shows for a tag: yellow, orange and red; untagged otherwise. */
juce::uint32 buttonColourFor (const juce::String& tag);

/** The colour of the preset's tag button, read from its tag file. */
juce::uint32 buttonColourOf (const juce::File& preset, const juce::File& tagsFolder);
} // namespace ColourTags

} // namespace zr5
