/*
 * Unrolls the newest stretch of a circular sample buffer into a straight array, oldest sample
 * first.
 */
#include "editor/ScopeSnapshot.h"

#include "engine/fx/ScopeRing.h"

#include <algorithm>

namespace zr5
{
namespace ScopeSnapshot
{
void copyNewest (const float* ring, int ringSize, int writeIndex, float* destination,
                 int count) noexcept
{
    if (ringSize <= 0 || count <= 0)
        return;

    count = std::min (count, ringSize);
    // With ringSize 8, writeIndex 3 and count 5, start is -2 and becomes 6: samples 6 and 7 are
    // copied, then 0 to 2.
    int start = (writeIndex % ringSize) - count;
    if (start < 0)
        start += ringSize;

    if (start + count < ringSize)
    {
        std::copy (ring + start, ring + start + count, destination);
        return;
    }

    // A stretch ending exactly at the ring's end also comes here; the second copy is then empty.
    const int tail = ringSize - start;
    std::copy (ring + start, ring + ringSize, destination);
    std::copy (ring, ring + (count - tail), destination + tail);
}

void copyNewest (const ScopeRing& ring, float* destination, int count) noexcept
{
    copyNewest (ring.getSamples(), ScopeRing::ringSize, ring.getWriteIndex(), destination, count);
}
} // namespace ScopeSnapshot
} // namespace zr5
