#pragma once

#include <juce_core/juce_core.h>

#include <limits>

namespace zr5
{

/** juce::Random's recurrence, x -> a x + c modulo 2^48. */
constexpr juce::uint64 randomMultiplier = 0x5deece66dULL, randomIncrement = 11,
                       randomSeedMask = 0xffffffffffffULL;

/** The recurrence taken that many times over, x -> multiplier x + increment: composed with
    itself by squaring, modulo 2^64, whose low 48 bits are the generator's. */
struct RandomSteps
{
    juce::uint64 multiplier, increment;
};

constexpr RandomSteps randomSteps (juce::uint64 draws) noexcept
{
    juce::uint64 a = randomMultiplier, c = randomIncrement, multiplier = 1, increment = 0;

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

    return { multiplier, increment };
}

/** The seed of a juce::Random after that many draws. A stage whose draws go unused in a block
    moves its generator on with one call, and every later draw comes out as it would have. */
inline juce::int64 seedAfterDraws (juce::int64 seed, juce::uint64 draws) noexcept
{
    if (draws == 0)
        return seed;

    const auto steps = randomSteps (draws);
    return (juce::int64) ((steps.multiplier * (juce::uint64) seed + steps.increment)
                          & randomSeedMask);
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
    seed = (juce::int64) ((((juce::uint64) seed) * randomMultiplier + randomIncrement)
                          & randomSeedMask);
    return floatFromDrawBits (static_cast<juce::uint32> ((int) (seed >> 16)));
}

/** Moves the generator on by that many draws. */
inline void skipDraws (juce::Random& random, juce::uint64 draws) noexcept
{
    random.setSeed (seedAfterDraws (random.getSeed(), draws));
}

} // namespace zr5
