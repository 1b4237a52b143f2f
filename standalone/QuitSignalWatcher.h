#pragma once

#include <juce_events/juce_events.h>

#include <csignal>
#include <functional>

namespace zr5
{

/** Turns the signals that ask a program to end (SIGINT from Ctrl+C in a terminal, SIGTERM from
    `kill` or the session's logout, SIGHUP when the terminal goes) into the app's quit request,
    so that the sound and settings are stored as when the window is closed.

    The signal handler only sets a flag; a timer on the message thread polls it every 50 ms and
    calls the handler there. One instance at a time; the handlers that were there before the
    signals were caught come back when it goes.
*/
class QuitSignalWatcher : private juce::Timer
{
public:
    explicit QuitSignalWatcher (std::function<void()> onQuitRequested);
    ~QuitSignalWatcher() override;

    /** Catches the quit signals from now on, before any watcher exists (a program calls it at its
        very start, so a quit asked for while it is still starting is not lost): the request is
        held and answered by the next watcher's first tick. Does nothing if they are caught already.
    */
    static void catchQuitSignals() noexcept;

    /** Calls the quit handler if a signal was caught since the last call (the timer calls this
        every 50 ms).
    */
    void answerCaughtSignal();

private:
    void timerCallback() override;

    std::function<void()> onQuit;

    JUCE_DECLARE_NON_COPYABLE (QuitSignalWatcher)
};

} // namespace zr5
