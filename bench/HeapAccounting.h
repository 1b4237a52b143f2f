#pragma once

#include <malloc.h>

namespace zr5::bench
{

/** Bytes the C heap holds in use right now, over every thread: what operator new, malloc and the
    framework's heap blocks hand out, including blocks the allocator maps on their own. */
inline long long liveHeapBytes() noexcept
{
    const auto info = mallinfo2();
    return (long long) info.uordblks + (long long) info.hblkhd;
}

} // namespace zr5::bench
