#pragma once

#include <cmath>

namespace zr5
{

/** The delayed fade-in of the modulation LFO after a note event.

    A linear position runs from start to target over lengthSeconds; the output follows it on a
    logarithmic curve, ln (current / curveScale * curveBase) / ln (curveBase), clamped into
    start .. target. With base 1.5 from 0 to 1 the output stays 0 for the first two thirds of the
    fade and rises to 1 over the last third. The fade only ever rises, from 0 to 1.
*/
class LfoFadeRamp
{
public:
    /** Sample rate in Hz; recomputes the step for the present length. */
    void prepare (float newSampleRate) noexcept;

    /** Fade length in seconds (> 0); recomputes the step. */
    void setLength (float seconds) noexcept;

    /** Back to the start value. */
    void restart() noexcept
    {
        current = start;
        output = start;
    }

    /** Advances one step and returns the curved output. */
    float advance() noexcept;

    /** Advances as that many advance() calls would, computing the curve for the last step only
        (for stretches where nobody reads the output). */
    void skip (int numSteps) noexcept;

    float getOutput() const noexcept { return output; }

    /** 0 linear, 1 logarithmic; any other value gives 0. */
    int curveMode = 1;

private:
    float lengthSeconds = 0.8f;
    float steps = 35280.0f;
    float start = 0.0f;
    float target = 1.0f;
    float current = 0.0f;
    float output = 0.0f;
    float step = 1.0f / 35280.0f;
    float curveBase = 1.5f;
    float curveScale = 1.0f;
    float sampleRate = 44100.0f;
    const float logOfBase = std::log (curveBase);
};

} // namespace zr5
