// The browser's worker let go while a task runs, as a closing editor lets it go: the task ends on
// its own thread, the tasks given after it still run, and no result reaches the message thread
// once the worker has gone. Run under ThreadSanitizer, this shows any state of the worker that
// the closing and the running thread share without handing it over.

#include "editor/browser/BrowserWorker.h"
#include "presets/LeftThreads.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace zr5
{

TEST (BrowserWorkerThreads, LetGoWhileATaskRunsItsTasksEndOnTheirOwnAndNoResultArrives)
{
    std::atomic<bool> release { false }, resultShown { false };
    std::atomic<int> tasksRun { 0 };
    const auto task = [&]
    {
        while (! release)
            juce::Thread::sleep (1);
        ++tasksRun;
        return std::function<void()> ([&] { resultShown = true; });
    };

    {
        BrowserWorker worker;
        worker.post (task);
        worker.post (task);
        EXPECT_TRUE (worker.isBusy());
    }
    EXPECT_EQ (threadsLeftRunning(), 1);

    release = true;
    EXPECT_TRUE (test::pumpUntil ([] { return threadsLeftRunning() == 0; }));
    test::pumpPending();
    EXPECT_EQ (tasksRun, 2);
    EXPECT_FALSE (resultShown);

    // A worker that stays shows its results on the message thread.
    BrowserWorker worker;
    worker.post (task);
    EXPECT_TRUE (test::pumpUntil ([&] { return ! worker.isBusy(); }));
    EXPECT_TRUE (resultShown);
}

} // namespace zr5
