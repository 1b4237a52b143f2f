#include "standalone/QuitSignalWatcher.h"

#include <gtest/gtest.h>

#include <csignal>

namespace zr5
{
namespace
{

bool terminateIsDefault()
{
    struct sigaction current
    {
    };
    sigaction (SIGTERM, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

TEST (QuitSignalWatcher, ASignalBeforeTheWatcherIsAnsweredByItsFirstTick)
{
    ASSERT_TRUE (terminateIsDefault());
    QuitSignalWatcher::catchQuitSignals();
    // Without the early catch this would end the test program.
    std::raise (SIGTERM);

    int quits = 0;
    {
        QuitSignalWatcher watcher ([&] { ++quits; });
        watcher.answerCaughtSignal();
        EXPECT_EQ (quits, 1);
        watcher.answerCaughtSignal();
        EXPECT_EQ (quits, 1) << "one signal, one request";

        std::raise (SIGINT);
        std::raise (SIGHUP);
        watcher.answerCaughtSignal();
        EXPECT_EQ (quits, 2);
    }
    EXPECT_TRUE (terminateIsDefault()) << "the handler from before comes back";
}

TEST (QuitSignalWatcher, AWatcherCatchesTheSignalsItselfAndForgetsThemWhenItGoes)
{
    int quits = 0;
    {
        QuitSignalWatcher watcher ([&] { ++quits; });
        std::raise (SIGTERM);
        watcher.answerCaughtSignal();
        EXPECT_EQ (quits, 1);
        std::raise (SIGTERM);
    }
    // The signal caught just before the watcher went is not answered by the next one.
    QuitSignalWatcher next ([&] { ++quits; });
    next.answerCaughtSignal();
    EXPECT_EQ (quits, 1);
}

} // namespace
} // namespace zr5
