#pragma once

#include "marlit/LinearRamp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace marlit
{

/** The resonant low-pass: two cascaded bilinear two-pole sections, the second with a tanh inside
    its feedback, so the output stays within about +-1 however hard the resonance rings.

    From RESONANCE 0.94 on, the output crossfades to a sine at the cutoff frequency, read from the
    shared sine table, at 0.15 of full scale: the filter "self-oscillates". Filter states are
    doubles. The cutoff is kept below the Nyquist frequency (at most 0.45 x the sample rate), so
    rates of 36 kHz and below stay stable with the 18 kHz default.
*/
class FxFilter
{
public:
    /** @param cutoff     CUTOFF's plain value in Hz, 60 to 18000, read every block
        @param resonance  RESONANCE's plain value, 0.1 to 1, read every block
    */
    FxFilter (const std::atomic<float>* cutoff, const std::atomic<float>* resonance);

    /** Stores the rate (Hz), sets the ramp lengths and clears the filter states. */
    void prepare (double sampleRate);

    /** Clears the filter states. */
    void reset() noexcept;

    /** Filters a one- or two-channel block in place; other channel counts are left unchanged. */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    /** The damping k of both sections for a resonance: max (2 (1 - r), 0.001), r at least 0.25. */
    static double dampingFor (float resonance) noexcept;

    /** The highest cutoff in Hz the filter runs at, for a sample rate in Hz. */
    static float maxCutoffFor (float sampleRate) noexcept { return 0.45f * sampleRate; }

    /** Resonance from which the output turns into the sine. */
    static constexpr double selfOscillationThreshold = 0.94;

    /** Frequency in Hz above which the sine stops rising on a one-channel block. */
    static constexpr float monoSineLimitHz = 11951.0f;

private:
    struct Section
    {
        double s1 = 0.0, s2 = 0.0;
    };

    struct Coefficients
    {
        double b0 = 0.0, b1 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    void updateCoefficients (float cutoffHz, float r) noexcept;
    /** Both sections on one sample of a channel. */
    double filterSample (size_t channel, double x) noexcept;
    /** A block while no ramp moves: coefficients, sine rate and crossfade fixed. */
    void processAtRest (juce::dsp::AudioBlock<float> block, float highestCutoff) noexcept;
    float nextSine (float frequencyHz) noexcept;

    const std::atomic<float>* cutoff;
    const std::atomic<float>* resonance;
    float sampleRate = 44100.0f;

    // Left channel first: section 1, then section 2.
    std::array<Section, 4> sections;
    Coefficients coefficients;
    float coefficientsCutoff = -1.0f, coefficientsResonance = -1.0f;

    float sineReadIndex = 0.0f, sinePhase = 0.0f, sineIncrement = 0.0f;

    LinearRamp cutoffRamp { 18000.0f };
    LinearRamp selfOscRamp { 0.0f };
    LinearRamp resonanceRamp { 0.25f };
};

} // namespace marlit
