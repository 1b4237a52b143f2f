#pragma once

#include <juce_core/juce_core.h>

#include <fstream>
#include <string>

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
