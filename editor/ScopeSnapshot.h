#pragma once

namespace zr5
{

class ScopeRing;

/** The wave display's copy of the newest samples of the scope ring.

    The write index is loaded once; the count samples before it are copied oldest first, in one
    piece or, where they wrap, the tail of the ring and then its head. No lock: a block the audio
    thread is writing meanwhile may show, which the display tolerates.
*/
namespace ScopeSnapshot
{
constexpr int displaySamples = 256;

/** Copies the count (at most ringSize) samples before writeIndex into destination. */
void copyNewest (const float* ring, int ringSize, int writeIndex, float* destination,
                 int count) noexcept;

/** The same from the ring itself, its write index loaded once. */
void copyNewest (const ScopeRing& ring, float* destination, int count) noexcept;
} // namespace ScopeSnapshot

} // namespace zr5
