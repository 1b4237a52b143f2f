/*
 * Computes filter coefficients through the bilinear transform. Both designs share prewarp() and
 * the same feedback terms, differing only in the feedforward ones, and leave the running states
 * alone.
 */
#include "engine/dsp/Biquad.h"

#include <algorithm>
#include <cmath>

namespace zr5
{

namespace
{
struct Prewarp
{
    float c, d, e, s;
};

Prewarp prewarp (float fraction, float resonance) noexcept
{
    const float f = std::clamp (fraction, 0.0f, Biquad::maximumFraction);
    const float c = std::tan (3.14159265f * f);
    // Damping falls from 2 at resonance 0 to 1 at 0.5; the floor keeps it above zero at 1, where
    // the filter would ring without decay.
    const float k = std::max (0.001f, 2.0f * (1.0f - resonance));
    const float d = k * c;
    const float e = c * c;
    return { c, d, e, d + 1.0f + e };
}
} // namespace

void Biquad::setHighPass (float fraction, float resonance) noexcept
{
    const auto p = prewarp (fraction, resonance);
    b0 = 1.0f / p.s;
    b1 = -2.0f / p.s;
    b2 = b0;
    a1 = 2.0f * (p.e - 1.0f) / p.s;
    a2 = (1.0f - p.d + p.e) / p.s;
}

void Biquad::setLowPass (float fraction, float resonance) noexcept
{
    const auto p = prewarp (fraction, resonance);
    b0 = p.e / p.s;
    b1 = 2.0f * p.e / p.s;
    b2 = b0;
    a1 = 2.0f * (p.e - 1.0f) / p.s;
    a2 = (1.0f - p.d + p.e) / p.s;
}

} // namespace zr5
