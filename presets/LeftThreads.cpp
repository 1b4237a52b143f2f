/*
 * Lets an owner of library work go away after a bounded wait, and runs an optional hook before
 * tasks. letThreadFinish first waits itself; a thread still running then moves into a process-wide
 * list, which owns it from there on. The hook is separate state with its own lock.
 */
#include "presets/LeftThreads.h"

#include "presets/LibraryCache.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace zr5
{

namespace
{
class LeftThreads
{
public:
    static LeftThreads& shared()
    {
        static LeftThreads instance;
        return instance;
    }

    void keep (std::unique_ptr<juce::Thread> thread)
    {
        const std::scoped_lock hold (lock);
        // The sweep comes before the new thread is added, so one that ends in between stays listed
        // until the next sweep.
        threads.erase (std::remove_if (threads.begin(), threads.end(),
                                       [] (const auto& t) { return ! t->isThreadRunning(); }),
                       threads.end());
        threads.push_back (std::move (thread));
    }

    int running()
    {
        const std::scoped_lock hold (lock);
        return (int) std::count_if (threads.begin(), threads.end(),
                                    [] (const auto& t) { return t->isThreadRunning(); });
    }

    ~LeftThreads()
    {
        // -1 waits without limit: the list must not be destroyed while a thread in it still runs.
        for (auto& thread : threads)
            thread->waitForThreadToExit (-1);
    }

private:
    // The threads use the library's cache: made first, it is gone only after them.
    LeftThreads() { LibraryCache::shared(); }

    std::mutex lock;
    std::vector<std::unique_ptr<juce::Thread>> threads;
};
} // namespace

void letThreadFinish (std::unique_ptr<juce::Thread> thread)
{
    // A thread that ended in time is deleted with the parameter and never enters the list.
    if (thread != nullptr && ! thread->waitForThreadToExit (closingWaitMs))
        LeftThreads::shared().keep (std::move (thread));
}

int threadsLeftRunning()
{
    return LeftThreads::shared().running();
}

namespace
{
std::mutex paceLock;
std::shared_ptr<const std::function<void()>> currentPace;
} // namespace

void setLibraryWorkPace (std::function<void()> pace)
{
    auto kept = pace != nullptr ? std::make_shared<const std::function<void()>> (std::move (pace))
                                : nullptr;
    const std::lock_guard<std::mutex> guard (paceLock);
    currentPace = std::move (kept);
}

void paceLibraryWork()
{
    // The lock covers only the copying of the pointer. A hook that blocks therefore does not hold
    // up setLibraryWorkPace, and one replaced during its call lives until that call returns.
    std::shared_ptr<const std::function<void()>> pace;
    {
        const std::lock_guard<std::mutex> guard (paceLock);
        pace = currentPace;
    }
    if (pace != nullptr)
        (*pace)();
}

} // namespace zr5
