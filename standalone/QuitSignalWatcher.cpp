#include "standalone/QuitSignalWatcher.h"

#include <atomic>

namespace zr5
{

namespace
{
std::atomic<bool> quitSignalled { false };
static_assert (std::atomic<bool>::is_always_lock_free);

extern "C" void handleQuitSignal (int)
{
    quitSignalled.store (true, std::memory_order_relaxed);
}
} // namespace

QuitSignalWatcher::QuitSignalWatcher (std::function<void()> onQuitRequested)
    : onQuit (std::move (onQuitRequested))
{
    quitSignalled.store (false, std::memory_order_relaxed);

    struct sigaction action
    {
    };
    action.sa_handler = handleQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;

    sigaction (SIGINT, &action, &previousInterrupt);
    sigaction (SIGTERM, &action, &previousTerminate);
    sigaction (SIGHUP, &action, &previousHangUp);

    startTimer (50);
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    stopTimer();
    sigaction (SIGINT, &previousInterrupt, nullptr);
    sigaction (SIGTERM, &previousTerminate, nullptr);
    sigaction (SIGHUP, &previousHangUp, nullptr);
}

void QuitSignalWatcher::timerCallback()
{
    if (quitSignalled.exchange (false, std::memory_order_relaxed) && onQuit != nullptr)
        onQuit();
}

} // namespace zr5
