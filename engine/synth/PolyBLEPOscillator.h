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

    /** numSamples samples, each as setFrequency (hz[i]), setPulseWidth (widths[i]) when widths
        is given, then nextSample() into out[i] as a float; where gate[i] equals silentGate the
        sample is skipped instead (as skipSample() does) and out[i] is 0. A triangle never skips:
        its integrator must run.
    */
    void renderBlock (const float* hz, const float* widths, const float* gate, float silentGate,
                      float* out, int numSamples) noexcept;

    /** Oscillators whose skipped block has left their phases to step later, side by side: the
        phase of each still stands where the block began, its increment and draws where the
        block leaves them. step() must run before anything reads those phases.
    */
    class DeferredSteps
    {
    public:
        static constexpr int capacity = 32;

        /** Steps every phase held through its block, exactly as the skip would have, and
            empties the list. */
        void step() noexcept;

        bool isEmpty() const noexcept { return count == 0; }

    private:
        friend class PolyBLEPOscillator;

        /** Takes the oscillators if there is room and their blocks have the held length. */
        bool add (PolyBLEPOscillator& first, PolyBLEPOscillator& second, int numSamples) noexcept;

        PolyBLEPOscillator* oscillators[capacity] {};
        int count = 0, steps = 0;
    };

    /** renderBlock() of two oscillators whose every sample is skipped (gate[i] equals silentGate
        throughout), each at its own frequencies; both outputs go to out, which ends all 0. At one
        frequency each, the two phases step side by side in one loop, or, given deferred with
        room, later in its step() with the other oscillators it holds.
    */
    static void skipSideBySide (PolyBLEPOscillator& first, const float* firstHz,
                                PolyBLEPOscillator& second, const float* secondHz,
                                const float* gate, float silentGate, float* out, int numSamples,
                                DeferredSteps* deferred = nullptr) noexcept;

    /** The triangle integrator's state. */
    double getLastOutput() const noexcept { return lastOutput; }

    /** Clears a non-finite integrator state; returns true if it had to. */
    bool clearIfNotFinite() noexcept;

private:
    /** The correction for a jump at u = 0, for u in [0, 1) and a step dt of the phase per
        sample. */
    static double polyBlep (double u, double dt) noexcept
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
    static double wrapUnit (double u) noexcept
    {
        if (u >= 0.0 && u < 2.0)
            return u >= 1.0 ? u - 1.0 : u;

        return std::fmod (u, 1.0);
    }

    /** The running values of a block, kept apart from the object so that they stay in registers.
     */
    struct Running
    {
        double phase, increment, lastIncrement, dt, lastOutput;
        float pulseWidth;
        InlineRandom random;
        double pi, twoPi;

        void advancePhase() noexcept
        {
            phase += increment;
            while (phase >= twoPi)
                phase -= twoPi;
        }

        void skipOf (int wave) noexcept
        {
            if (wave >= saw && wave <= sine)
                random.nextFloat();

            advancePhase();
        }

        /** nextSample() for one waveform; any index outside 0..6 is silent and draws nothing. */
        template <int wave>
        double sampleOf() noexcept
        {
            const double t = phase / twoPi;
            if (increment != lastIncrement)
            {
                lastIncrement = increment;
                dt = increment / twoPi;
            }
            double value = 0.0;

            if constexpr (wave == triangle)
            {
                const double sq = (phase < pi ? -1.0 : 1.0) - polyBlep (t, dt)
                    + polyBlep (wrapUnit (t + 0.5), dt);

                // The leak is the increment in radians. From 2 (fs / pi) on, |1 - a| reaches 1
                // and the integrator would diverge, so there it stops integrating and passes the
                // square; below that it is stable, also past 1 (fs / 2 pi).
                const double a = increment < 2.0 ? increment : 1.0;
                value = a * sq + (1.0 - a) * lastOutput;
                lastOutput = value;
            }
            else if constexpr (wave >= saw && wave <= sine)
            {
                // The noise draw of Oscillator::nextNoise().
                const double n = (double) (random.nextFloat() * 0.25f - 0.125f);
                const double dither = n * 0.001;

                if constexpr (wave == saw)
                {
                    value = (2.0 * t - 1.0) + dither - polyBlep (t, dt);
                }
                else if constexpr (wave == square)
                {
                    value = (phase < pi ? -1.0 : 1.0) + dither - polyBlep (t, dt)
                        + polyBlep (wrapUnit (t + 0.5), dt);
                }
                else if constexpr (wave == pulse)
                {
                    value = (phase < pi * 0.25 ? -1.0 : 1.0) + dither - polyBlep (t, dt)
                        + polyBlep (wrapUnit (t + 0.875), dt);
                }
                else if constexpr (wave == pwm)
                {
                    const double w = (double) pulseWidth;
                    value = (phase < w * pi ? -1.0 : 1.0) + dither - polyBlep (t, dt)
                        + polyBlep (wrapUnit (t + 1.0 - w / 2.0), dt);
                }
                else if constexpr (wave == noise)
                {
                    value = n * 1.683 + dither;
                }
                else
                {
                    value = std::sin (phase) + dither;
                }
            }

            advancePhase();
            return value;
        }
    };

    Running capture() const noexcept
    {
        return {
            phase, phaseIncrement, lastIncrement, dt, lastOutput, pulseWidth, random, pi, twoPi
        };
    }

    void restore (const Running& r) noexcept
    {
        phase = r.phase;
        lastIncrement = r.lastIncrement;
        dt = r.dt;
        lastOutput = r.lastOutput;
        pulseWidth = r.pulseWidth;
        random = r.random;
    }

    template <int wave>
    double sampleOf() noexcept
    {
        auto r = capture();
        const double value = r.sampleOf<wave>();
        restore (r);
        return value;
    }

    /** renderBlock() of the saw for a block whose frequency rests at hz and whose every sample
        sounds: the same values, without the per-sample checks. */
    void renderRestingSaw (double hz, float* out, int numSamples) noexcept;

    template <bool draws>
    void skipBlock (const float* hz, const float* widths, float* out, int numSamples) noexcept;

    template <int wave>
    void renderBlockOf (const float* hz, const float* widths, const float* gate, float silentGate,
                        float* out, int numSamples) noexcept;

    double lastOutput = 0.0;
    double lastIncrement = -1.0, dt = 0.0; // the increment as a fraction of the cycle
};

} // namespace zr5
