/*
 * Counts the live scopes of the calling thread, so that scopes may nest; the allocation hooks hand
 * fresh blocks to fillIfAsked(), which overwrites them only while that count is above zero.
 */
#include "tests/support/PoisonedFreshBlocks.h"

#include "tests/support/RealtimeWatch.h"

#include <cstring>

namespace zr5::test
{

namespace
{
thread_local int poisoningScopes = 0;
} // namespace

PoisonedFreshBlocks::PoisonedFreshBlocks() noexcept
{
    ++poisoningScopes;
}

PoisonedFreshBlocks::~PoisonedFreshBlocks()
{
    --poisoningScopes;
}

bool PoisonedFreshBlocks::isAvailable() noexcept
{
    return RealtimeWatch::isAvailable();
}

void PoisonedFreshBlocks::fillIfAsked (void* block, std::size_t size) noexcept
{
    if (poisoningScopes > 0 && block != nullptr)
        std::memset (block, 0xff, size);
}

} // namespace zr5::test
