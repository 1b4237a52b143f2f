#pragma once

#include "LibraryFixture.h"

#include "engine/AppDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace zr5
{

/** The library fixture as the product lays it out in a temporary XDG_CONFIG_HOME, with a
    snapshot of every entry under it (files by content, folders, links by target) to show what an
    operation changed.
*/
struct LibraryTree
    : ::testing::Test
    , LibraryFixture
{
    LibraryTree()
    {
        previousHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        ::setenv ("XDG_CONFIG_HOME", root.getFullPathName().toRawUTF8(), 1);
        folders.presets.deleteRecursively();
        folders.settings.deleteRecursively();
        folders = { presetsFolderFor ("ZR-5"), settingsFolderFor ("ZR-5"), {} };
        folders.presets.createDirectory();
        folders.settings.createDirectory();
    }

    ~LibraryTree() override { ::setenv ("XDG_CONFIG_HOME", previousHome.toRawUTF8(), 1); }

    juce::File pack (const juce::String& name) const
    {
        const auto folder = folders.presets.getChildFile (name);
        folder.createDirectory();
        return folder;
    }

    juce::File preset (const juce::String& packName, const juce::String& fileName,
                       const juce::String& text = "<ZRSY01/>") const
    {
        const auto file = pack (packName).getChildFile (fileName);
        file.replaceWithText (text, false, false, nullptr);
        return file;
    }

    using Snapshot = std::map<juce::String, juce::String>;

    /** Every entry under the root by relative path: "dir", "link:" + target or the content. */
    Snapshot snapshot() const
    {
        Snapshot entries;
        for (const auto& entry :
             juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories,
                                            juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();
            const auto key = file.getRelativePathFrom (root);
            if (file.isSymbolicLink())
                entries[key] = "link:" + file.getNativeLinkedTarget();
            else if (file.isDirectory())
                entries[key] = "dir";
            else
                entries[key] = file.loadFileAsString();
        }
        return entries;
    }

    /** The entries of a snapshot outside the given folders or files. */
    Snapshot without (Snapshot entries, const juce::Array<juce::File>& allowed) const
    {
        for (auto it = entries.begin(); it != entries.end();)
        {
            const auto file = root.getChildFile (it->first);
            bool isAllowed = false;
            for (const auto& place : allowed)
                isAllowed = isAllowed || file == place || file.isAChildOf (place);

            it = isAllowed ? entries.erase (it) : std::next (it);
        }
        return entries;
    }

    juce::String previousHome;
};

} // namespace zr5
