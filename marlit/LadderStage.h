#pragma once

#include "engine/dsp/FiniteState.h"

#include <array>

namespace marlit
{

/** One channel of a 12 dB ladder filter in its low- and high-pass modes at fixed settings: the
    framework's ladder filter (juce::dsp::LadderFilter<float>) with its drive of 1.2, its
    saturation at the input and in the feedback, four one-pole stages and the mode's mix of their
    outputs.

    The saturation is tanh as Pade's [7/6] ratio (saturate()), within 1.2e-8 of tanh up to 2 and
    1.01e-4 up to the input's limit of 5, where the framework's 128-point table is within 6e-4: a
    few multiplications and a division where a table read takes four loads that the vector unit
    cannot make at once. The arithmetic is regrouped so that the feedback loop waits on little:
    each drive and gain is one weight, and the last stage's state (what the feedback reads next)
    is the four stages' sum from their previous states plus the two saturations' weighted share,
    so the loop waits for one saturation, a multiplication and an addition instead of four stages
    in turn. The feedback's saturation takes the state unlimited: the stages' gain is at most 1,
    so the state stays within the largest value the input stage hands them (under 2), where the
    ratio is tanh's.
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

    /** Clears the state when a value of it is not a finite number; returns whether it did. */
    bool clearIfNotFinite() noexcept { return zr5::clearAllIfNotFinite (s.data(), s.size()); }

    /** What processSample() computes with: its constants for the prepared rate. */
    struct Coefficients
    {
        /** The stages' pole and their weights on their input and on their previous input. */
        float a1, b0, b1;
        /** The input's saturation: tanh of the input limited to inputLow .. inputHigh, times
            inputDrive. */
        float inputDrive, inputLow, inputHigh;
        /** The feedback's saturation: tanh of the last stage's state times feedbackDrive. */
        float feedbackDrive;
        /** The first stage's input from the two saturations: inputGain x the input's +
            feedbackGain x the feedback's. */
        float inputGain, feedbackGain;
        /** The two saturations' share of the last stage's new state: inputGain and feedbackGain
            times b0^4. */
        float inputToLast, feedbackToLast;
        /** The output: mix[0] x the first stage's input + mix[1] x the first stage's output +
            mix[2] x the second stage's output. */
        std::array<float, 3> mix;
    };

    Coefficients getCoefficients() const noexcept { return c; }

    /** The input's limits before its drive, as the framework filter's table limits it. */
    static constexpr float saturationLimit = 5.0f;

    /** tanh (x) as Pade's [7/6] ratio, x (135135 + 17325 x^2 + 378 x^4 + x^6) / (135135 +
        62370 x^2 + 3150 x^4 + 28 x^6), each sum in two halves; V is float or a vector of floats
        whose lanes each take the same operations, splat (v) the constant v as a V (or a float,
        which each operation takes into every lane). Odd, rising up to 5 and within 1.01e-4 of tanh
        there (1.2e-8 up to 2; in float, a few units of the last bit more, and the rise may
        dip by as many); beyond 5 it leaves tanh, so the input is limited first. The result
        goes to y: a vector wider than the baseline's registers then crosses no call by value. */
    template <typename V, typename Splat>
    static void saturate (const V& x, V& y, Splat splat) noexcept
    {
        const V x2 = x * x, x4 = x2 * x2;
        const V numerator =
            (splat (135135.0f) + splat (17325.0f) * x2) + x4 * (splat (378.0f) + x2);
        const V denominator = (splat (135135.0f) + splat (62370.0f) * x2)
            + x4 * (splat (3150.0f) + splat (28.0f) * x2);
        y = x * numerator / denominator;
    }

    template <typename V, typename Splat>
    static V saturate (V x, Splat splat) noexcept
    {
        V y;
        saturate (x, y, splat);
        return y;
    }

    static float saturate (float x) noexcept
    {
        return saturate (x, [] (float v) { return v; });
    }

    float processSample (float x) noexcept
    {
        const float limited = x < c.inputLow ? c.inputLow : (c.inputHigh < x ? c.inputHigh : x);
        const float in = saturate (c.inputDrive * limited);
        const float fed = saturate (c.feedbackDrive * s[4]);

        const float stage1 = c.b1 * s[0] + c.a1 * s[1];
        const float stage2 = c.b1 * s[1] + c.a1 * s[2];
        const float stage3 = c.b1 * s[2] + c.a1 * s[3];
        const float stage4 = c.b1 * s[3] + c.a1 * s[4];
        const float last = stage4 + c.b0 * (stage3 + c.b0 * (stage2 + c.b0 * stage1));

        const float a = c.inputGain * in + c.feedbackGain * fed;
        const float b = stage1 + c.b0 * a;
        const float cc = stage2 + c.b0 * b;
        const float d = stage3 + c.b0 * cc;
        const float e = (last + c.inputToLast * in) + c.feedbackToLast * fed;
        s = { a, b, cc, d, e };

        return a * c.mix[0] + b * c.mix[1] + cc * c.mix[2];
    }

private:
    Mode mode;
    float cutoffHz, scaledResonance;
    Coefficients c {};
    std::array<float, 5> s {};
};

} // namespace marlit
