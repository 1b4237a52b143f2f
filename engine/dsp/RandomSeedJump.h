#pragma once

#include <juce_core/juce_core.h>

#include <limits>

namespace zr5
{

/** The seed of a juce::Random after that many draws: its recurrence x -> a x + c (mod 2^48)
    composed with itself by squaring. A stage whose draws go unused in a block moves its
    generator on with one call, and every later draw comes out as it would have. */
inline juce::int64 seedAfterDraws (juce::int64 seed, juce::uint64 draws) noexcept
{
    if (draws == 0)
        return seed;

    juce::uint64 a = 0x5deece66dULL, c = 11, multiplier = 1, increment = 0;

    for (; draws != 0; draws >>= 1)
    {
        if ((draws & 1) != 0)
        {
            multiplier *= a;
            increment = increment * a + c;
        }

        c *= a + 1;
        a *= a;
    }

    return (juce::int64) ((multiplier * (juce::uint64) seed + increment) & 0xffffffffffffULL);
}

/** juce::Random::nextFloat()'s conversion of a draw's 32 bits (the seed's bits 16 to 47). */
inline float floatFromDrawBits (juce::uint32 bits) noexcept
{
    const auto result = static_cast<float> (bits)
        / (static_cast<float> (std::numeric_limits<juce::uint32>::max()) + 1.0f);
    return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
}

/** What juce::Random::nextFloat() returns for a generator whose seed is held in a local, and
    that seed moved on: the same recurrence and the same conversion, inline, for loops that draw
    once per sample. */
inline float nextFloatFrom (juce::int64& seed) noexcept
{
    seed = (juce::int64) ((((juce::uint64) seed) * 0x5deece66dULL + 11) & 0xffffffffffffULL);
    return floatFromDrawBits (static_cast<juce::uint32> ((int) (seed >> 16)));
}

/** Moves the generator on by that many draws. */
inline void skipDraws (juce::Random& random, juce::uint64 draws) noexcept
{
    random.setSeed (seedAfterDraws (random.getSeed(), draws));
}

} // namespace zr5
