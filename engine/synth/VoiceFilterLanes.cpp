// The filter chains of several voices side by side, four voices to a vector: the chains are
// independent, so each sample steps every voice at once. Two vectors (eight voices) go together,
// so that one's saturation overlaps the other's; a few voices run on their own instead, as the
// library's exponential waits less than the lanes' longer series. A group's rows are gathered into
// lanes first (coefficients, sources, tone steps and amplitudes); both stages, the tone, the output
// level, the DC blocker and the smoother then run on registers alone, and the outputs go back to
// each voice's row. The second stage's saturation is a long chain from one sample to the next:
// the output stages of the samples before run while it waits. A group short of voices fills its
// free lanes with silence through zero coefficients.
//
// The same code is built twice: for any x86-64 processor (a vector is two SSE2 registers) and
// for processors with AVX2 (one register), chosen at run time. Neither uses fused multiply-adds,
// and every lane runs the one-voice path's operations in its order, so the values are that
// path's to the bit, on any processor.

#include "engine/synth/VoiceFilter.h"

#include "engine/dsp/SineTable.h"
#include "engine/dsp/TanhLanes.h"
#include "engine/dsp/WideLanes.h"

#include <algorithm>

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

/** The tone's phase after a step, wrapped into the table as VoiceFilter::renderOutput() does. */
ZR5_LANES_INLINE float wrapTonePhase (float phase) noexcept
{
    while (phase >= (float) sineTableSize)
        phase -= (float) sineTableSize;
    while (phase < 0.0f)
        phase += (float) sineTableSize;
    return phase;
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
        // The second stage's states are held doubled, as 2 (b0 x + w1) is its tanh's argument and
        // the doubling would otherwise wait in its chain. Doubling is exact above the smallest
        // normal double, so each doubled value is the double of the one it stands for (below, the
        // state is some 1e-308, silence either way).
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
            w1[g][l] = f != nullptr ? 2.0 * f->stage2z1 : 0.0;
            w2[g][l] = f != nullptr ? 2.0 * f->stage2z2 : 0.0;
            phase[g][l] = f != nullptr ? f->sinePhase : 0.0f;
            dcIn[g][l] = f != nullptr ? f->dcLastInput : 0.0f;
            dcOut[g][l] = f != nullptr ? f->dcLastOutput : 0.0f;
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

            for (int i = 0; i < coefficientSamples; ++i)
                for (int k = 0; k < lanes; ++k)
                {
                    const double* row = coefficientRows[k] + 4 * strides[k] * (start + i);
                    for (int j = 0; j < 4; ++j)
                        c[i][k / 4][j][k % 4] = row[j];
                    toneStep[i][k / 4][k % 4] = steps[k][strides[k] * (start + i)];
                }

            for (int k = 0; k < lanes; ++k)
                for (int i = 0; i < n; ++i)
                {
                    x[i][k / 4][k % 4] = in[k] != nullptr ? in[k][start + i] : 0.0f;
                    gain[i][k / 4][k % 4] =
                        amplitude[k] != nullptr ? amplitude[k][start + i] : 0.0f;
                }

            const float* filterLevel = rows.filterLevel + start;
            const float* toneLevel = rows.toneLevel + start;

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

                    const Double4 x2 = widen (narrow (y1));
                    const Double4 twiceB0x2 = (b0 + b0) * x2;
                    const Double4 y2 = tanhFromTwice<wide> (twiceB0x2 + w1[g]);
                    w1[g] = (b1 + b1) * x2 + w2[g] - (a1 + a1) * y2;
                    w2[g] = twiceB0x2 - (a2 + a2) * y2;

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

                    // Output level, DC blocker, smoother.
                    const Float4 level =
                        (narrow (y2) * filterLevel[i] + tone * toneLevel[i]) * gain[i][g];
                    const Float4 blocked = level - dcIn[g] + 0.995f * dcOut[g];
                    dcIn[g] = level;
                    dcOut[g] = blocked;
                    smoothed[g] = (1.0f - smoothing[g]) * blocked + smoothing[g] * smoothed[g];
                    y[i][g] = smoothed[g];
                }
            }

            for (int k = 0; k < lanes; ++k)
            {
                float* o = out[k] == discard ? discard : out[k] + start;
                for (int i = 0; i < n; ++i)
                    o[i] = y[i][k / 4][k % 4];
            }
        }

        for (int k = 0; k < count; ++k)
        {
            const int g = k / 4, l = k % 4;
            auto& f = *filters[k];
            f.stage1z1 = z1[g][l];
            f.stage1z2 = z2[g][l];
            f.stage2z1 = 0.5 * w1[g][l];
            f.stage2z2 = 0.5 * w2[g][l];
            f.sinePhase = phase[g][l];
            f.dcLastInput = dcIn[g][l];
            f.dcLastOutput = dcOut[g][l];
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

    // A few voices saturate one sample after another through the library's exponential, whose
    // wait is shorter: each voice's chain stays on its own, stepped side by side with the others.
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
