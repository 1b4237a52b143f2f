// The filter chains of several voices side by side, eight voices to a vector: the chains are
// independent, so each sample steps every voice at once, with the one-voice steps of VoiceFilter.h
// taking vectors instead of floats. A few voices run on their own instead. A chunk's rows are
// turned into lanes first, four rows at a time in registers (coefficients, sources, tone steps and
// amplitudes); then three passes run over the chunk: the first stage, the second stage, and the
// tone, output level, DC blocker and smoother. The second stage's saturation is a long chain from
// one sample to the next: in a pass of its own, the processor reaches ahead along it instead of
// filling up with the other stages' work. The outputs are turned back into each voice's row. A
// group short of voices fills its free lanes with silence through zero coefficients.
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
#include <cstring>
#include <utility>

#include <immintrin.h>

// The vectors here never cross a call that is not inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zr5
{

namespace
{
/** Samples gathered into lanes at a time. */
constexpr int laneChunk = 32;

/** Voices to a vector. */
constexpr int lanes = 8;

constexpr float zeroSamples[laneChunk] {};

typedef int Int32x8 __attribute__ ((vector_size (32)));

/** Lane l of every sample of a chunk at [i][l], as rows of floats; one load makes a vector. */
struct alignas (32) LaneRows
{
    float at[laneChunk][lanes];

    ZR5_LANES_INLINE Float8 load (int i) const noexcept
    {
        Float8 v;
        std::memcpy (&v, at[i], sizeof (v));
        return v;
    }

    ZR5_LANES_INLINE void store (int i, Float8 v) noexcept { std::memcpy (at[i], &v, sizeof (v)); }
};

/** The eight rows[l][0 .. n) into into.at[i][l]: four samples of four rows at a time, turned in
    registers. */
ZR5_LANES_INLINE void intoLanes (const float* const (&rows)[lanes], LaneRows& into, int n) noexcept
{
    for (int half = 0; half < 2; ++half)
    {
        const float* const* r = rows + 4 * half;
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            __m128 r0 = _mm_loadu_ps (r[0] + i), r1 = _mm_loadu_ps (r[1] + i),
                   r2 = _mm_loadu_ps (r[2] + i), r3 = _mm_loadu_ps (r[3] + i);
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            _mm_storeu_ps (into.at[i] + 4 * half, r0);
            _mm_storeu_ps (into.at[i + 1] + 4 * half, r1);
            _mm_storeu_ps (into.at[i + 2] + 4 * half, r2);
            _mm_storeu_ps (into.at[i + 3] + 4 * half, r3);
        }

        for (; i < n; ++i)
            for (int l = 0; l < 4; ++l)
                into.at[i][4 * half + l] = r[l][i];
    }
}

/** from.at[i][l] into the eight rows[l][0 .. n), the way intoLanes() came. */
ZR5_LANES_INLINE void outOfLanes (const LaneRows& from, float* const (&rows)[lanes], int n) noexcept
{
    for (int half = 0; half < 2; ++half)
    {
        float* const* r = rows + 4 * half;
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            __m128 r0 = _mm_loadu_ps (from.at[i] + 4 * half),
                   r1 = _mm_loadu_ps (from.at[i + 1] + 4 * half),
                   r2 = _mm_loadu_ps (from.at[i + 2] + 4 * half),
                   r3 = _mm_loadu_ps (from.at[i + 3] + 4 * half);
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            _mm_storeu_ps (r[0] + i, r0);
            _mm_storeu_ps (r[1] + i, r1);
            _mm_storeu_ps (r[2] + i, r2);
            _mm_storeu_ps (r[3] + i, r3);
        }

        for (; i < n; ++i)
            for (int l = 0; l < 4; ++l)
                r[l][i] = from.at[i][4 * half + l];
    }
}

/** Whether any lane of a comparison's result is set: its two halves together, then their signs. */
ZR5_LANES_INLINE bool anyLane (Int32x8 mask) noexcept
{
    typedef int Int32x4 __attribute__ ((vector_size (16)));
    const Int32x4 either = __builtin_shufflevector (mask, mask, 0, 1, 2, 3)
        | __builtin_shufflevector (mask, mask, 4, 5, 6, 7);
    return _mm_movemask_ps ((__m128) either) != 0;
}

#if defined(__x86_64__) || defined(__i386__)
/** The sine table at eight indices by one instruction of AVX2: inlined where the caller is built
    for it. The vectors pass by reference, whose calling convention is the same with AVX and
    without. */
__attribute__ ((target ("avx2"))) inline void gatherSines (const Int32x8& index,
                                                           Float8& sines) noexcept
{
    sines = (Float8) _mm256_i32gather_ps (sineTable.data(), (__m256i) index, 4);
}
#endif

/** The sine table at each lane's index: one gather in code built for AVX2 (byInstruction), a lane
    at a time elsewhere; both read the same values. */
template <bool byInstruction>
ZR5_LANES_INLINE Float8 sinesAt (Int32x8 index) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (byInstruction)
    {
        Float8 sines;
        gatherSines (index, sines);
        return sines;
    }
    else
#endif
        return Float8 { sineTable[(size_t) index[0]], sineTable[(size_t) index[1]],
                        sineTable[(size_t) index[2]], sineTable[(size_t) index[3]],
                        sineTable[(size_t) index[4]], sineTable[(size_t) index[5]],
                        sineTable[(size_t) index[6]], sineTable[(size_t) index[7]] };
}
} // namespace

struct VoiceFilter::LaneGroup
{
    /** filters[0..count) in the lanes of one vector, silent lanes after them; wide for code built
        for AVX2. */
    template <bool wide>
    ZR5_LANES_INLINE static void run (VoiceFilter* const* filters, const Rows& rows, int count,
                                      int numSamples) noexcept
    {
        // The step coefficients' rows and the tone steps' (what the lanes' LaneRows below hold,
        // in that order), then each lane's source, amplitude and output.
        constexpr int coefficientKinds = 6;
        const float* coefficientRows[coefficientKinds][lanes];
        const float *in[lanes], *amplitude[lanes];
        float* out[lanes];
        float discard[laneChunk];
        bool resting = true;
        Stage<Float8> first {}, second {};
        Float8 phase {}, dcIn {}, dcOut {}, smoothed {}, smoothing {};
        using StagePair = std::pair<Stage<Float8>*, Stage<float>*>;

        for (int k = 0; k < lanes; ++k)
        {
            auto* f = k < count ? filters[k] : nullptr;
            const float* own[coefficientKinds] {};
            if (f != nullptr)
            {
                const auto& r = f->steps;
                const float* rowsOf[] {
                    r.gain.get(),    r.gainAhead.get(),     r.gainBehind.get(),
                    r.damping.get(), r.dampingChange.get(), f->toneSteps.get()
                };
                std::copy (std::begin (rowsOf), std::end (rowsOf), own);
            }
            for (int kind = 0; kind < coefficientKinds; ++kind)
                coefficientRows[kind][k] = f != nullptr ? own[kind] : zeroSamples;
            in[k] = f != nullptr ? rows.sources[k] : zeroSamples;
            amplitude[k] = f != nullptr ? rows.amplitudes[k] : zeroSamples;
            out[k] = f != nullptr ? rows.outs[k] : discard;
            resting = resting && (f == nullptr || f->rowStride == 0);

            if (f == nullptr)
                continue;

            for (auto [lanesOf, one] :
                 { StagePair { &first, &f->stage1 }, StagePair { &second, &f->stage2 } })
            {
                lanesOf->y[k] = one->y;
                lanesOf->v[k] = one->v;
                lanesOf->x1[k] = one->x1;
                lanesOf->x2[k] = one->x2;
            }
            phase[k] = f->sinePhase;
            dcIn[k] = f->dcBlocker.lastInput;
            dcOut[k] = f->dcBlocker.lastOutput;
            smoothed[k] = f->outputSmoother.getState();
            smoothing[k] = f->outputSmoother.getCoefficient();
        }

        // Per sample: the step coefficients and tone steps, the sources and amplitudes, and the
        // stages' outputs, eight lanes each. While every row rests the first sample's
        // coefficients serve the whole block.
        LaneRows coefficients[coefficientKinds], x, amp, y;
        auto& toneStep = coefficients[coefficientKinds - 1];
        const auto stepAt = [&coefficients] (int i)
        {
            return Step<Float8> { coefficients[0].load (i), coefficients[1].load (i),
                                  coefficients[2].load (i), coefficients[3].load (i),
                                  coefficients[4].load (i) };
        };
        // Where each lane's coefficients come from for the whole block: a moving row from the
        // chunk's start, a row that rests while others move from a chunk of its first value,
        // filled once (a silent lane's from the zeros), a resting block's rows from their first.
        const float* blockRows[coefficientKinds][lanes];
        int chunkAdvance[lanes];
        float restingRows[coefficientKinds][lanes][laneChunk];
        for (int k = 0; k < lanes; ++k)
        {
            const bool moves = k < count && filters[k]->rowStride == 1;
            chunkAdvance[k] = moves ? 1 : 0;
            for (int kind = 0; kind < coefficientKinds; ++kind)
            {
                const float* row = coefficientRows[kind][k];
                if (moves || resting || k >= count)
                    blockRows[kind][k] = row;
                else
                {
                    std::fill (restingRows[kind][k], restingRows[kind][k] + laneChunk, row[0]);
                    blockRows[kind][k] = restingRows[kind][k];
                }
            }
        }

        for (int start = 0; start < numSamples; start += laneChunk)
        {
            const int n = std::min (laneChunk, numSamples - start);

            if (! resting || start == 0)
            {
                const int coefficientSamples = resting ? 1 : n;
                for (int kind = 0; kind < coefficientKinds; ++kind)
                {
                    const float* chunkRows[lanes];
                    for (int k = 0; k < lanes; ++k)
                        chunkRows[k] = blockRows[kind][k] + chunkAdvance[k] * start;
                    intoLanes (chunkRows, coefficients[kind], coefficientSamples);
                }
            }

            const float* sourceRows[lanes];
            const float* amplitudeRows[lanes];
            for (int k = 0; k < lanes; ++k)
            {
                sourceRows[k] = in[k] == zeroSamples ? zeroSamples : in[k] + start;
                amplitudeRows[k] = amplitude[k] == zeroSamples ? zeroSamples : amplitude[k] + start;
            }
            intoLanes (sourceRows, x, n);
            intoLanes (amplitudeRows, amp, n);

            const float* filterLevel = rows.filterLevel + start;
            const float* toneLevel = rows.toneLevel + start;

            // The first stage, whose output the second takes.
            for (int i = 0; i < n; ++i)
            {
                const int ci = resting ? 0 : i;
                x.store (i, stepLinear (first, x.load (i), stepAt (ci)));
            }

            // The second stage: its saturation is a chain through every sample, which this loop
            // holds alone, so that the processor reaches ahead along it.
            for (int i = 0; i < n; ++i)
            {
                const int ci = resting ? 0 : i;
                y.store (i, stepSaturating (second, x.load (i), stepAt (ci)));
            }

            // Then the tone, the output level, the DC blocker and the smoother.
            for (int i = 0; i < n; ++i)
            {
                const int ci = resting ? 0 : i;

                // The tone at the cutoff: read at the phase before its step.
                const Float8 tone = sinesAt<wide> (__builtin_convertvector(phase, Int32x8));
                const Float8 steps = toneStep.load (ci);
                Float8 next = phase + steps;
                next = next >= (float) sineTableSize ? next - (float) sineTableSize : next;
                next = next < 0.0f ? next + (float) sineTableSize : next;
                if (anyLane ((next >= (float) sineTableSize) | (next < 0.0f)))
                    for (int l = 0; l < lanes; ++l)
                        next[l] = wrapTonePhase (phase[l] + steps[l]);
                phase = next;

                const Float8 mixed =
                    (y.load (i) * filterLevel[i] + tone * toneLevel[i]) * amp.load (i);
                const Float8 blocked = mixed - dcIn + 0.995f * dcOut;
                dcIn = mixed;
                dcOut = blocked;
                smoothed = (1.0f - smoothing) * blocked + smoothing * smoothed;
                y.store (i, smoothed);
            }

            float* outRows[lanes];
            for (int k = 0; k < lanes; ++k)
                outRows[k] = out[k] == discard ? discard : out[k] + start;
            outOfLanes (y, outRows, n);
        }

        for (int k = 0; k < count; ++k)
        {
            auto& f = *filters[k];
            for (auto [lanesOf, one] :
                 { StagePair { &first, &f.stage1 }, StagePair { &second, &f.stage2 } })
                *one = { lanesOf->y[k], lanesOf->v[k], lanesOf->x1[k], lanesOf->x2[k] };
            f.sinePhase = phase[k];
            f.dcBlocker.lastInput = dcIn[k];
            f.dcBlocker.lastOutput = dcOut[k];
            f.outputSmoother.setState (smoothed[k]);
        }
    }

    template <bool wide>
    ZR5_LANES_INLINE static void runAll (VoiceFilter* const* filters, const Rows& rows,
                                         int numFilters, int numSamples) noexcept
    {
        for (int k = 0; k < numFilters; k += lanes)
            run<wide> (filters + k, rows.from (k), std::min (lanes, numFilters - k), numSamples);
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

    // A voice alone would leave most lanes empty: its chain runs on its own.
    if (numFilters <= maxFiltersOnTheirOwn)
    {
        for (int k = 0; k < numFilters; ++k)
        {
            filters[k]->runFirstStageRows (rows.sources[k], numSamples);
            filters[k]->runSecondStageRows (numSamples);
            filters[k]->renderOutput (rows.filterLevel, rows.toneLevel, rows.amplitudes[k],
                                      rows.outs[k], numSamples);
        }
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
