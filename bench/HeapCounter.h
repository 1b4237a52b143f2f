#pragma once

// Heap accounting for the benchmarks' memory reports: every allocation of the program is counted
// in liveHeapBytes. Include it from exactly one file of a benchmark executable, since it replaces
// the global operator new and delete.

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

inline std::atomic<long long> liveHeapBytes { 0 };

void* operator new (std::size_t size)
{
    if (void* p = std::malloc (size == 0 ? 1 : size))
    {
        liveHeapBytes += (long long) malloc_usable_size (p);
        return p;
    }
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept
{
    if (p != nullptr)
    {
        liveHeapBytes -= (long long) malloc_usable_size (p);
        std::free (p);
    }
}

void operator delete (void* p, std::size_t) noexcept
{
    operator delete (p);
}
void* operator new[] (std::size_t size)
{
    return operator new (size);
}
void operator delete[] (void* p) noexcept
{
    operator delete (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    operator delete (p);
}
