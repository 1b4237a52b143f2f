#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zr5
{

/** A 256-point wavetable LFO read with linear interpolation by an 8.24 fixed-point phase.

    One call of nextValue() is one sample's step. The sample rate is fixed at construction: owners
    that change rate build a new LFO at prepare.
*/
class LFO
{
public:
    enum Shape
    {
        triangle = 0,
        sinus = 1,
        sawtooth = 2,
        square = 3,
        exponent = 4,
        pump = 5
    };

    /** @param sampleRate  the rate at which nextValue() is called, in Hz */
    explicit LFO (float sampleRate);
    virtual ~LFO() = default;

    /** Refills the table with one of the six shapes; other indexes leave it unchanged. */
    void setShape (int index) noexcept;

    /** Rate in Hz, clamped to 0 .. half the sample rate, where the increment is defined. Inline:
        the battery drift sets a new rate every sample. */
    void setFrequency (float hz) noexcept
    {
        frequency = clampedFrequency (hz);
        phaseIncrement = incrementFor (hz);
    }

    /** The phase increment setFrequency (hz) sets, for owners that step the phase themselves. */
    std::uint32_t incrementFor (float hz) const noexcept
    {
        return (std::uint32_t) (clampedFrequency (hz) * 256.0f / sampleRate * 16777216.0f);
    }

    /** Moves the phase to a value, as a number of steps would (see incrementFor()). */
    void setPhase (std::uint32_t newPhase) noexcept { phase = newPhase; }

    /** Starts the next read at entry 0, keeping the rate. */
    void resetPhase() noexcept;

    /** The value at the current phase, then advances one step. */
    float nextValue() noexcept
    {
        const float value = valueAt (phase);
        phase += phaseIncrement;
        return value;
    }

    /** numSamples values of nextValue() into out, advancing as many steps; four samples at a
        time where SSE2 is there, each with the scalar arithmetic. */
    void renderValues (float* out, int numSamples) noexcept;

    /** Advances the phase as that many nextValue() calls would, without reading the table. */
    void skip (std::uint32_t steps) noexcept { phase += phaseIncrement * steps; }

    float getFrequency() const noexcept { return frequency; }
    std::uint32_t getPhase() const noexcept { return phase; }
    std::uint32_t getPhaseIncrement() const noexcept { return phaseIncrement; }
    float tableEntry (int index) const noexcept { return table[(std::size_t) index]; }

    /** The value nextValue() returns at a phase, for owners that step several phases at once
        (and then skip() each LFO by the steps they took). */
    float valueAt (std::uint32_t atPhase) const noexcept
    {
        const auto index = atPhase >> 24;
        const float fraction = (float) (atPhase & 0xffffffu) * fractionScale;
        return (1.0f - fraction) * table[index] + fraction * table[index + 1];
    }

private:
    float clampedFrequency (float hz) const noexcept
    {
        // Outside 0 .. sampleRate the increment would not fit its 32 bits; NaN becomes 0.
        return std::isfinite (hz) ? std::clamp (hz, 0.0f, 0.5f * sampleRate) : 0.0f;
    }

    float sampleRate;
    float fractionScale = 5.9604645e-08f; // 2^-24
    std::uint32_t phase = 0;
    std::uint32_t phaseIncrement = 0;
    float frequency = 1.0f;
    std::array<float, 257> table {};
};

} // namespace zr5
