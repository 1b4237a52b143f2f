#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace zr5
{

/** Runs the browser's slow library work (reading a picked picture, writing an archive, deleting
    a large pack) on a thread of its own, one task after another in the order given, so that the
    message thread never waits for a file or a decoder.

    A task runs on the worker and returns what the message thread then does with its result; that
    part runs from the message loop, and only while the worker still exists. The destructor drops
    the tasks not started and waits for the one running, which cannot be stopped halfway.
*/
class BrowserWorker : private juce::Thread
{
public:
    using Task = std::function<std::function<void()>()>;

    BrowserWorker();
    ~BrowserWorker() override;

    /** Queues a task; message thread. */
    void post (Task task);

    /** True from a post until the message thread has taken the last result. */
    bool isBusy() const { return unfinished.load() > 0; }

private:
    void run() override;

    std::mutex lock;
    std::deque<Task> tasks;
    std::atomic<int> unfinished { 0 };
    const std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};

} // namespace zr5
