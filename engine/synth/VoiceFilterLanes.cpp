// The filter chains of several voices side by side, four voices to a vector: the chains are
// independent, so each sample steps every voice at once. Two vectors (eight voices) go together,
// so that one's saturation overlaps the other's; a few voices run on their own instead. A chunk's
// rows are turned into lanes first, four rows at a time in registers (coefficients, sources, tone
// steps and amplitudes); then three passes run over the chunk: the first stage, the second stage,
// and the tone, output level, DC blocker and smoother. The second stage's saturation is a long
// chain from one sample to the next: in a pass of its own, the processor reaches ahead along it
// instead of filling up with the other stages' work. The outputs are turned back into each voice's
// row. A group short of voices fills its free lanes with silence through zero coefficients.
//
// The same code is built twice: for any x86-64 processor (a vector is two SSE2 registers) and
// for processors with AVX2 (one register), chosen at run time. Neither uses fused multiply-adds,
// and every lane runs the one-voice path's operations in its order, so the values are that
// path's to the bit, on any processor.

#include "engine/synth/VoiceFilter.h"

#include "engine/dsp/RationalTanh.h"
#include "engine/dsp/SineTable.h"
#include "engine/dsp/WideLanes.h"

#include <algorithm>

#include <xmmintrin.h>

// The vectors here never cross a call that is not inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zr5
{

namespace
{
/** Samples gathered into lanes at a time. */
constexpr int laneChunk = 32;

constexpr double zeroRow[4] {};
constexpr float zeroSamples[laneChunk] {};

typedef int Int32x4 __attribute__ ((vector_size (16)));

ZR5_LANES_INLINE Double4 widen (Float4 x) noexcept
{
    return __builtin_convertvector(x, Double4);
}

ZR5_LANES_INLINE Float4 narrow (Double4 x) noexcept
{
    return __builtin_convertvector(x, Float4);
}

/** Four doubles from memory aligned for one. */
ZR5_LANES_INLINE Double4 loadFour (const double* values) noexcept
{
    typedef double Unaligned4 __attribute__ ((vector_size (32), aligned (8)));
    return *reinterpret_cast<const Unaligned4*> (values);
}

/** Four rows of four into four columns: columns[j][l] = rows[l][j]. */
ZR5_LANES_INLINE void transpose (const Double4 (&rows)[4], Double4 (&columns)[4]) noexcept
{
    const Double4 even01 = __builtin_shufflevector (rows[0], rows[1], 0, 4, 2, 6);
    const Double4 odd01 = __builtin_shufflevector (rows[0], rows[1], 1, 5, 3, 7);
    const Double4 even23 = __builtin_shufflevector (rows[2], rows[3], 0, 4, 2, 6);
    const Double4 odd23 = __builtin_shufflevector (rows[2], rows[3], 1, 5, 3, 7);
    columns[0] = __builtin_shufflevector (even01, even23, 0, 1, 4, 5);
    columns[1] = __builtin_shufflevector (odd01, odd23, 0, 1, 4, 5);
    columns[2] = __builtin_shufflevector (even01, even23, 2, 3, 6, 7);
    columns[3] = __builtin_shufflevector (odd01, odd23, 2, 3, 6, 7);
}

/** The four rows[l][0 .. n) into lanes[i][group][l]: four samples of the four rows at a time,
    turned in registers. */
template <int groups>
ZR5_LANES_INLINE void intoLanes (const float* const (&rows)[4], Float4 (*lanes)[groups], int group,
                                 int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 r0 = _mm_loadu_ps (rows[0] + i), r1 = _mm_loadu_ps (rows[1] + i),
               r2 = _mm_loadu_ps (rows[2] + i), r3 = _mm_loadu_ps (rows[3] + i);
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        lanes[i][group] = (Float4) r0;
        lanes[i + 1][group] = (Float4) r1;
        lanes[i + 2][group] = (Float4) r2;
        lanes[i + 3][group] = (Float4) r3;
    }

    for (; i < n; ++i)
        lanes[i][group] = Float4 { rows[0][i], rows[1][i], rows[2][i], rows[3][i] };
}

/** lanes[i][group][l] into the four rows[l][0 .. n), the way intoLanes() came. */
template <int groups>
ZR5_LANES_INLINE void outOfLanes (const Float4 (*lanes)[groups], int group, float* const (&rows)[4],
                                  int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 r0 = (__m128) lanes[i][group], r1 = (__m128) lanes[i + 1][group],
               r2 = (__m128) lanes[i + 2][group], r3 = (__m128) lanes[i + 3][group];
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        _mm_storeu_ps (rows[0] + i, r0);
        _mm_storeu_ps (rows[1] + i, r1);
        _mm_storeu_ps (rows[2] + i, r2);
        _mm_storeu_ps (rows[3] + i, r3);
    }

    for (; i < n; ++i)
        for (int l = 0; l < 4; ++l)
            rows[l][i] = lanes[i][group][l];
}
} // namespace

struct VoiceFilter::LaneGroup
{
    /** groups vectors of four lanes: filters[0..count) and silent lanes after them; wide for
        code built for AVX2. */
    template <int groups, bool wide>
    ZR5_LANES_INLINE static void run (VoiceFilter* const* filters, const Rows& rows, int count,
                                      int numSamples) noexcept
    {
        constexpr int lanes = 4 * groups;
        const double* coefficientRows[lanes];
        const float *steps[lanes], *in[lanes], *amplitude[lanes];
        int strides[lanes];
        float* out[lanes];
        float discard[laneChunk];
        Double4 z1[groups], z2[groups], w1[groups], w2[groups];
        Float4 phase[groups], dcIn[groups], dcOut[groups], smoothed[groups], smoothing[groups];
        bool resting = true;

        for (int k = 0; k < lanes; ++k)
        {
            auto* f = k < count ? filters[k] : nullptr;
            coefficientRows[k] = f != nullptr ? f->coefficients.get() : zeroRow;
            steps[k] = f != nullptr ? f->toneSteps.get() : zeroSamples;
            strides[k] = f != nullptr ? f->rowStride : 0;
            in[k] = f != nullptr ? rows.sources[k] : nullptr;
            amplitude[k] = f != nullptr ? rows.amplitudes[k] : nullptr;
            out[k] = f != nullptr ? rows.outs[k] : discard;
            resting = resting && strides[k] == 0;

            const int g = k / 4, l = k % 4;
            z1[g][l] = f != nullptr ? f->stage1z1 : 0.0;
            z2[g][l] = f != nullptr ? f->stage1z2 : 0.0;
            w1[g][l] = f != nullptr ? f->stage2z1 : 0.0;
            w2[g][l] = f != nullptr ? f->stage2z2 : 0.0;
            phase[g][l] = f != nullptr ? f->sinePhase : 0.0f;
            dcIn[g][l] = f != nullptr ? f->dcBlocker.lastInput : 0.0f;
            dcOut[g][l] = f != nullptr ? f->dcBlocker.lastOutput : 0.0f;
            smoothed[g][l] = f != nullptr ? f->outputSmoother.getState() : 0.0f;
            smoothing[g][l] = f != nullptr ? f->outputSmoother.getCoefficient() : 0.0f;
        }

        // Per sample and group: b0, b1, a1, a2 and the tone step, four lanes each. While every row
        // rests the first sample's serve the whole block.
        Double4 c[laneChunk][groups][4];
        Float4 toneStep[laneChunk][groups];
        Float4 x[laneChunk][groups], gain[laneChunk][groups], y[laneChunk][groups];

        for (int start = 0; start < numSamples; start += laneChunk)
        {
            const int n = std::min (laneChunk, numSamples - start);
            const int coefficientSamples = resting ? (start == 0 ? 1 : 0) : n;

            for (int g = 0; g < groups; ++g)
            {
                const int* laneStrides = strides + 4 * g;
                const double* const* laneRows = coefficientRows + 4 * g;

                const double* row[4];
                for (int l = 0; l < 4; ++l)
                    row[l] = laneRows[l] + 4 * laneStrides[l] * start;

                for (int i = 0; i < coefficientSamples; ++i)
                {
                    const Double4 r[4] { loadFour (row[0]), loadFour (row[1]), loadFour (row[2]),
                                         loadFour (row[3]) };
                    transpose (r, c[i][g]);
                    for (int l = 0; l < 4; ++l)
                        row[l] += 4 * laneStrides[l];
                }

                const bool allMove = laneStrides[0] == 1 && laneStrides[1] == 1
                    && laneStrides[2] == 1 && laneStrides[3] == 1;
                if (allMove && coefficientSamples == n)
                {
                    const float* stepRows[4];
                    for (int l = 0; l < 4; ++l)
                        stepRows[l] = steps[4 * g + l] + start;
                    intoLanes (stepRows, toneStep, g, n);
                }
                else
                {
                    for (int i = 0; i < coefficientSamples; ++i)
                        for (int l = 0; l < 4; ++l)
                            toneStep[i][g][l] = steps[4 * g + l][laneStrides[l] * (start + i)];
                }
            }

            for (int g = 0; g < groups; ++g)
            {
                const float *sourceRows[4], *gainRows[4];
                for (int l = 0; l < 4; ++l)
                {
                    const int k = 4 * g + l;
                    sourceRows[l] = in[k] != nullptr ? in[k] + start : zeroSamples;
                    gainRows[l] = amplitude[k] != nullptr ? amplitude[k] + start : zeroSamples;
                }

                intoLanes (sourceRows, x, g, n);
                intoLanes (gainRows, gain, g, n);
            }

            const float* filterLevel = rows.filterLevel + start;
            const float* toneLevel = rows.toneLevel + start;

            // The first stage, whose output the second takes as a float.
            for (int i = 0; i < n; ++i)
            {
                const int ci = resting ? 0 : i;
                for (int g = 0; g < groups; ++g)
                {
                    const Double4 b0 = c[ci][g][0], b1 = c[ci][g][1], a1 = c[ci][g][2],
                                  a2 = c[ci][g][3];
                    const Double4 x1 = widen (x[i][g]);
                    const Double4 y1 = b0 * x1 + z1[g];
                    z1[g] = b1 * x1 + z2[g] - a1 * y1;
                    z2[g] = b0 * x1 - a2 * y1;
                    x[i][g] = narrow (y1);
                }
            }

            // The second stage: its saturation is a chain through every sample, which this loop
            // holds alone, so that the processor reaches ahead along it.
            for (int i = 0; i < n; ++i)
            {
                const int ci = resting ? 0 : i;
                for (int g = 0; g < groups; ++g)
                {
                    const Double4 b0 = c[ci][g][0], b1 = c[ci][g][1], a1 = c[ci][g][2],
                                  a2 = c[ci][g][3];

                    const Double4 x2 = widen (x[i][g]);
                    const Double4 y2 = rationalTanh (b0 * x2 + w1[g]);
                    w1[g] = b1 * x2 + w2[g] - a1 * y2;
                    w2[g] = b0 * x2 - a2 * y2;
                    y[i][g] = narrow (y2);
                }
            }

            // Then the tone, the output level, the DC blocker and the smoother.
            for (int i = 0; i < n; ++i)
            {
                const int ci = resting ? 0 : i;
                for (int g = 0; g < groups; ++g)
                {
                    // The tone at the cutoff: read at the phase before its step.
                    const Int32x4 index = __builtin_convertvector(phase[g], Int32x4);
                    const Float4 tone = { sineTable[(size_t) index[0]],
                                          sineTable[(size_t) index[1]],
                                          sineTable[(size_t) index[2]],
                                          sineTable[(size_t) index[3]] };
                    Float4 next = phase[g] + toneStep[ci][g];
                    next = next >= (float) sineTableSize ? next - (float) sineTableSize : next;
                    next = next < 0.0f ? next + (float) sineTableSize : next;
                    const auto outside = (next >= (float) sineTableSize) | (next < 0.0f);
                    if ((outside[0] | outside[1] | outside[2] | outside[3]) != 0)
                        for (int l = 0; l < 4; ++l)
                            next[l] = wrapTonePhase (phase[g][l] + toneStep[ci][g][l]);
                    phase[g] = next;

                    const Float4 level =
                        (y[i][g] * filterLevel[i] + tone * toneLevel[i]) * gain[i][g];
                    const Float4 blocked = level - dcIn[g] + 0.995f * dcOut[g];
                    dcIn[g] = level;
                    dcOut[g] = blocked;
                    smoothed[g] = (1.0f - smoothing[g]) * blocked + smoothing[g] * smoothed[g];
                    y[i][g] = smoothed[g];
                }
            }

            for (int g = 0; g < groups; ++g)
            {
                float* outRows[4];
                for (int l = 0; l < 4; ++l)
                {
                    const int k = 4 * g + l;
                    outRows[l] = out[k] == discard ? discard : out[k] + start;
                }

                outOfLanes (y, g, outRows, n);
            }
        }

        for (int k = 0; k < count; ++k)
        {
            const int g = k / 4, l = k % 4;
            auto& f = *filters[k];
            f.stage1z1 = z1[g][l];
            f.stage1z2 = z2[g][l];
            f.stage2z1 = w1[g][l];
            f.stage2z2 = w2[g][l];
            f.sinePhase = phase[g][l];
            f.dcBlocker.lastInput = dcIn[g][l];
            f.dcBlocker.lastOutput = dcOut[g][l];
            f.outputSmoother.setState (smoothed[g][l]);
        }
    }

    template <bool wide>
    ZR5_LANES_INLINE static void runAll (VoiceFilter* const* filters, const Rows& rows,
                                         int numFilters, int numSamples) noexcept
    {
        // Eight voices to a pass: two vectors, whose saturations overlap.
        for (int k = 0; k < numFilters; k += 8)
            run<2, wide> (filters + k, rows.from (k), std::min (8, numFilters - k), numSamples);
    }

#if defined(__x86_64__) || defined(__i386__)
    __attribute__ ((target ("avx2"))) static void runAllAvx2 (VoiceFilter* const* filters,
                                                              const Rows& rows, int numFilters,
                                                              int numSamples) noexcept
    {
        runAll<true> (filters, rows, numFilters, numSamples);
    }
#endif

    static void runAllGeneric (VoiceFilter* const* filters, const Rows& rows, int numFilters,
                               int numSamples) noexcept
    {
        runAll<false> (filters, rows, numFilters, numSamples);
    }
};

void VoiceFilter::renderSideBySide (VoiceFilter* const* filters, const Rows& rows, int numFilters,
                                    int numSamples) noexcept
{
    if (numFilters <= 0 || numSamples <= 0)
        return;

    // A few voices would leave most lanes empty: each voice's chain stays on its own, stepped side
    // by side with the others.
    if (numFilters <= maxFiltersOnTheirOwn)
    {
        for (int k = 0; k < numFilters; ++k)
            filters[k]->runFirstStageRows (rows.sources[k], numSamples);

        for (int i = 0; i < numSamples; ++i)
            for (int k = 0; k < numFilters; ++k)
                filters[k]->stepSecondStage (i);

        for (int k = 0; k < numFilters; ++k)
            filters[k]->renderOutput (rows.filterLevel, rows.toneLevel, rows.amplitudes[k],
                                      rows.outs[k], numSamples);
        return;
    }

#if defined(__x86_64__) || defined(__i386__)
    if (avx2Lanes())
    {
        LaneGroup::runAllAvx2 (filters, rows, numFilters, numSamples);
        return;
    }
#endif

    LaneGroup::runAllGeneric (filters, rows, numFilters, numSamples);
}

} // namespace zr5
