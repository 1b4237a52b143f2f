#pragma once

#include "presets/LibraryFolders.h"

#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace zr5
{

/** A preset library on disk in a temporary folder, removed again by the destructor. Files are
    named by paths relative to the root ("presets/02 BASS/Sub.kivo").
*/
struct LibraryFixture
{
    LibraryFixture()
    {
        folders.presets = root.getChildFile ("presets");
        folders.settings = root.getChildFile ("settings");
        folders.presets.createDirectory();
        folders.settings.createDirectory();
    }
    ~LibraryFixture() { root.deleteRecursively(); }

    juce::File at (const juce::String& relative) const { return root.getChildFile (relative); }

    juce::File folder (const juce::String& relative) const
    {
        const auto made = at (relative);
        made.createDirectory();
        return made;
    }

    juce::File file (const juce::String& relative, const juce::String& content = "x") const
    {
        const auto made = at (relative);
        made.getParentDirectory().createDirectory();
        made.replaceWithText (content, false, false, nullptr);
        return made;
    }

    /** Makes a change inside a folder and then gives the folder back its times to the
        nanosecond, as a copy that keeps times (cp -a, rsync -a, a file manager's) leaves the
        folder it copies into. False when the times could not be read or set.
    */
    static bool keepingTimesOf (const juce::File& folder, const std::function<void()>& change)
    {
        struct stat info;
        if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return false;
        change();
        const struct timespec times[2] = { info.st_atim, info.st_mtim };
        return ::utimensat (AT_FDCWD, folder.getFullPathName().toRawUTF8(), times, 0) == 0;
    }

    using Names = std::vector<std::string>;

    /** Paths relative to the root, "" for an empty File. */
    Names relative (const juce::Array<juce::File>& files) const
    {
        Names names;
        for (const auto& f : files)
            names.push_back (f == juce::File() ? std::string()
                                               : f.getRelativePathFrom (root).toStdString());
        return names;
    }

    juce::File root =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getNonexistentChildFile (
                "zr5-library-"
                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                {});
    LibraryFolders folders;
};

} // namespace zr5
