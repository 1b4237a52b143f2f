/*
 * Tells which folders are packs and which pictures belong to them, and holds the folder listing
 * and copying helpers for library files. Pack lookups by name go through childItemFor, while
 * isPack judges a folder that already exists. picturesOf filters the same sorted listing that
 * other callers use.
 */
#include "presets/LibraryFolders.h"

#include "presets/ItemNames.h"
#include "presets/QuickFileWrites.h"
#include "presets/RegularFiles.h"

namespace zr5
{

bool LibraryFolders::isPack (const juce::File& folder) const
{
    // Folders made by hand may hold any name; only hidden ones are not packs.
    return presets != juce::File() && folder.isDirectory() && folder.getParentDirectory() == presets
        && ! folder.getFileName().startsWithChar ('.');
}

juce::File LibraryFolders::packNamed (const juce::String& name) const
{
    return childItemFor (presets, name);
}

bool makeFolder (const juce::File& folder)
{
    return folder != juce::File() && (folder.createDirectory().wasOk() || folder.isDirectory());
}

juce::Array<juce::File> LibraryFolders::picturesOf (const juce::File& pictureFolder,
                                                    const juce::String& packName) const
{
    juce::Array<juce::File> pictures;

    // The comparison is exact, letter case included: pack "Lead" gets "Lead.png" and "Lead.jpg",
    // but not "lead.png" or "Lead 2.png".
    for (const auto& file : sortedFilesIn (pictureFolder))
        if (file.getFileNameWithoutExtension() == packName && file != fallbackThumbnail())
            pictures.add (file);

    return pictures;
}

bool copyFileReplacing (const juce::File& source, const juce::File& target, juce::int64 maxBytes)
{
    // Here maxBytes is not applied, and a source that is no regular file still fails.
    if (source == target)
        return isRegularFile (source);

    // The content is held in memory before the target is touched, so an unreadable or too large
    // source changes nothing.
    const auto content = readRegularFile (source, maxBytes);
    return content.isOk()
        && replaceFileWith (target, content.data.getData(), content.data.getSize());
}

juce::Array<juce::File> sortedFilesIn (const juce::File& folder, const juce::String& wildcard)
{
    auto files = folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                        false, wildcard, juce::File::FollowSymlinks::no);

    // Names that differ only in letter case compare equal, so their order among themselves is not
    // fixed.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });

    return files;
}

} // namespace zr5
