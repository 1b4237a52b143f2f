#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zr5
{

/** A filter or line whose state took a NaN or an infinity (from a bad input, an overflow) keeps
    it for good: every later output depends on it. The stages look once per block, on the states
    the block leaves behind, and start again from silence when one is not a number; a finite
    state is left exactly as it is.
*/

/** Whether every value is a number other than an infinity. */
template <typename... Values>
bool allFinite (Values... values) noexcept
{
    return (std::isfinite (values) && ...);
}

/** Whether every one of numValues floats or doubles is a number other than an infinity: those
    are the values whose exponent bits are not all set, where adding the lowest exponent bit to
    the magnitude's bits leaves the sign bit clear. The bits are taken as integers, in a loop of
    masks, additions and ors that the compiler runs in vector lanes. */
template <typename Value>
bool allFiniteIn (const Value* values, std::size_t numValues) noexcept
{
    static_assert (std::is_same_v<Value, float> || std::is_same_v<Value, double>);
    using Bits = std::conditional_t<sizeof (Value) == 4, std::uint32_t, std::uint64_t>;
    constexpr Bits sign = (Bits) 1 << (8 * sizeof (Value) - 1);
    constexpr Bits lowestExponent =
        sizeof (Value) == 4 ? (Bits) 0x00800000u : (Bits) 0x0010000000000000u;

    Bits any = 0;
    for (std::size_t i = 0; i < numValues; ++i)
    {
        Bits bits;
        std::memcpy (&bits, values + i, sizeof (bits));
        any |= (bits & (sign - 1)) + lowestExponent;
    }
    return (any & sign) == 0;
}

/** Whether every sample of every channel of a block (a juce::dsp::AudioBlock) is finite. */
template <typename Block>
bool allFiniteInBlock (const Block& block) noexcept
{
    for (std::size_t ch = 0; ch < block.getNumChannels(); ++ch)
        if (! allFiniteIn (block.getChannelPointer (ch), (std::size_t) block.getNumSamples()))
            return false;
    return true;
}

/** Sets every state to 0 when any of them is not a finite number. Returns whether it did. */
template <typename... States>
bool clearIfNotFinite (States&... states) noexcept
{
    if (allFinite (states...))
        return false;

    ((states = 0), ...);
    return true;
}

/** Sets every one of numValues values to 0 when any of them is not a finite number (a delay
    line's contents, a block of states). Returns whether it did. */
template <typename Value>
bool clearAllIfNotFinite (Value* values, std::size_t numValues) noexcept
{
    if (allFiniteIn (values, numValues))
        return false;

    for (std::size_t i = 0; i < numValues; ++i)
        values[i] = 0;
    return true;
}

} // namespace zr5
