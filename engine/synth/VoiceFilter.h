#pragma once

#include "engine/dsp/RationalTanh.h"
#include "engine/dsp/SineTable.h"
#include "engine/synth/OnePoleSmoother.h"

#include <juce_core/juce_core.h>

namespace zr5
{

/** The filter chain of a voice: a two-stage resonant low-pass in double precision whose second
    stage saturates (a rational tanh, within 5e-8 of the exact one) and feeds its own state, a sine
    tone at the cutoff, the output level, a DC blocker and a one-pole output smoother.

    A block runs in passes over rows of the filter's own: the coefficients of every sample (they
    only depend on cutoff and resonance), both stages (the first linear, the second saturating)
    and the output stages; several voices' chains run side by side. Each value is what the
    per-sample order gives.
*/
class VoiceFilter
{
public:
    /** Sample rate in Hz; resets the DC blocker and the smoother, keeps the filter states. */
    void prepare (float newSampleRate) noexcept;

    /** Makes the rows hold numSamples samples; allocates only to grow. */
    void ensureSize (int numSamples);

    /** The first passes of a block: the coefficients for cutoff[i] and resonance[i], then the
        first stage over source[0..n). */
    void renderFirstStage (const float* cutoff, const float* resonance, const float* source,
                           int numSamples) noexcept;

    /** The first pass alone: the coefficients for cutoff[i] and resonance[i]; the chains then
        run in renderSideBySide(). */
    void renderCoefficients (const float* cutoff, const float* resonance, int numSamples) noexcept;

    /** What renderCoefficients() gives for rows of cutoffs and resonances equal, bit for bit, to
        the ones other just took, at the same sample rate: its rows, copied (the rows only depend on
        the cutoffs, the resonances and the rate). */
    void copyCoefficientsFrom (const VoiceFilter& other, int numSamples) noexcept;

    float getSampleRate() const noexcept { return filterSampleRate; }

    /** The rows a side-by-side render reads and writes, filter k's at index k: its source, its
        amplitude and its output; and the filter and tone levels every filter shares. */
    struct Rows
    {
        const float* const* sources;
        const float* const* amplitudes;
        float* const* outs;
        const float* filterLevel;
        const float* toneLevel;

        Rows from (int first) const noexcept
        {
            return { sources + first, amplitudes + first, outs + first, filterLevel, toneLevel };
        }
    };

    /** The whole chain of several filters after renderCoefficients(): both stages over
        rows.sources, then the output stages as renderOutput() runs them into rows.outs. The
        voices' chains are independent, so they run side by side: up to maxFiltersOnTheirOwn a
        filter at a time, more four to a vector. Either way each value is what
        renderFirstStage(), stepSecondStage() and renderOutput() give, to the bit. */
    static void renderSideBySide (VoiceFilter* const* filters, const Rows& rows, int numFilters,
                                  int numSamples) noexcept;

    /** Up to this many filters run a filter at a time in renderSideBySide(). */
    static constexpr int maxFiltersOnTheirOwn = 4;

    /** Sample i of the second stage, after renderFirstStage. */
    void stepSecondStage (int i) noexcept
    {
        const double* c = coefficients.get() + 4 * rowStride * i;
        const double x2 = (double) firstStage[i];
        const double y2 = rationalTanh (c[0] * x2 + stage2z1);
        stage2z1 = c[1] * x2 + stage2z2 - c[2] * y2;
        stage2z2 = c[0] * x2 - c[3] * y2;
        secondStage[i] = (float) y2;
    }

    /** The last pass: the filter's output at filterLevel[i] and the tone at toneLevel[i], times
        amplitude[i], through the DC blocker and the smoother into out[0..n). */
    void renderOutput (const float* filterLevel, const float* toneLevel, const float* amplitude,
                       float* out, int numSamples) noexcept;

    /** True while every state is a number. */
    bool isFinite() const noexcept;

    /** Clears the states, the tone's phase and the output stages. */
    void clearState() noexcept;

    /** The low-pass coefficients for a cutoff in Hz and a resonance 0..1, and the tone's phase
        step per sample in sine table units. The tangent of the cutoff is a rational function's,
        within 4e-15 of the exact one from 0 to 0.92 of Nyquist (the voices' cutoffs). */
    struct Coefficients
    {
        double b0, b1, a1, a2;
        float toneStep;
    };

    static Coefficients coefficientsFor (float cutoff, float resonance, float sampleRate) noexcept;

private:
    /** The first stage over the block, reading the coefficients' rows with a stride of 4
        doubles per sample, or of 0 when the block's samples share the first row. */
    template <int stride>
    void runFirstStage (const float* source, int numSamples) noexcept;

    /** The tone's phase after a step, wrapped into the sine table. */
    static float wrapTonePhase (float phase) noexcept
    {
        while (phase >= (float) sineTableSize)
            phase -= (float) sineTableSize;
        while (phase < 0.0f)
            phase += (float) sineTableSize;
        return phase;
    }

    /** runFirstStage() at the row stride the coefficients took. */
    void runFirstStageRows (const float* source, int numSamples) noexcept;

    struct LaneGroup;

    double stage1z1 = 0.0, stage1z2 = 0.0, stage2z1 = 0.0, stage2z2 = 0.0;
    float sinePhase = 0.0f;
    float lastCoefficientCutoff = -1.0f, lastCoefficientResonance = -1.0f;
    Coefficients current { 0.0, 0.0, 0.0, 0.0, 0.0f };
    struct DcBlockerState
    {
        float lastInput = 0.0f, lastOutput = 0.0f;
    } dcBlocker;
    OnePoleSmoother outputSmoother;
    float filterSampleRate = 44100.0f;

    // Per sample: b0, b1, a1, a2; the tone's phase step; both stages' outputs. With a row stride
    // of 0 the block's samples share the first row of coefficients and tone steps.
    juce::HeapBlock<double> coefficients;
    juce::HeapBlock<float> toneSteps, firstStage, secondStage;
    int size = 0, rowStride = 1;
};

} // namespace zr5
