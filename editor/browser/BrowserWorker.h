#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace zr5
{

/** Runs the browser's slow library work (reading a picked picture, writing an archive, deleting
    a large pack) on a thread of its own, one task after another in the order given, so that the
    message thread never waits for a file or a decoder.

    A task runs on the worker and returns what the message thread then does with its result; that
    part runs from the message loop, and only while the worker still exists. A task itself touches
    nothing of the panel's, for it may outlive it: the destructor waits a moment at most
    (closingWaitMs), so that closing an editor never waits on a decoder or a slow disk, and the
    tasks already given then run to their end on their own, their results dropped.
*/
class BrowserWorker
{
public:
    using Task = std::function<std::function<void()>()>;

    BrowserWorker();
    ~BrowserWorker();

    /** Queues a task; message thread. */
    void post (Task task);

    /** True from a post until the message thread has taken the last result. */
    bool isBusy() const;

private:
    struct Runner;
    std::unique_ptr<Runner> runner;
};

/** Makes the framework's desktop, if it is not made yet; message thread, before a thread that
    opens files starts.

    On Linux the framework, as it makes its desktop, runs gsettings and dconf for the theme and
    the display scale, and its child-process class closes each one's output pipe twice: with the
    stream it read the output through, then again by the pipe's number. A file that another
    thread opens in between takes that number and is closed under it: its writes fail, or go into
    whatever file gets the number next. Made before the thread starts, the desktop's programs
    cannot take a file of the thread's.
*/
void makeDesktopBeforeFileThreads();

} // namespace zr5
