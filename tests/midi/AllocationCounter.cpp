#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int countingDepth = 0;
thread_local int allocations = 0;

void* allocate (std::size_t size)
{
    if (countingDepth > 0)
        ++allocations;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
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
