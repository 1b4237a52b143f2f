#include "engine/synth/VoiceFilter.h"

#include "engine/dsp/SineTable.h"
#include "engine/dsp/TanhLanes.h"
#include "engine/dsp/WideLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace zr5
{

// The vectors of TanhLanes.h never cross a call by value here either.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
constexpr float singlePi = 3.1415927f;

/** tan (x) as numerator / denominator: Lambert's continued fraction x / (1 - x^2 / (3 - x^2 /
    (5 - ...))) cut after 19, as one ratio of two polynomials with whole-number coefficients. For
    0 <= x <= 0.46 pi, the highest cutoff's, it is within 4e-15 of tan (x). One lane and four run
    the same operations in the same order, so either gives the same bits. */
template <typename V>
ZR5_LANES_INLINE void tanRatio (V x, V& numerator, V& denominator) noexcept
{
    const V z = x * x;
    numerator = x * ((((55.0 * z - 25740.0) * z + 2837835.0) * z - 91891800.0) * z + 654729075.0);
    denominator =
        ((((1485.0 - z) * z - 315315.0) * z + 18918900.0) * z - 310134825.0) * z + 654729075.0;
}

/** A stage's gain k^2 / m and damping 2 d k / m (see VoiceFilter) for x = pi cutoff / rate and
    d = 2 (1 - resonance), with k = tan (x) = n / q and m = 1 + d k + k^2: here with every term
    times q^2, so that one division serves. */
template <typename V>
ZR5_LANES_INLINE void lowPassAt (V x, V d, V& gain, V& damping) noexcept
{
    V n, q;
    tanRatio (x, n, q);
    const V nn = n * n, qq = q * q, dnq = d * (n * q);
    const V scale = 1.0 / (qq + dnq + nn);
    gain = nn * scale;
    damping = (2.0 * dnq) * scale;
}

/** The damping 2 (1 - resonance), at least 0.001 (a resonance that is no number stays one). */
ZR5_LANES_INLINE double dampingOf (float resonance) noexcept
{
    const double d = 2.0 * (1.0 - (double) resonance);
    return d < 0.001 ? 0.001 : d;
}

ZR5_LANES_INLINE Double4 dampingOf (Float4 resonance) noexcept
{
    const Double4 d = 2.0 * (1.0 - __builtin_convertvector(resonance, Double4));
    const Double4 least = tanhLanesDetail::splat<Double4> (0.001);
    return d < least ? least : d;
}

/** Rows of each sample's gain, damping and tone step for numSamples cutoffs and resonances:
    four samples to a vector, the rest one at a time, all with the same operations as
    VoiceFilter::coefficientsFor(). */
ZR5_LANES_INLINE void coefficientRows (const float* cutoff, const float* resonance, int numSamples,
                                       float rate, float* gains, float* dampings,
                                       float* steps) noexcept
{
    const double piOverRate = (double) singlePi / (double) rate;
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        Float4 fc, res;
        std::memcpy (&fc, cutoff + i, sizeof (fc));
        std::memcpy (&res, resonance + i, sizeof (res));
        Double4 gain, damping;
        lowPassAt (__builtin_convertvector(fc, Double4) * piOverRate, dampingOf (res), gain,
                   damping);
        const Float4 narrowGain = __builtin_convertvector(gain, Float4),
                     narrowDamping = __builtin_convertvector(damping, Float4);
        std::memcpy (gains + i, &narrowGain, sizeof (narrowGain));
        std::memcpy (dampings + i, &narrowDamping, sizeof (narrowDamping));
    }

    for (; i < numSamples; ++i)
    {
        double gain, damping;
        lowPassAt ((double) cutoff[i] * piOverRate, dampingOf (resonance[i]), gain, damping);
        gains[i] = (float) gain;
        dampings[i] = (float) damping;
    }

    for (int j = 0; j < numSamples; ++j)
        steps[j] = cutoff[j] * (float) sineTableSize / rate;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__ ((target ("avx2"))) void coefficientRowsAvx2 (const float* cutoff,
                                                            const float* resonance, int numSamples,
                                                            float rate, float* gains,
                                                            float* dampings, float* steps) noexcept
{
    coefficientRows (cutoff, resonance, numSamples, rate, gains, dampings, steps);
}
#endif

void coefficientRowsGeneric (const float* cutoff, const float* resonance, int numSamples,
                             float rate, float* gains, float* dampings, float* steps) noexcept
{
    coefficientRows (cutoff, resonance, numSamples, rate, gains, dampings, steps);
}
} // namespace

namespace
{
/** True when every cutoff[i] equals restingCutoff and every resonance[i] restingResonance (a
    value that is no number differs). */
bool resting (const float* cutoff, const float* resonance, float restingCutoff,
              float restingResonance, int numSamples) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128 c = _mm_set1_ps (restingCutoff), r = _mm_set1_ps (restingResonance);
    for (; i + 4 <= numSamples; i += 4)
        if (_mm_movemask_ps (_mm_or_ps (_mm_cmpneq_ps (_mm_loadu_ps (cutoff + i), c),
                                        _mm_cmpneq_ps (_mm_loadu_ps (resonance + i), r)))
            != 0)
            return false;
#endif
    for (; i < numSamples; ++i)
        if (cutoff[i] != restingCutoff || resonance[i] != restingResonance)
            return false;

    return true;
}
} // namespace

void VoiceFilter::prepare (float newSampleRate) noexcept
{
    filterSampleRate = newSampleRate;
    dcBlocker.lastInput = dcBlocker.lastOutput = 0.0f;
    outputSmoother.reset();
    lastCoefficientCutoff = -1.0f;
}

VoiceFilter::Coefficients VoiceFilter::coefficientsFor (float cutoff, float resonance,
                                                        float rate) noexcept
{
    double gain, damping;
    lowPassAt ((double) cutoff * ((double) singlePi / (double) rate), dampingOf (resonance), gain,
               damping);
    return { (float) gain, (float) damping, cutoff * (float) sineTableSize / rate };
}

void VoiceFilter::ensureSize (int numSamples)
{
    if (numSamples <= size)
        return;

    size = numSamples;
    for (auto* row :
         { &gains, &dampings, &plainToneSteps, &toneSteps, &firstStage, &secondStage, &steps.gain,
           &steps.gainAhead, &steps.gainBehind, &steps.damping, &steps.dampingChange })
        row->realloc ((size_t) numSamples);
}

void VoiceFilter::renderFirstStage (const float* cutoff, const float* resonance,
                                    const float* source, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    renderCoefficients (cutoff, resonance, numSamples);

    runFirstStageRows (source, numSamples);
}

void VoiceFilter::runSecondStageRows (int numSamples) noexcept
{
    if (rowStride == 0)
        runSecondStage<0> (numSamples);
    else
        runSecondStage<1> (numSamples);
}

void VoiceFilter::runFirstStageRows (const float* source, int numSamples) noexcept
{
    // The first stage is linear and its own: its state stays in registers.
    if (rowStride == 0)
        runFirstStage<0> (source, numSamples);
    else
        runFirstStage<1> (source, numSamples);
}

void VoiceFilter::renderCoefficients (const float* cutoff, const float* resonance,
                                      int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    ensureSize (numSamples);
    float *g = gains.get(), *damping = dampings.get(), *tone = plainToneSteps.get();

    // A block where neither cutoff nor resonance moves keeps one value for all its samples; the
    // others compute every sample's, four samples at a time (the values only depend on the
    // sample's cutoff and resonance, so a sample that repeats the previous one gets its bits).
    const float rate = filterSampleRate;
    plainStride =
        resting (cutoff, resonance, lastCoefficientCutoff, lastCoefficientResonance, numSamples)
        ? 0
        : 1;

    if (plainStride == 0)
    {
        g[0] = current.gain;
        damping[0] = current.damping;
        tone[0] = current.toneStep;
    }
    else
    {
#if defined(__x86_64__) || defined(__i386__)
        if (avx2Lanes())
            coefficientRowsAvx2 (cutoff, resonance, numSamples, rate, g, damping, tone);
        else
#endif
            coefficientRowsGeneric (cutoff, resonance, numSamples, rate, g, damping, tone);

        const int last = numSamples - 1;
        current = { g[last], damping[last], tone[last] };
        lastCoefficientCutoff = cutoff[last];
        lastCoefficientResonance = resonance[last];
    }

    renderSteps (g, damping, tone, plainStride, numSamples);
}

void VoiceFilter::renderSteps (const float* gain, const float* damping, const float* toneStep,
                               int stride, int numSamples) noexcept
{
    // While the block's values rest where the two samples before it were, one row serves it.
    const bool rests = stride == 0 && gainsBefore[0] == gain[0] && gainsBefore[1] == gain[0]
        && dampingsBefore[0] == damping[0] && dampingsBefore[1] == damping[0];
    rowStride = rests ? 0 : 1;

    // Sample i's step from the values of i and of the two samples before it: the block's first
    // two take those from before the block; with rows that move, every later one from the rows
    // themselves, in a loop of independent samples.
    const int throughHistory = rests ? 1 : (stride == 0 ? numSamples : std::min (2, numSamples));
    int i = 0;
    for (; i < throughHistory; ++i)
    {
        const float g0 = gain[stride * i], g1 = gainsBefore[0], g2 = gainsBefore[1];
        const float d1 = dampingsBefore[0], d2 = dampingsBefore[1];
        steps.gain[i] = g1;
        steps.gainAhead[i] = g0 - g1;
        steps.gainBehind[i] = g2 - g1;
        steps.damping[i] = d2;
        steps.dampingChange[i] = d1 - d2;
        toneSteps[i] = toneStep[stride * i];

        gainsBefore[1] = g1;
        gainsBefore[0] = g0;
        dampingsBefore[1] = d1;
        dampingsBefore[0] = damping[stride * i];
    }

    if (rests || stride == 0 || i >= numSamples)
        return;

    // Four samples to a vector, each row read at the sample and one and two before it; a
    // difference in a lane is the same subtraction as one alone, so the bits are the same.
    const int firstMoving = i;
    const auto load = [] (const float* at)
    {
        Float4 v;
        std::memcpy (&v, at, sizeof (v));
        return v;
    };
    const auto store = [] (float* at, Float4 v) { std::memcpy (at, &v, sizeof (v)); };
    for (; i + 4 <= numSamples; i += 4)
    {
        const Float4 g0 = load (gain + i), g1 = load (gain + i - 1), g2 = load (gain + i - 2);
        const Float4 d1 = load (damping + i - 1), d2 = load (damping + i - 2);
        store (steps.gain + i, g1);
        store (steps.gainAhead + i, g0 - g1);
        store (steps.gainBehind + i, g2 - g1);
        store (steps.damping + i, d2);
        store (steps.dampingChange + i, d1 - d2);
    }
    for (; i < numSamples; ++i)
    {
        steps.gain[i] = gain[i - 1];
        steps.gainAhead[i] = gain[i] - gain[i - 1];
        steps.gainBehind[i] = gain[i - 2] - gain[i - 1];
        steps.damping[i] = damping[i - 2];
        steps.dampingChange[i] = damping[i - 1] - damping[i - 2];
    }
    std::copy (toneStep + firstMoving, toneStep + numSamples, toneSteps + firstMoving);

    gainsBefore[0] = gain[numSamples - 1];
    gainsBefore[1] = gain[numSamples - 2];
    dampingsBefore[0] = damping[numSamples - 1];
    dampingsBefore[1] = damping[numSamples - 2];
}

void VoiceFilter::copyCoefficientsFrom (const VoiceFilter& other, int numSamples) noexcept
{
    jassert (other.filterSampleRate == filterSampleRate && numSamples <= other.size);
    if (numSamples <= 0)
        return;

    // The twin's gains, dampings and tone steps are this filter's, read where the twin keeps
    // them; its steps also take the samples before the block, which are this filter's own.
    ensureSize (numSamples);
    plainStride = other.plainStride;
    current = other.current;
    lastCoefficientCutoff = other.lastCoefficientCutoff;
    lastCoefficientResonance = other.lastCoefficientResonance;

    renderSteps (other.gains.get(), other.dampings.get(), other.plainToneSteps.get(), plainStride,
                 numSamples);
}

template <int stride>
void VoiceFilter::runFirstStage (const float* source, int numSamples) noexcept
{
    float* out = firstStage.get();
    auto stage = stage1;

    for (int i = 0; i < numSamples; ++i)
        out[i] = stepLinear (stage, source[i], stepAt<stride> (i));

    stage1 = stage;
}

template <int stride>
void VoiceFilter::runSecondStage (int numSamples) noexcept
{
    const float* in = firstStage.get();
    float* out = secondStage.get();
    auto stage = stage2;

    for (int i = 0; i < numSamples; ++i)
        out[i] = stepSaturating (stage, in[i], stepAt<stride> (i));

    stage2 = stage;
}

void VoiceFilter::renderOutput (const float* filterLevel, const float* toneLevel,
                                const float* amplitude, float* out, int numSamples) noexcept
{
    const float* steps = toneSteps.get();
    const float* filtered = secondStage.get();
    float phase = sinePhase, lastInput = dcBlocker.lastInput, lastOutput = dcBlocker.lastOutput;
    auto smoother = outputSmoother;

    for (int i = 0; i < numSamples; ++i)
    {
        // The tone at the cutoff frequency.
        const float readPosition = phase;
        phase = wrapTonePhase (phase + steps[rowStride * i]);
        const float tone = sineTable[(size_t) (int) readPosition];

        // Output level, DC blocker, smoother.
        const float level = (filtered[i] * filterLevel[i] + tone * toneLevel[i]) * amplitude[i];
        const float blocked = level - lastInput + 0.995f * lastOutput;
        lastInput = level;
        lastOutput = blocked;
        out[i] = smoother.process (blocked);
    }

    sinePhase = phase;
    dcBlocker.lastInput = lastInput;
    dcBlocker.lastOutput = lastOutput;
    outputSmoother = smoother;
}

bool VoiceFilter::isFinite() const noexcept
{
    for (const auto* stage : { &stage1, &stage2 })
        for (const float value : { stage->y, stage->v, stage->x1, stage->x2 })
            if (! std::isfinite (value))
                return false;

    return std::isfinite (dcBlocker.lastInput) && std::isfinite (dcBlocker.lastOutput)
        && std::isfinite (outputSmoother.getState()) && std::isfinite (sinePhase);
}

void VoiceFilter::clearState() noexcept
{
    stage1 = stage2 = {};
    gainsBefore[0] = gainsBefore[1] = dampingsBefore[0] = dampingsBefore[1] = 0.0f;
    dcBlocker.lastInput = dcBlocker.lastOutput = 0.0f;
    outputSmoother.reset();
    sinePhase = 0.0f;
    lastCoefficientCutoff = -1.0f;
}

} // namespace zr5
