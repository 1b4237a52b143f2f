#pragma once

#include <cstddef>

namespace zr5::test
{

/** While one exists, every block the calling thread takes from malloc, aligned_alloc,
    posix_memalign or operator new comes filled with 0xFF bytes: a NaN in every float and double
    lane. Code that reads memory it never wrote then reads NaN every time instead of whatever the
    heap happened to hold. Blocks that realloc grows keep their new tail as the heap gave it.

    The hooks are those of RealtimeWatch (link zr5_realtime_watch); the sanitizer builds, whose own
    allocators replace them, fill nothing (see isAvailable()).
*/
class PoisonedFreshBlocks
{
public:
    PoisonedFreshBlocks() noexcept;
    ~PoisonedFreshBlocks();

    PoisonedFreshBlocks (const PoisonedFreshBlocks&) = delete;
    PoisonedFreshBlocks& operator= (const PoisonedFreshBlocks&) = delete;

    /** False in the sanitizer builds: blocks are then not filled. */
    static bool isAvailable() noexcept;

    /** The allocation hooks' step: fills a fresh block when the calling thread asked for it. */
    static void fillIfAsked (void* block, std::size_t size) noexcept;
};

} // namespace zr5::test
