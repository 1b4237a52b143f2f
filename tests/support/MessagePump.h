#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The framework's own step of its message loop (the modal loop that would call it is switched off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace test
{

/** Runs the message loop until done() holds or the time is up; returns done(). Waits only for
    other threads (the GL renderer) between rounds, never for a message it could dispatch. */
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::yield();
    }
    return true;
}

/** Dispatches every message that is waiting now. */
inline void pumpPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

} // namespace test
