/*
 * Moves a linear position by a fixed step per sample and shapes it into the fade's output.
 * setLength() derives that step from length and rate; advance() and skip() both consume it.
 */
#include "engine/synth/LfoFadeRamp.h"

#include <cmath>

namespace zr5
{

void LfoFadeRamp::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    setLength (lengthSeconds);
}

void LfoFadeRamp::setLength (float seconds) noexcept
{
    lengthSeconds = seconds;
    steps = lengthSeconds * sampleRate;
    // The position is kept, so a change during a fade carries on from there at the new pace; 0.8 s
    // at 44100 Hz gives 1/35280 per step.
    step = std::abs (target - start) / steps;
}

float LfoFadeRamp::advance() noexcept
{
    if (curveMode != 0 && curveMode != 1)
    {
        output = 0.0f;
        return output;
    }

    if (! (target > current))
    {
        output = target;
        return output;
    }

    current += step;

    if (curveMode == 0)
    {
        if (current >= target)
            current = target;

        output = current;
        return output;
    }

    const float y = std::log (current / curveScale * curveBase) / logOfBase;

    // Below two thirds the logarithm is negative and clamps to start; at 0.8 it is ln 1.2 / ln
    // 1.5, about 0.45.
    if (std::isnan (y) || y >= target)
        output = target;
    else if (y <= start)
        output = start;
    else
        output = y;

    return output;
}

void LfoFadeRamp::skip (int numSteps) noexcept
{
    if (numSteps <= 0)
        return;

    // The output of a step depends only on the position after it: every step but the last only
    // moves the position, as advance() moves it.
    if (curveMode == 0 || curveMode == 1)
    {
        // Counts from 1 because advance() below takes the last step and sets the output; stops
        // early once the fade is complete.
        for (int i = 1; i < numSteps && target > current; ++i)
        {
            current += step;

            if (curveMode == 0 && current >= target)
                current = target;
        }
    }

    advance();
}

} // namespace zr5
