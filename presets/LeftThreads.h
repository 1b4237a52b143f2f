#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace zr5
{

/** The longest an owner of library work that goes away (an editor that closes) waits for its
    thread. */
constexpr int closingWaitMs = 50;

/** Lets a thread of library work end on its own once its owner goes: waits closingWaitMs at
    most, and keeps a thread still running then (on a picture's decoding, a slow disk) until it
    has ended. Each is deleted once it has, when the next thread is let go, or, at the latest,
    when the plug-in's code is unloaded. The thread has been told to stop or to finish, and its
    work touches nothing of its owner's. Any thread.
*/
void letThreadFinish (std::unique_ptr<juce::Thread> thread);

/** How many threads that were let go are still running. */
int threadsLeftRunning();

/** Called by a thread of library work (the browser's worker, a pack import) on that thread,
    just before each task it runs. The product sets no pace: tests hold a task here to see that
    it runs off the message thread and what the message loop does meanwhile. Any thread.
*/
void setLibraryWorkPace (std::function<void()> pace);

/** Runs the pace set, if any; called by the thread of library work. */
void paceLibraryWork();

} // namespace zr5
