/*
 * Turns POSIX signals into a JUCE callback through one atomic flag. catchQuitSignals() installs
 * the handler and keeps the previous ones, the handler raises the flag, and a timer tick lowers it
 * and runs the callback. The destructor restores the old handlers and resets both flags, so
 * signals can be caught again later.
 */
#include "standalone/QuitSignalWatcher.h"

#include <atomic>
#include <iterator>

namespace zr5
{

namespace
{
std::atomic<bool> quitSignalled { false };
std::atomic<bool> signalsCaught { false };
static_assert (std::atomic<bool>::is_always_lock_free);

constexpr int quitSignals[] { SIGINT, SIGTERM, SIGHUP };
struct sigaction handlersBefore[std::size (quitSignals)] {};

extern "C" void handleQuitSignal (int)
{
    quitSignalled.store (true, std::memory_order_relaxed);
}
} // namespace

void QuitSignalWatcher::catchQuitSignals() noexcept
{
    // A second installation would save handleQuitSignal itself as the previous handler, and the
    // original could no longer be restored.
    if (signalsCaught.exchange (true, std::memory_order_relaxed))
        return;

    struct sigaction action
    {
    };
    action.sa_handler = handleQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;

    for (size_t i = 0; i < std::size (quitSignals); ++i)
        sigaction (quitSignals[i], &action, &handlersBefore[i]);
}

QuitSignalWatcher::QuitSignalWatcher (std::function<void()> onQuitRequested)
    : onQuit (std::move (onQuitRequested))
{
    // A signal caught since catchQuitSignals() is answered at the first tick.
    catchQuitSignals();
    startTimer (50);
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    stopTimer();
    for (size_t i = 0; i < std::size (quitSignals); ++i)
        sigaction (quitSignals[i], &handlersBefore[i], nullptr);
    quitSignalled.store (false, std::memory_order_relaxed);
    signalsCaught.store (false, std::memory_order_relaxed);
}

void QuitSignalWatcher::timerCallback()
{
    answerCaughtSignal();
}

void QuitSignalWatcher::answerCaughtSignal()
{
    // The flag is cleared before the call, so several signals between two ticks give one request,
    // and one arriving during onQuit() waits for the next tick.
    if (quitSignalled.exchange (false, std::memory_order_relaxed) && onQuit != nullptr)
        onQuit();
}

} // namespace zr5
