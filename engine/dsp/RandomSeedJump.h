#pragma once

#include <juce_core/juce_core.h>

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

/** Moves the generator on by that many draws. */
inline void skipDraws (juce::Random& random, juce::uint64 draws) noexcept
{
    random.setSeed (seedAfterDraws (random.getSeed(), draws));
}

} // namespace zr5
