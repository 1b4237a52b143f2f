#pragma once

#include "engine/dsp/RationalTanh.h"
#include "engine/dsp/SineTable.h"
#include "engine/synth/OnePoleSmoother.h"

#include <juce_core/juce_core.h>

// The stage steps take and give vectors by value but are always inlined, so no vector crosses a
// call: the note that a vector argument's calling convention differs with AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zr5
{

/** The filter chain of a voice: a two-stage resonant low-pass whose second stage saturates (a
    rational tanh) and feeds its own state, a sine tone at the cutoff, the output level, a DC
    blocker and a one-pole output smoother, all in single precision.

    Each stage is the bilinear two-pole low-pass in the transposed direct form's recursion,
    rewritten so that it keeps its cutoff and resonance in single precision down to the lowest
    cutoff: it carries its last output y, its last step v (y less the output before) and its last
    two inputs x1 and x2, and for the input x the next output is

        u = y + v + g1 (x + 2 x1 + x2 - 4 y) - d2 v + (g0 - g1) x + (g2 - g1) x2 - (d1 - d2) y

    where g0, g1 and g2 are the gains k^2 / n of this sample and the two before it, and d1 and d2
    the dampings 2 d k / n of the two samples before (k = tan (pi fc / fs), d = 2 (1 - resonance),
    n = 1 + d k + k^2): the transposed direct form's output to the bit in exact arithmetic, also
    while the cutoff moves. Every term after y + v is small where the cutoff is low, and so keeps
    its digits; the last three are 0 while the coefficients rest. The second stage's output is
    tanh (u), taken as u plus tanh (u) - u (a rational function, within a float's resolution of
    the exact one), and that excess is added to the step as well as to the output.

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
        the ones other just took, at the same sample rate: this filter's steps taken from other's
        rows, which this call reads and does not keep (the rows only depend on the cutoffs, the
        resonances and the rate). */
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
        filter at a time, more eight to a vector. Either way each value is what
        renderFirstStage(), stepSecondStage() and renderOutput() give, to the bit. */
    static void renderSideBySide (VoiceFilter* const* filters, const Rows& rows, int numFilters,
                                  int numSamples) noexcept;

    /** Up to this many filters run a filter at a time in renderSideBySide(). */
    static constexpr int maxFiltersOnTheirOwn = 1;

    /** One stage's state: its last output, its last step (that output less the one before) and
        its last two inputs; V is float, or a vector of floats for filters side by side. */
    template <typename V>
    struct Stage
    {
        V y, v, x1, x2;
    };

    /** What a sample's step takes of the coefficients (see the class comment): g1, g0 - g1,
        g2 - g1, d2 and d1 - d2. */
    template <typename V>
    struct Step
    {
        V gain, gainAhead, gainBehind, damping, dampingChange;
    };

    /** The next output of a linear stage for input x, as the class comment gives it; each lane of
        a vector takes the operations of one value alone. */
    template <typename V>
    ZR5_LANES_INLINE static V stepLinear (Stage<V>& s, V x, const Step<V>& c) noexcept
    {
        s.v = s.v + pull (s, x, c);
        s.y = s.y + s.v;
        s.x2 = s.x1;
        s.x1 = x;
        return s.y;
    }

    /** The next output of the saturating stage: the linear step, then tanh (u) - u added to the
        output and to the step (u clamped to +-9 first). */
    template <typename V>
    ZR5_LANES_INLINE static V stepSaturating (Stage<V>& s, V x, const Step<V>& c) noexcept
    {
        const V step = s.v + pull (s, x, c);
        s.x2 = s.x1;
        s.x1 = x;
        const V u = s.y + step;
        const V clamped = rationalTanhClamp (u);
        const V excess = rationalTanhExcess (clamped);
        s.v = step + ((clamped - u) + excess);
        s.y = clamped + excess;
        return s.y;
    }

    /** How far the step changes: everything after y + v in the class comment. */
    template <typename V>
    ZR5_LANES_INLINE static V pull (const Stage<V>& s, V x, const Step<V>& c) noexcept
    {
        const V resting = c.gain * (((x + s.x2) + (s.x1 + s.x1)) - 4.0f * s.y) - c.damping * s.v;
        return resting + ((c.gainAhead * x + c.gainBehind * s.x2) - c.dampingChange * s.y);
    }

    /** Sample i's step coefficients, from rows with the given stride (rowStride's). */
    template <int stride>
    Step<float> stepAt (int i) const noexcept
    {
        const int row = stride * i;
        return { steps.gain[row], steps.gainAhead[row], steps.gainBehind[row], steps.damping[row],
                 steps.dampingChange[row] };
    }

    /** Sample i of the second stage, after renderFirstStage. */
    void stepSecondStage (int i) noexcept
    {
        secondStage[i] =
            stepSaturating (stage2, firstStage[i], rowStride == 0 ? stepAt<0> (i) : stepAt<1> (i));
    }

    /** The last pass: the filter's output at filterLevel[i] and the tone at toneLevel[i], times
        amplitude[i], through the DC blocker and the smoother into out[0..n). */
    void renderOutput (const float* filterLevel, const float* toneLevel, const float* amplitude,
                       float* out, int numSamples) noexcept;

    /** True while every state is a number. */
    bool isFinite() const noexcept;

    /** Clears the states, the tone's phase and the output stages. */
    void clearState() noexcept;

    /** A stage's gain and damping (see the class comment) for a cutoff in Hz and a resonance
        0..1, and the tone's phase step per sample in sine table units. The tangent of the cutoff
        is a rational function's, within 4e-15 of the exact one from 0 to 0.92 of Nyquist (the
        voices' cutoffs). */
    struct Coefficients
    {
        float gain, damping, toneStep;
    };

    static Coefficients coefficientsFor (float cutoff, float resonance, float sampleRate) noexcept;

private:
    /** The first stage over the block, reading the coefficients' rows with a stride of 1, or of
        0 when the block's samples share the first row. */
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

    /** The second stage over the block, after the first, at the same strides. */
    template <int stride>
    void runSecondStage (int numSamples) noexcept;

    /** runFirstStage() and runSecondStage() at the row stride the coefficients took. */
    void runFirstStageRows (const float* source, int numSamples) noexcept;
    void runSecondStageRows (int numSamples) noexcept;

    /** The step rows from each sample's gain, damping and tone step (rows with a stride of 1, or
        of 0 when the block's samples share one value) and the two samples' before. */
    void renderSteps (const float* gain, const float* damping, const float* toneStep, int stride,
                      int numSamples) noexcept;

    struct LaneGroup;

    Stage<float> stage1 {}, stage2 {};
    float sinePhase = 0.0f;
    float lastCoefficientCutoff = -1.0f, lastCoefficientResonance = -1.0f;
    Coefficients current { 0.0f, 0.0f, 0.0f };
    struct DcBlockerState
    {
        float lastInput = 0.0f, lastOutput = 0.0f;
    } dcBlocker;
    OnePoleSmoother outputSmoother;
    float filterSampleRate = 44100.0f;

    // Per sample: the gain, the damping and the tone's phase step (with a stride of 0 while the
    // block's cutoff and resonance rest); the step coefficients and the tone step (with a row
    // stride of 0 the block's samples share the first row); both stages' outputs.
    juce::HeapBlock<float> gains, dampings, plainToneSteps, firstStage, secondStage, toneSteps;
    struct StepRows
    {
        juce::HeapBlock<float> gain, gainAhead, gainBehind, damping, dampingChange;
    } steps;
    // The gains and dampings of the last two samples, the last first.
    float gainsBefore[2] {}, dampingsBefore[2] {};
    int plainStride = 1;
    int size = 0, rowStride = 1;
};

} // namespace zr5

#pragma GCC diagnostic pop
