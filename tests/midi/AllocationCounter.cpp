#include "AllocationCounter.h"

#include <cstddef>

// The test executable interposes the C allocator: JUCE's containers allocate through malloc and
// realloc, operator new does too, so every heap allocation passes through here. glibc's own entry
// points do the work.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
thread_local int countingDepth = 0;
thread_local int allocations = 0;

void note()
{
    if (countingDepth > 0)
        ++allocations;
}
} // namespace

extern "C"
{
    void* malloc (std::size_t size)
    {
        note();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        note();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        note();
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        note();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        note();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        note();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12; // ENOMEM
    }
}

namespace zr5::test
{

ScopedAllocationCount::ScopedAllocationCount()
    : start (allocations)
{
    ++countingDepth;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    --countingDepth;
}

int ScopedAllocationCount::count() const
{
    return allocations - start;
}

} // namespace zr5::test
