#pragma once

#include "tests/support/HostileFiles.h"

#include <atomic>
#include <thread>
#include <vector>

#include <fcntl.h>

namespace test
{

/** What may stand where the library expects a file, each made at a path of one's choice. */
struct SpecialFile
{
    const char* kind;
    bool (*make) (const juce::File& at);
};

inline bool linkTo (const char* target, const juce::File& at)
{
    return ::symlink (target, at.getFullPathName().toRawUTF8()) == 0;
}

inline const std::vector<SpecialFile>& specialFiles()
{
    static const std::vector<SpecialFile> files {
        { "a named pipe", [] (const juce::File& at) { return namedPipe (at).exists(); } },
        { "a link to /dev/zero", [] (const juce::File& at) { return linkTo ("/dev/zero", at); } },
        { "a link to /dev/urandom",
          [] (const juce::File& at) { return linkTo ("/dev/urandom", at); } },
        { "a folder", [] (const juce::File& at) { return at.createDirectory().wasOk(); } },
        { "a dangling link",
          [] (const juce::File& at) { return linkTo ("no-such-file-anywhere", at); } },
    };
    return files;
}

/** Opens the writer side of every named pipe under a folder once a deadline has passed, so that
    a reader blocked on one is let go and a test that would hang fails instead. Nothing is
    written: the blocked reader then reads an empty file.
*/
class PipeUnblocker
{
public:
    PipeUnblocker (const juce::File& folder, int deadlineMs)
        : thread (
            [this, folder, deadlineMs]
            {
                const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;
                while (! stopped && juce::Time::getMillisecondCounter() < until)
                    juce::Thread::sleep (5);
                while (! stopped)
                {
                    for (const auto& pipe : pipesIn (folder))
                    {
                        const auto writer =
                            ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                        if (writer >= 0)
                        {
                            unblocked = true;
                            ::close (writer);
                        }
                    }
                    juce::Thread::sleep (5);
                }
            })
    {
    }

    ~PipeUnblocker()
    {
        stopped = true;
        thread.join();
    }

    /** True once a reader had to be let go: it was blocked on a pipe until the deadline. */
    bool hadToUnblock() const { return unblocked; }

private:
    static juce::Array<juce::File> pipesIn (const juce::File& folder)
    {
        juce::Array<juce::File> pipes;
        for (const auto& entry : juce::RangedDirectoryIterator (
                 folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
        {
            struct stat info
            {
            };
            if (::lstat (entry.getFile().getFullPathName().toRawUTF8(), &info) == 0
                && S_ISFIFO (info.st_mode))
                pipes.add (entry.getFile());
        }
        return pipes;
    }

    std::atomic<bool> stopped { false }, unblocked { false };
    std::thread thread;
};

} // namespace test
