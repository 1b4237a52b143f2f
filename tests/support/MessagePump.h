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

/** Runs begin(), then the message loop while running() holds (30 s at most). Returns the
    longest time in milliseconds the loop was away between two of its messages, begin() and the
    last message included. */
inline double longestGapWhile (const std::function<bool()>& running,
                               const std::function<void()>& begin)
{
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    auto last = now();
    begin();
    double longest = now() - last;
    last = now();

    const auto deadline = last + 30000.0;
    while (running() && now() < deadline)
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::yield();
        const auto time = now();
        longest = juce::jmax (longest, time - last);
        last = time;
    }
    return longest;
}

/** Dispatches every message that is waiting now. */
inline void pumpPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

} // namespace test
