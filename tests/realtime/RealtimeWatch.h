#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zr5::test
{

/** What the watched thread did that a real-time thread must not do. */
struct RealtimeReport
{
    int allocations = 0;
    int lockWaits = 0;

    /** Where the first offences happened, as symbolised call stacks. */
    std::vector<std::string> offenders;

    bool clean() const noexcept { return allocations == 0 && lockWaits == 0; }
    std::string describe() const;
};

/** Counts heap allocations and mutex acquisitions made by the calling thread while it exists.

    The test binary replaces the global operator new and pthread_mutex_lock, so everything the
    thread calls is seen, JUCE included. One lock may be allowed (the synthesiser's voice lock).
*/
class RealtimeWatch
{
public:
    explicit RealtimeWatch (const void* allowedLock = nullptr);
    ~RealtimeWatch();

    /** Allows every lock the probe takes on this thread, for the rest of the watch. For the
        framework's own locks that no processor can avoid, found by doing what takes them.
    */
    void allowLocksTakenBy (const std::function<void()>& probe);

    /** Stops and restarts counting, e.g. around what the host does between blocks. */
    void pause() noexcept;
    void resume() noexcept;

    RealtimeReport finish();
};

} // namespace zr5::test
