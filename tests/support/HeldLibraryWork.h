#pragma once

#include "presets/LeftThreads.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace test
{

/** Watches the tasks of the library's work threads (the browser's worker, a pack import) while
    it exists: where each one runs, and, while held, keeps each task waiting before it starts
    until release() (a minute at most, so that a test whose work never gets past it still ends).
    A task run on the message thread is counted and never held.
*/
class HeldLibraryWork
{
public:
    explicit HeldLibraryWork (bool holdTasks = true)
        : state (std::make_shared<State>())
    {
        state->holding = holdTasks;
        zr5::setLibraryWorkPace (
            [s = state]
            {
                auto* messages = juce::MessageManager::getInstanceWithoutCreating();
                if (messages != nullptr && messages->isThisTheMessageThread())
                {
                    ++s->onMessageThread;
                    return;
                }
                ++s->offMessageThread;
                if (! s->holding.load())
                    return;
                ++s->waiting;
                const bool released = s->gate.wait (60000);
                --s->waiting;
                if (! released)
                    ++s->timedOut;
            });
    }

    ~HeldLibraryWork()
    {
        zr5::setLibraryWorkPace (nullptr);
        release();
    }

    /** Lets every task waiting go on, and every later one run at once. */
    void release()
    {
        state->holding = false;
        state->gate.signal();
    }

    /** How many tasks wait to start now. */
    int waiting() const { return state->waiting.load(); }

    /** Tasks that ran off the message thread, and on it. */
    int tasksOffTheMessageThread() const { return state->offMessageThread.load(); }
    int tasksOnTheMessageThread() const { return state->onMessageThread.load(); }

    /** Tasks whose wait ended with the minute, not with release(). */
    int tasksNeverReleased() const { return state->timedOut.load(); }

private:
    struct State
    {
        juce::WaitableEvent gate { true };
        std::atomic<bool> holding { true };
        std::atomic<int> waiting { 0 }, offMessageThread { 0 }, onMessageThread { 0 },
            timedOut { 0 };
    };
    std::shared_ptr<State> state;
};

} // namespace test
