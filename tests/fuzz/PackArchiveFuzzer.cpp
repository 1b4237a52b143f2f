// Any file offered as a pack archive: the import takes only plain presets and images of a bare
// name within their limits, into its own pack, and leaves nothing else behind.
//
// Built with ZR5_FUZZ_FULL_SIZE, the target takes inputs as large as an archive's largest entry
// and places them at the end of a file of any size up to 8 GiB: the input's first eight bytes
// give the zero bytes before the rest, written sparse, so a file of gigabytes costs no disk.
// The import's own limits hold as they are; libFuzzer's memory limit catches a file read whole.

#include "tests/fuzz/FuzzSupport.h"

#include "presets/PackArchive.h"

#include <cstdlib>
#include <cstring>

#ifdef ZR5_FUZZ_FULL_SIZE
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr std::uint64_t largestPadding = (std::uint64_t) 8 << 30;

/** The archive's file: the input after its first eight bytes, behind as many zeros as they say. */
void writeSparse (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    std::uint64_t padding = 0;
    if (size >= sizeof (padding))
    {
        std::memcpy (&padding, data, sizeof (padding));
        padding = juce::ByteOrder::swapIfBigEndian (padding) % (largestPadding + 1);
        data += sizeof (padding);
        size -= sizeof (padding);
    }

    const int out = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0)
        std::abort();
    const bool written = ::ftruncate (out, (off_t) padding) == 0
        && ::pwrite (out, data, size, (off_t) padding) == (ssize_t) size;
    ::close (out);
    if (! written)
        std::abort();
}
} // namespace

// Inputs as large as an image entry may be, unless the run asks for another length.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp ((*argv)[i], "-max_len=", 9) == 0)
            return 0;

    static std::vector<char*> arguments (*argv, *argv + *argc);
    static char maxLength[] = "-max_len=10500000";
    arguments.insert (arguments.begin() + 1, maxLength);
    arguments.push_back (nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}
#endif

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
#ifdef ZR5_FUZZ_FULL_SIZE
    writeSparse (archive, data, size);
#else
    archive.replaceWithData (data, size);
#endif

    // An empty input leaves no file (replaceWithData deletes it) and so nothing to import; what
    // is refused makes no pack at all.
    const auto imported = zr5::importPackArchive (folders, archive);
    const auto pack = folders.presets.getChildFile ("Fuzz");
    if (imported.pack != juce::File() && imported.pack != pack)
        std::abort();
    if (imported.pack == juce::File()
        && (pack.exists() || imported.problem == zr5::ImportProblem::none))
        std::abort();
    if (! archive.existsAsFile() && imported.problem != zr5::ImportProblem::missing)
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
