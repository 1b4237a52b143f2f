#include "engine/synth/PolyBLEPOscillator.h"

namespace zr5
{

namespace
{
/** The correction for a jump at u = 0, for u in [0, 1) and a step dt of the phase per sample. */
inline double polyBlep (double u, double dt) noexcept
{
    if (u < dt)
    {
        const double x = u / dt;
        return x + x - x * x - 1.0;
    }

    if (u > 1.0 - dt)
    {
        const double x = (u - 1.0) / dt;
        return x * x + x + x + 1.0;
    }

    return 0.0;
}

/** u modulo 1; the sums below mostly lie in [0, 2), where one subtraction is exact. */
inline double wrapUnit (double u) noexcept
{
    if (u >= 0.0 && u < 2.0)
        return u >= 1.0 ? u - 1.0 : u;

    return std::fmod (u, 1.0);
}
} // namespace

bool PolyBLEPOscillator::clearIfNotFinite() noexcept
{
    if (std::isfinite (lastOutput))
        return false;

    lastOutput = 0.0;
    return true;
}

double PolyBLEPOscillator::nextSample() noexcept
{
    const double t = phase / twoPi;
    if (phaseIncrement != lastIncrement)
    {
        lastIncrement = phaseIncrement;
        dt = phaseIncrement / twoPi;
    }
    double value = 0.0;

    if (waveform == triangle)
    {
        const double sq =
            (phase < pi ? -1.0 : 1.0) - polyBlep (t, dt) + polyBlep (wrapUnit (t + 0.5), dt);

        // The leak is the increment in radians. From 2 (fs / pi) on, |1 - a| reaches 1 and the
        // integrator would diverge, so there it stops integrating and passes the square; below
        // that it is stable, also past 1 (fs / 2 pi).
        const double a = phaseIncrement < 2.0 ? phaseIncrement : 1.0;
        value = a * sq + (1.0 - a) * lastOutput;
        lastOutput = value;
    }
    else if (waveform >= saw && waveform <= sine)
    {
        const double n = nextNoise();
        const double dither = n * 0.001;

        switch (waveform)
        {
            case saw: value = (2.0 * t - 1.0) + dither - polyBlep (t, dt); break;

            case square:
                value = (phase < pi ? -1.0 : 1.0) + dither - polyBlep (t, dt)
                    + polyBlep (wrapUnit (t + 0.5), dt);
                break;

            case pulse:
                value = (phase < pi * 0.25 ? -1.0 : 1.0) + dither - polyBlep (t, dt)
                    + polyBlep (wrapUnit (t + 0.875), dt);
                break;

            case pwm:
            {
                const double w = (double) pulseWidth;
                value = (phase < w * pi ? -1.0 : 1.0) + dither - polyBlep (t, dt)
                    + polyBlep (wrapUnit (t + 1.0 - w / 2.0), dt);
                break;
            }

            case noise: value = n * 1.683 + dither; break;
            case sine: value = std::sin (phase) + dither; break;
            default: break;
        }
    }

    advancePhase();
    return value;
}

} // namespace zr5
