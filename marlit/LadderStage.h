#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace marlit
{

/** One channel of the framework's ladder filter (juce::dsp::LadderFilter<float>) in its 12 dB
    low- and high-pass modes at fixed settings, with the same arithmetic in the same order, so its
    output is the framework filter's to the last bit (zeros aside, whose sign may differ).

    The framework filter steps its parameter smoothers and is called through its module for every
    sample; with settings that never move, this one computes them once and processes inline.
*/
class LadderStage
{
public:
    enum class Mode
    {
        lowPass12,
        highPass12
    };

    /** @param resonance  0 to 1, as the framework filter takes it */
    LadderStage (Mode mode, float cutoffHz, float resonance) noexcept;

    /** Computes the coefficients for the rate and clears the state. */
    void prepare (double sampleRate) noexcept;

    void reset() noexcept { s = {}; }

    /** What processSample() computes with: its constants for the prepared rate. */
    struct Coefficients
    {
        float a1, b0, b1;
        float drive, gain, drive2, gain2, comp;
        /** The resonance's weight on the feedback term: the scaled resonance x -4. */
        float feedback;
        std::array<float, 5> mix;
    };

    Coefficients getCoefficients() const noexcept;

    /** The saturation table's range and size, as the framework filter builds it. */
    static constexpr float tableMinimum = -5.0f, tableMaximum = 5.0f;
    static constexpr size_t tablePoints = 128;

    float processSample (float x) noexcept
    {
        const float g = a1 * -1.0f + 1.0f;
        const float b0 = g * 0.76923076923f;
        const float b1 = g * 0.23076923076f;

        const float dx = gain * saturation (drive * x);
        const float a =
            dx + scaledResonance * -4.0f * (gain2 * saturation (drive2 * s[4]) - dx * comp);

        const float b = b1 * s[0] + a1 * s[1] + b0 * a;
        const float c = b1 * s[1] + a1 * s[2] + b0 * b;
        const float d = b1 * s[2] + a1 * s[3] + b0 * c;
        const float e = b1 * s[3] + a1 * s[4] + b0 * d;
        s = { a, b, c, d, e };

        return a * mix[0] + b * mix[1] + c * mix[2] + d * mix[3] + e * mix[4];
    }

private:
    /** The framework filter's tanh table: 128 points over -5 .. 5, linear between them. */
    float saturation (float x) const noexcept { return table.processSample (x); }

    static const juce::dsp::LookupTableTransform<float>& sharedTable();

    const juce::dsp::LookupTableTransform<float>& table;
    float cutoffHz, scaledResonance;
    float drive = 1.2f, drive2 = 0.0f, gain = 0.0f, gain2 = 0.0f, comp = 0.0f;
    float a1 = 0.0f;
    std::array<float, 5> mix {};
    std::array<float, 5> s {};
};

} // namespace marlit
