/*
 * Turns a phase in radians into one naive waveform value per call, and recomputes the phase step
 * when the sample rate changes.
 */
#include "engine/synth/Oscillator.h"

namespace zr5
{

Oscillator::Oscillator()
{
    updateIncrement();
}

void Oscillator::setSampleRate (double newRate) noexcept
{
    jassert (newRate > 0.0);
    sampleRate = newRate;
    updateIncrement();
}

double Oscillator::nextSample() noexcept
{
    // Drawn once a sample whatever the waveform, since the output also carries it as dither, at
    // most 0.125 * 0.001 = 0.000125.
    const double n = nextNoise();
    const double t = phase / twoPi;
    double value = 0.0;

    switch (waveform)
    {
        case triangle: value = (std::abs (2.0 * t - 1.0) - 0.5) * 2.0; break;
        case saw: value = 2.0 * t - 1.0; break;
        case square: value = phase < pi ? -1.0 : 1.0; break;
        case pulse: value = phase < pi * 0.25 ? -1.0 : 1.0; break;
        case pwm: value = phase < (double) pulseWidth * pi ? -1.0 : 1.0; break;
        case noise: value = n * 1.683; break;
        case sine: value = std::sin (phase); break;
        default: break;
    }

    advancePhase();
    return value + n * 0.001;
}

} // namespace zr5
