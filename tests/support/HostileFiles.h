#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test
{

/** A named pipe at that path, which nobody ever writes to. */
inline juce::File namedPipe (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    ::mkfifo (file.getFullPathName().toRawUTF8(), 0600);
    return file;
}

/** A sparse file of that size: it takes next to no disk, yet reads as that many zero bytes,
    followed by the tail given (an end record, say).
*/
inline juce::File sparseFile (const juce::File& file, juce::int64 size,
                              const juce::MemoryBlock& tail = {})
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ({});
    const auto path = file.getFullPathName().toRawUTF8();
    if (::truncate (path, (off_t) (size - (juce::int64) tail.getSize())) == 0 && ! tail.isEmpty())
    {
        juce::FileOutputStream out (file);
        out.setPosition (size - (juce::int64) tail.getSize());
        out.write (tail.getData(), tail.getSize());
    }
    return file;
}

/** A tmpfs of that size ("256k") mounted over a folder, for as long as it lives, so that a write
    into it runs out of space as on a full disk. Mounting needs root: where it fails, mounted is
    false and the folder is as it was.
*/
struct SmallDisk
{
    SmallDisk (const juce::File& folderToUse, const char* size)
        : folder (folderToUse)
    {
        folder.createDirectory();
        const auto options = juce::String ("size=") + size;
        mounted =
            ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.toRawUTF8())
            == 0;
        if (! mounted)
            whyNot = "mounting a small tmpfs needs root with the right to mount ("
                + juce::String (std::strerror (errno)) + ")";
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }
    SmallDisk (const SmallDisk&) = delete;
    SmallDisk& operator= (const SmallDisk&) = delete;

    /** Makes the disk read-only, as a library on a locked volume is. */
    bool makeReadOnly() const
    {
        return ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs",
                        MS_REMOUNT | MS_RDONLY, nullptr)
            == 0;
    }

    const juce::File folder;
    bool mounted = false;
    juce::String whyNot; ///< where it is not mounted
};

/** Starts counting the process's peak resident memory afresh (Linux). */
inline void resetPeakResidentMemory()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}

/** The process's peak resident memory since the last reset, in bytes (Linux). */
inline juce::int64 peakResidentMemory()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmHWM:", 0) == 0)
            return (juce::int64) std::stoll (line.substr (6)) * 1024;
    return -1;
}

} // namespace test
