#pragma once

#include "engine/synth/Oscillator.h"

namespace zr5
{

/** The band-limited oscillator of the voices: the Oscillator's waveforms with polyBLEP corrections
    at their jumps, and a triangle made by a leaky integrator of the corrected square.

    Every waveform but the triangle adds a small dither (1/1000 of the noise draw). The
    triangle's level falls with its pitch, as the integrator's coefficient is the phase increment.
*/
class PolyBLEPOscillator final : public Oscillator
{
public:
    double nextSample() noexcept override;

    /** Advances the phase and the random draw exactly as nextSample() would, for a caller that
        will multiply the sample by zero anyway. Not for the triangle, whose integrator must run.
    */
    void skipSample() noexcept
    {
        jassert (waveform != triangle);

        if (waveform >= saw && waveform <= sine)
            random.nextFloat();

        advancePhase();
    }

    /** The triangle integrator's state. */
    double getLastOutput() const noexcept { return lastOutput; }

    /** Clears a non-finite integrator state; returns true if it had to. */
    bool clearIfNotFinite() noexcept;

private:
    double lastOutput = 0.0;
    double lastIncrement = -1.0, dt = 0.0; // the increment as a fraction of the cycle
};

} // namespace zr5
