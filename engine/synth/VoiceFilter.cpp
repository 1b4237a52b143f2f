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

/** The low-pass's b0, a1 and a2 (b1 is 2 b0) for x = pi cutoff / rate and the damping d:
    with k = tan (x) = n / q they are k^2 / m, 2 (k^2 - 1) / m and (1 - d k + k^2) / m for
    m = 1 + d k + k^2, here with every term times q^2, so that one division serves. */
template <typename V>
ZR5_LANES_INLINE void lowPassAt (V x, V d, V& b0, V& a1, V& a2) noexcept
{
    V n, q;
    tanRatio (x, n, q);
    const V nn = n * n, qq = q * q, dnq = d * (n * q);
    const V scale = 1.0 / (qq + dnq + nn);
    b0 = nn * scale;
    a1 = (2.0 * (nn - qq)) * scale;
    a2 = (qq - dnq + nn) * scale;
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

/** Rows of coefficients, b0 b1 a1 a2 a sample, and the tone's steps for numSamples cutoffs and
    resonances: four samples to a vector, the rest one at a time, all with the same operations
    as VoiceFilter::coefficientsFor(). */
ZR5_LANES_INLINE void coefficientRows (const float* cutoff, const float* resonance, int numSamples,
                                       float rate, double* c, float* steps) noexcept
{
    const double piOverRate = (double) singlePi / (double) rate;
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        Float4 fc, res;
        std::memcpy (&fc, cutoff + i, sizeof (fc));
        std::memcpy (&res, resonance + i, sizeof (res));
        Double4 b0, a1, a2;
        lowPassAt (__builtin_convertvector(fc, Double4) * piOverRate, dampingOf (res), b0, a1, a2);
        const Double4 b1 = 2.0 * b0;
        for (int l = 0; l < 4; ++l)
        {
            double* row = c + 4 * (i + l);
            row[0] = b0[l];
            row[1] = b1[l];
            row[2] = a1[l];
            row[3] = a2[l];
        }
    }

    for (; i < numSamples; ++i)
    {
        double b0, a1, a2;
        lowPassAt ((double) cutoff[i] * piOverRate, dampingOf (resonance[i]), b0, a1, a2);
        double* row = c + 4 * i;
        row[0] = b0;
        row[1] = 2.0 * b0;
        row[2] = a1;
        row[3] = a2;
    }

    for (int j = 0; j < numSamples; ++j)
        steps[j] = cutoff[j] * (float) sineTableSize / rate;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__ ((target ("avx2"))) void coefficientRowsAvx2 (const float* cutoff,
                                                            const float* resonance, int numSamples,
                                                            float rate, double* c,
                                                            float* steps) noexcept
{
    coefficientRows (cutoff, resonance, numSamples, rate, c, steps);
}
#endif

void coefficientRowsGeneric (const float* cutoff, const float* resonance, int numSamples,
                             float rate, double* c, float* steps) noexcept
{
    coefficientRows (cutoff, resonance, numSamples, rate, c, steps);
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
    double b0, a1, a2;
    lowPassAt ((double) cutoff * ((double) singlePi / (double) rate), dampingOf (resonance), b0, a1,
               a2);
    return { b0, 2.0 * b0, a1, a2, cutoff * (float) sineTableSize / rate };
}

void VoiceFilter::ensureSize (int numSamples)
{
    if (numSamples <= size)
        return;

    size = numSamples;
    coefficients.realloc (4 * (size_t) numSamples);
    for (auto* row : { &toneSteps, &firstStage, &secondStage })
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

void VoiceFilter::runFirstStageRows (const float* source, int numSamples) noexcept
{
    // The first stage is linear and its own: its state stays in registers.
    if (rowStride == 0)
        runFirstStage<0> (source, numSamples);
    else
        runFirstStage<4> (source, numSamples);
}

void VoiceFilter::renderCoefficients (const float* cutoff, const float* resonance,
                                      int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    ensureSize (numSamples);
    double* c = coefficients.get();
    float* steps = toneSteps.get();

    // A block where neither cutoff nor resonance moves keeps one row for all its samples; the
    // others compute every sample's row, four samples at a time (the row only depends on the
    // sample's cutoff and resonance, so a sample that repeats the previous one gets its bits).
    const float rate = filterSampleRate;
    rowStride =
        resting (cutoff, resonance, lastCoefficientCutoff, lastCoefficientResonance, numSamples)
        ? 0
        : 1;

    if (rowStride == 0)
    {
        c[0] = current.b0;
        c[1] = current.b1;
        c[2] = current.a1;
        c[3] = current.a2;
        steps[0] = current.toneStep;
        return;
    }

#if defined(__x86_64__) || defined(__i386__)
    if (avx2Lanes())
        coefficientRowsAvx2 (cutoff, resonance, numSamples, rate, c, steps);
    else
#endif
        coefficientRowsGeneric (cutoff, resonance, numSamples, rate, c, steps);

    const double* last = c + 4 * (numSamples - 1);
    current = { last[0], last[1], last[2], last[3], steps[numSamples - 1] };
    lastCoefficientCutoff = cutoff[numSamples - 1];
    lastCoefficientResonance = resonance[numSamples - 1];
}

void VoiceFilter::copyCoefficientsFrom (const VoiceFilter& other, int numSamples) noexcept
{
    jassert (other.filterSampleRate == filterSampleRate && numSamples <= other.size);
    if (numSamples <= 0)
        return;

    ensureSize (numSamples);
    rowStride = other.rowStride;
    const int rows = rowStride == 0 ? 1 : numSamples;
    std::copy (other.coefficients.get(), other.coefficients.get() + 4 * rows, coefficients.get());
    std::copy (other.toneSteps.get(), other.toneSteps.get() + rows, toneSteps.get());
    current = other.current;
    lastCoefficientCutoff = other.lastCoefficientCutoff;
    lastCoefficientResonance = other.lastCoefficientResonance;
}

template <int stride>
void VoiceFilter::runFirstStage (const float* source, int numSamples) noexcept
{
    const double* c = coefficients.get();
    float* out = firstStage.get();
    double z1 = stage1z1, z2 = stage1z2;

    for (int i = 0; i < numSamples; ++i)
    {
        const double* ci = c + stride * i;
        const double x1 = (double) source[i];
        const double y1 = ci[0] * x1 + z1;
        z1 = ci[1] * x1 + z2 - ci[2] * y1;
        z2 = ci[0] * x1 - ci[3] * y1;
        out[i] = (float) y1;
    }

    stage1z1 = z1;
    stage1z2 = z2;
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
    return std::isfinite (stage1z1) && std::isfinite (stage1z2) && std::isfinite (stage2z1)
        && std::isfinite (stage2z2) && std::isfinite (dcBlocker.lastInput)
        && std::isfinite (dcBlocker.lastOutput) && std::isfinite (outputSmoother.getState())
        && std::isfinite (sinePhase);
}

void VoiceFilter::clearState() noexcept
{
    stage1z1 = stage1z2 = stage2z1 = stage2z2 = 0.0;
    dcBlocker.lastInput = dcBlocker.lastOutput = 0.0f;
    outputSmoother.reset();
    sinePhase = 0.0f;
    lastCoefficientCutoff = -1.0f;
}

} // namespace zr5
