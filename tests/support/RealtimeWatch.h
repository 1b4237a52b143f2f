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

    /** Runs the function unwatched and allows every lock it takes from then on. For what the
        framework itself does on the audio thread in every plug-in, such as the parameter's
        listener locks when a controller changes a parameter and the host is told.
    */
    void allowLocksTakenBy (const std::function<void()>& function);

    /** False in the sanitizer builds, whose own allocator hooks replace ours: nothing is counted.
     */
    static bool isAvailable() noexcept;
    ~RealtimeWatch();

    /** Stops and restarts counting, e.g. around what the host does between blocks. */
    void pause() noexcept;
    void resume() noexcept;

    RealtimeReport finish();
};

} // namespace zr5::test
