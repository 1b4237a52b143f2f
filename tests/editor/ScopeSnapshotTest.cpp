#include "editor/ScopeSnapshot.h"
#include "engine/fx/ScopeRing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace zr5
{
namespace
{
constexpr int ringSize = ScopeRing::ringSize;
constexpr int count = ScopeSnapshot::displaySamples;

/** The ring index each copied sample came from, with a ring holding its own indices. */
std::vector<int> copiedIndices (int writeIndex)
{
    std::vector<float> ring (ringSize);
    std::iota (ring.begin(), ring.end(), 0.0f);
    std::vector<float> copy (count, -1.0f);
    ScopeSnapshot::copyNewest (ring.data(), ringSize, writeIndex, copy.data(), count);
    return { copy.begin(), copy.end() };
}

TEST (ScopeSnapshot, CopiesTheNewestSamplesAtAndAroundTheWrap)
{
    // The expected first index; the copy then runs on by one, wrapping at the ring's end.
    const std::pair<int, int> cases[] = {
        { 100, ringSize - 156 }, // 8036..8191, then 0..99
        { 256, 0 },              // exactly one window from the start: no wrap
        { 255, ringSize - 1 },   // one sample from the end, then 0..254
        { 257, 1 },
        { 0, ringSize - 256 }, // the newest sample is the ring's last
        { ringSize - 1, ringSize - 257 },
        { ringSize + 100, ringSize - 156 }, // an index past the end is taken modulo the size
    };
    for (const auto& [writeIndex, first] : cases)
    {
        const auto indices = copiedIndices (writeIndex);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ (indices[(size_t) i], (first + i) % ringSize)
                << "write index " << writeIndex << ", sample " << i;
    }
}

TEST (ScopeSnapshot, ReadsTheRingBehindItsWriteIndex)
{
    ScopeRing ring;
    std::vector<float> block (8000);
    std::iota (block.begin(), block.end(), 1.0f);
    ring.append (block.data(), (int) block.size());
    ring.append (block.data(), 292); // write index 8292 mod 8192 = 100
    ASSERT_EQ (ring.getWriteIndex(), 100);

    std::vector<float> copy (count);
    ScopeSnapshot::copyNewest (ring, copy.data(), count);
    // The second block's samples 1..192 fill the ring's end and 193..292 its head: the copy is
    // its samples 37..292, the wrap between ring index 8191 and 0.
    for (int i = 0; i < count; ++i)
        ASSERT_FLOAT_EQ (copy[(size_t) i], (float) (37 + i)) << i;
}

} // namespace
} // namespace zr5
