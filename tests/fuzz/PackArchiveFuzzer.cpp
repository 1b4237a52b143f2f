// Any file offered as a pack archive: the import takes only plain presets and images of a bare
// name within their limits, into its own pack, and leaves nothing else behind.

#include "tests/fuzz/FuzzSupport.h"

#include "presets/PackArchive.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    zr5::fuzz::initialiseJuce();

    static const auto root =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getNonexistentChildFile (
                "zr5-fuzz-archive-"
                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                {});
    const zr5::LibraryFolders folders { root.getChildFile ("presets"),
                                        root.getChildFile ("settings"),
                                        {} };
    root.deleteRecursively();
    folders.presets.createDirectory();

    const auto archive = root.getChildFile ("Fuzz.zkivo");
    archive.replaceWithData (data, size);

    // An empty input leaves no file (replaceWithData deletes it) and so nothing to import; what
    // is refused makes no pack at all.
    const auto imported = zr5::importPackArchive (folders, archive);
    const auto pack = folders.presets.getChildFile ("Fuzz");
    if (imported.pack != juce::File() && imported.pack != pack)
        std::abort();
    if (imported.pack == juce::File()
        && (pack.exists() || imported.problem == zr5::ImportProblem::none))
        std::abort();
    if (! archive.existsAsFile() && imported.problem != zr5::ImportProblem::notAFile)
        std::abort();

    // Only the pack, its image and its tags may have appeared.
    for (const auto& entry : juce::RangedDirectoryIterator (
             root, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
    {
        const auto& file = entry.getFile();
        if (file.isSymbolicLink())
            std::abort();

        const bool allowed = file == archive || file == imported.pack || file == folders.settings
            || file.isAChildOf (imported.pack) || file.isAChildOf (folders.settings)
            || file == folders.presets;
        if (! allowed)
            std::abort();

        if (file.isAChildOf (imported.pack)
            && (file.isDirectory() || file.getSize() > zr5::maxArchivedPresetBytes))
            std::abort();
    }

    if (folders.importScratch().getNumberOfChildFiles (juce::File::findFilesAndDirectories) != 0)
        std::abort();

    return 0;
}
