#pragma once

#include <juce_core/juce_core.h>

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

} // namespace zr5
