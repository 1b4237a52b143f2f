#pragma once

#include "engine/dsp/FiniteState.h"

namespace zr5
{

/** A second-order filter in transposed direct form II, single precision.

    The designs take the cutoff as a fraction of the sample rate. Fractions at or above one half
    (Nyquist) would put the tangent of the bilinear transform past its pole and give an unstable
    or infinite filter, so they are held just below it.
*/
class Biquad
{
public:
    /** Largest cutoff fraction the designs use; larger ones are held here. */
    static constexpr float maximumFraction = 0.49f;

    /** High-pass. @param fraction  cutoff / sample rate, 0 to 0.5
                   @param resonance 0 (no peak) to 1 (sharpest, damping held at 0.001) */
    void setHighPass (float fraction, float resonance) noexcept;

    /** Low-pass, with the same arguments as setHighPass(). */
    void setLowPass (float fraction, float resonance) noexcept;

    float processSample (float x) noexcept
    {
        const float y = b0 * x + s1;
        s1 = b1 * x + s2 - a1 * y;
        s2 = b2 * x - a2 * y;
        return y;
    }

    /** Zeroes the two states; the coefficients stay. */
    void reset() noexcept { s1 = s2 = 0.0f; }

    /** Zeroes the two states when either is not a finite number; returns whether it did. */
    bool clearIfNotFinite() noexcept { return zr5::clearIfNotFinite (s1, s2); }

    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};

} // namespace zr5
