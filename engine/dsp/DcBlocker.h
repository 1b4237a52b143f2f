#pragma once

#include "engine/dsp/FiniteState.h"

namespace zr5
{

/** A first-order DC blocker, y = x - x' + coefficient x y', as the choruses use after their lines.
 */
struct DcBlocker
{
    /** Pole of the blocker, just below 1 (0.99896 or 0.995 in use). */
    float coefficient;
    float previousInput = 0.0f, previousOutput = 0.0f;

    float process (float x) noexcept
    {
        previousOutput = x - previousInput + coefficient * previousOutput;
        previousInput = x;
        return previousOutput;
    }

    bool hasFiniteState() const noexcept { return allFinite (previousInput, previousOutput); }

    void clear() noexcept { previousInput = previousOutput = 0.0f; }
};

} // namespace zr5
