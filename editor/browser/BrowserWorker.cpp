/*
 * Passes tasks from the message thread to one worker thread and their results back. post adds to
 * the queue under the lock and wakes the thread; run takes the oldest task, executes it with the
 * lock released, and sends the result through the message loop. The alive flag is shared with each
 * message under way, so a late one can tell that the runner may be gone without touching it.
 */
#include "editor/browser/BrowserWorker.h"

#include "presets/LeftThreads.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace zr5
{

struct BrowserWorker::Runner : juce::Thread
{
    Runner()
        : juce::Thread ("Preset library work")
    {
    }

    ~Runner() override
    {
        signalThreadShouldExit();
        notify();
        // A timeout of -1 waits without limit, so the queue and its lock are not destroyed while
        // run still uses them.
        stopThread (-1);
    }

    /** Runs the tasks in their order; once told to exit, those left first. */
    void run() override
    {
        for (;;)
        {
            Task task;
            {
                const std::lock_guard<std::mutex> guard (lock);
                if (! tasks.empty())
                {
                    task = std::move (tasks.front());
                    tasks.pop_front();
                }
            }

            if (task == nullptr)
            {
                if (threadShouldExit())
                    return;
                // A notify that comes between the look at the queue and this wait is not lost: the
                // thread's event stays signalled and the wait returns at once.
                wait (-1);
                continue;
            }

            paceLibraryWork();
            auto result = task();
            // The message may arrive after the runner went: it looks at the flag it holds first.
            juce::MessageManager::callAsync (
                [this, keep = alive, result = std::move (result)]
                {
                    if (! keep->load())
                        return;
                    // Counted down before the result runs, so a result that asks isBusy no longer
                    // counts its own task.
                    --unfinished;
                    if (result != nullptr)
                        result();
                });
        }
    }

    std::mutex lock;
    std::deque<Task> tasks;
    std::atomic<int> unfinished { 0 };
    const std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};

BrowserWorker::BrowserWorker()
    : runner (std::make_unique<Runner>())
{
}

BrowserWorker::~BrowserWorker()
{
    runner->alive->store (false);
    runner->signalThreadShouldExit();
    runner->notify();
    // Gives the runner away, so it comes last: the pointer is empty afterwards.
    letThreadFinish (std::move (runner));
}

void BrowserWorker::post (Task task)
{
    ++runner->unfinished;
    {
        const std::lock_guard<std::mutex> guard (runner->lock);
        runner->tasks.push_back (std::move (task));
    }

    if (! runner->isThreadRunning())
    {
        makeDesktopBeforeFileThreads();
        runner->startThread();
    }
    runner->notify();
}

bool BrowserWorker::isBusy() const
{
    return runner->unfinished.load() > 0;
}

void makeDesktopBeforeFileThreads()
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::Desktop::getInstance();
}

} // namespace zr5
