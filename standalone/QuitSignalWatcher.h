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
    calls the handler there. One instance at a time; the previous handlers come back when it goes.
*/
class QuitSignalWatcher : private juce::Timer
{
public:
    explicit QuitSignalWatcher (std::function<void()> onQuitRequested);
    ~QuitSignalWatcher() override;

private:
    void timerCallback() override;

    std::function<void()> onQuit;
    struct sigaction previousInterrupt
    {
    }, previousTerminate {}, previousHangUp {};

    JUCE_DECLARE_NON_COPYABLE (QuitSignalWatcher)
};

} // namespace zr5
