#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** A phase accumulator with a waveform index, a pulse width and its own random generator.

    nextSample() of this class gives the naive waveforms; PolyBLEPOscillator gives the
    band-limited ones the voices use. Each oscillator keeps its own sample rate, so processors
    running at different rates never detune each other.

    Waveform indexes: 0 triangle, 1 saw, 2 square, 3 pulse (1/8 low), 4 pulse of variable width,
    5 noise, 6 sine; any other index is silent while the phase still advances.
*/
class Oscillator
{
public:
    enum Waveform
    {
        triangle = 0,
        saw = 1,
        square = 2,
        pulse = 3,
        pwm = 4,
        noise = 5,
        sine = 6
    };

    Oscillator();
    virtual ~Oscillator() = default;

    /** The next sample, roughly -1 .. 1, then the phase advances one step. */
    virtual double nextSample() noexcept;

    /** Sample rate in Hz (> 0); recomputes the increment. */
    void setSampleRate (double newRate) noexcept;

    /** Frequency in Hz; below 0 counts as 0, above half the sample rate as half of it. */
    void setFrequency (double hz) noexcept
    {
        if (hz != frequency)
        {
            frequency = hz;
            updateIncrement();
        }
    }

    void setWaveform (int index) noexcept { waveform = index; }
    int getWaveform() const noexcept { return waveform; }

    /** Width of the variable pulse as a fraction of pi: low while the phase is below width * pi. */
    void setPulseWidth (float newWidth) noexcept { pulseWidth = newWidth; }

    /** Restarts the random sequence of the dither and the noise. */
    void setRandomSeed (juce::int64 seed) noexcept { random.seed = seed; }

    /** Phase in radians, 0 <= phase < 2 pi. */
    double getPhase() const noexcept { return phase; }
    void setPhase (double newPhase) noexcept { phase = newPhase; }

    double getPhaseIncrement() const noexcept { return phaseIncrement; }
    double getSampleRate() const noexcept { return sampleRate; }

protected:
    void updateIncrement() noexcept { phaseIncrement = incrementFor (frequency); }

    /** The phase step in radians for a frequency, limited to 0 .. half the sample rate. */
    double incrementFor (double hz) const noexcept
    {
        const double clamped = juce::jmin (juce::jmax (hz, 0.0), sampleRate * 0.5);
        return clamped * 2.0 * pi / sampleRate;
    }

    /** One draw of the noise source, uniform in -0.125 .. 0.125. */
    double nextNoise() noexcept { return (double) (random.nextFloat() * 0.25f - 0.125f); }

    void advancePhase() noexcept
    {
        phase += phaseIncrement;
        while (phase >= twoPi)
            phase -= twoPi;
    }

    /** The framework's Random generator and its nextFloat(), inlined: the same sequence for the
        same seed. Unseeded, it starts from a seed the framework draws from the clock.
    */
    struct InlineRandom
    {
        float nextFloat() noexcept
        {
            seed = (juce::int64) ((((juce::uint64) seed) * 0x5deece66dLL + 11) & 0xffffffffffffLL);
            const auto result = (float) (juce::uint32) (int) (seed >> 16)
                / ((float) std::numeric_limits<juce::uint32>::max() + 1.0f);
            return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
        }

        juce::int64 seed = juce::Random().nextInt64();
    };

    float pulseWidth = 0.0f;
    InlineRandom random;
    int waveform = triangle;
    const double pi = 2.0 * std::acos (0.0);
    const double twoPi = 2.0 * pi;
    double frequency = 440.0;
    double phase = 0.0;
    double phaseIncrement = 0.0;
    double sampleRate = 44100.0;
};

} // namespace zr5
