// Replaces the global allocation functions and pthread_mutex_lock for the real-time tests.
//
// Only the thread that owns a RealtimeWatch is watched. An offence records the raw return
// addresses of its call stack (no allocation inside the hook); they are symbolised after the
// watch ends.

#include "tests/support/RealtimeWatch.h"

#include "tests/support/PoisonedFreshBlocks.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <sstream>

// glibc's own allocator entry points. The hooks below call these, since malloc itself is replaced
// here and calling it from a hook would recurse without end.
extern "C"
{
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* p, std::size_t size);
    void* __libc_memalign (std::size_t alignment, std::size_t size);
}

namespace
{
// Fixed bounds, so that keeping an offence needs no heap. After the fourth one the counters still
// rise, but no further stack is kept.
constexpr int maxOffenders = 4;
constexpr int maxFrames = 24;

struct Offence
{
    const char* kind = nullptr;
    std::array<void*, maxFrames> frames {};
    int numFrames = 0;
};

// The state is thread-local: the hooks need no lock to read it, and calls made by other threads
// are not counted.
thread_local bool watching = false;
// Set while a stack is captured. backtrace() can allocate or lock on its first use, and without
// this flag those calls would count as offences and re-enter record().
thread_local bool insideHook = false;
constexpr int maxAllowedLocks = 128;
thread_local std::array<const void*, maxAllowedLocks> allowedLocks {};
thread_local int numAllowedLocks = 0;
// While set, pthread_mutex_lock adds the mutexes it sees to allowedLocks instead of only looking
// them up.
thread_local bool recordingAllowedLocks = false;

[[maybe_unused]] bool isAllowed (const void* mutex) noexcept
{
    for (int i = 0; i < numAllowedLocks; ++i)
        if (allowedLocks[(size_t) i] == mutex)
            return true;

    return false;
}
thread_local int allocations = 0;
thread_local int lockWaits = 0;
thread_local std::array<Offence, maxOffenders> offences;
thread_local int numOffences = 0;

// Callers raise their own counter first, so ten allocations give a count of 10 and four stored
// stacks, those of the first four offences.
void record (const char* kind)
{
    if (insideHook)
        return;

    insideHook = true;

    if (numOffences < maxOffenders)
    {
        auto& offence = offences[(size_t) numOffences++];
        offence.kind = kind;
        offence.numFrames = backtrace (offence.frames.data(), maxFrames);
    }

    insideHook = false;
}

void noteAllocation()
{
    if (watching && ! insideHook)
    {
        ++allocations;
        record ("allocation");
    }
}

[[maybe_unused]] void* allocate (std::size_t size)
{
    noteAllocation();

    // operator new must not return null for size 0, so one byte is requested then. Going straight
    // to __libc_malloc, past the malloc hook, keeps one new from counting twice.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
    {
        zr5::test::PoisonedFreshBlocks::fillIfAsked (p, size);
        return p;
    }

    throw std::bad_alloc();
}

[[maybe_unused]] void* allocateAligned (std::size_t size, std::size_t alignment)
{
    noteAllocation();

    // Alignments below a pointer's size are raised to it: 4 becomes 8 on a 64-bit machine.
    if (auto* p = __libc_memalign (alignment < sizeof (void*) ? sizeof (void*) : alignment,
                                   size == 0 ? 1 : size))
    {
        zr5::test::PoisonedFreshBlocks::fillIfAsked (p, size);
        return p;
    }

    throw std::bad_alloc();
}

// Builds strings and so allocates: it runs only from finish(), once watching is off.
std::string symbolise (const Offence& offence)
{
    std::ostringstream out;
    out << offence.kind << ":\n";

    for (int i = 0; i < offence.numFrames; ++i)
    {
        Dl_info info {};
        out << "    ";

        // dladdr() can find the module but no symbol name, which leads to the offset form below;
        // an address in no known module is printed raw.
        if (dladdr (offence.frames[(size_t) i], &info) != 0 && info.dli_sname != nullptr)
        {
            int status = 0;
            char* demangled = abi::__cxa_demangle (info.dli_sname, nullptr, nullptr, &status);
            // Plain C names do not demangle, and are then printed as they are. The demangled
            // buffer comes from malloc, hence the free(), which accepts null.
            out << (status == 0 && demangled != nullptr ? demangled : info.dli_sname);
            std::free (demangled);
        }
        else if (info.dli_fname != nullptr)
        {
            // Hidden symbols: the offset is what addr2line -Cfe <binary> takes.
            out << info.dli_fname << "+0x" << std::hex
                << ((const char*) offence.frames[(size_t) i] - (const char*) info.dli_fbase)
                << std::dec;
        }
        else
        {
            out << offence.frames[(size_t) i];
        }

        out << "\n";
    }

    return out.str();
}
} // namespace

#if ! ZR5_NO_ALLOCATION_HOOKS
void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms report failure as null, so the bad_alloc of allocate() has to stop here.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, (std::size_t) alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, (std::size_t) alignment);
}
// Every form of delete ends in free(), which also takes memalign blocks. Releases are not counted.
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

// JUCE's containers allocate through malloc and realloc rather than operator new.
extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    auto* p = __libc_malloc (size);
    zr5::test::PoisonedFreshBlocks::fillIfAsked (p, size);
    return p;
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    // Never poisoned, as callers rely on calloc's zeros.
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, std::size_t size)
{
    // Each call counts once, even one that shrinks a block or leaves it in place.
    noteAllocation();
    return __libc_realloc (p, size);
}

extern "C" int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    zr5::test::PoisonedFreshBlocks::fillIfAsked (*result, size);
    return *result != nullptr ? 0 : ENOMEM;
}

extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    auto* p = __libc_memalign (alignment, size);
    zr5::test::PoisonedFreshBlocks::fillIfAsked (p, size);
    return p;
}

// Exported, so the plug-in bundles a host test loads take their locks through it too (the
// allocation functions above are exported already, as the C library declares them).
extern "C" __attribute__ ((visibility ("default"))) int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // Each mutex is stored once; when the table is full, further ones are left out and would count
    // as offences later.
    if (recordingAllowedLocks && ! isAllowed (mutex) && numAllowedLocks < maxAllowedLocks)
        allowedLocks[(size_t) numAllowedLocks++] = mutex;

    if (watching && ! insideHook && ! isAllowed (mutex))
    {
        // Counts every acquisition that is not allowed, whether or not the thread had to wait for
        // it.
        ++lockWaits;
        record ("lock");
    }

    using LockFunction = int (*) (pthread_mutex_t*);
    // RTLD_NEXT finds the definition after this one in the search order; calling the function by
    // name would come back here.
    static const auto realLock = (LockFunction) dlsym (RTLD_NEXT, "pthread_mutex_lock");
    return realLock (mutex);
}

#endif

namespace zr5::test
{

// Without the hooks the counters stay at zero, so a zero count means something only where this is
// true.
bool RealtimeWatch::isAvailable() noexcept
{
    return ! ZR5_NO_ALLOCATION_HOOKS;
}

std::string RealtimeReport::describe() const
{
    std::ostringstream out;
    out << allocations << " allocation(s), " << lockWaits << " lock acquisition(s)\n";
    for (auto& offender : offenders)
        out << offender;
    return out.str();
}

// Starts the thread's counts and allowed locks afresh. They are shared by all watches on a thread,
// so a second one would wipe the first one's results.
RealtimeWatch::RealtimeWatch (const void* lockToAllow)
{
    allocations = 0;
    lockWaits = 0;
    numOffences = 0;
    numAllowedLocks = 0;
    if (lockToAllow != nullptr)
        allowedLocks[(size_t) numAllowedLocks++] = lockToAllow;
    watching = true;
}

RealtimeWatch::~RealtimeWatch()
{
    watching = false;
}

// Runs the function once unwatched and remembers the mutexes this thread locks in it; its
// allocations do not count either. The previous watching state is then restored, so a paused watch
// stays paused.
void RealtimeWatch::allowLocksTakenBy (const std::function<void()>& function)
{
    const bool wasWatching = watching;
    watching = false;
    recordingAllowedLocks = true;
    function();
    recordingAllowedLocks = false;
    watching = wasWatching;
}

// Keeps the counts. Pauses do not nest: one resume() ends any number of them.
void RealtimeWatch::pause() noexcept
{
    watching = false;
}

void RealtimeWatch::resume() noexcept
{
    watching = true;
}

RealtimeReport RealtimeWatch::finish()
{
    // Must come first, since building the report allocates on this same thread.
    watching = false;

    RealtimeReport report;
    report.allocations = allocations;
    report.lockWaits = lockWaits;

    for (int i = 0; i < numOffences; ++i)
        report.offenders.push_back (symbolise (offences[(size_t) i]));

    return report;
}

} // namespace zr5::test
