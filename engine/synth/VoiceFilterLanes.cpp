// Both filter stages of several voices side by side, four voices to a vector: the voices' chains
// are independent, so each sample steps every voice at once. A group's rows are gathered into
// lanes first (coefficients and sources), the stages then run on registers alone, and the
// second stages' outputs go back to each filter's row. A group short of voices fills its free
// lanes with silence through zero coefficients.
//
// The same code is built twice: for any x86-64 processor (a vector is two SSE2 registers) and
// for processors with AVX2 (one register), chosen at run time. Neither uses fused multiply-adds,
// and every lane runs the operations of VoiceFilter::stepSecondStage() in its order, so the
// values are the one-voice path's to the bit, on any processor.

#include "engine/synth/VoiceFilter.h"

#include <algorithm>
#include <atomic>

// The vectors here never cross a call that is not inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zr5
{

namespace
{
/** Samples gathered into lanes at a time. */
constexpr int laneChunk = 32;

constexpr double zeroRow[4] {};
constexpr float zeroSource[laneChunk] {};

std::atomic<bool> avx2Allowed { true };

bool useAvx2() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool hasAvx2 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
    return hasAvx2 && avx2Allowed.load (std::memory_order_relaxed);
#else
    return false;
#endif
}

ZR5_LANES_INLINE Double4 widen (Float4 x) noexcept
{
    return __builtin_convertvector(x, Double4);
}

ZR5_LANES_INLINE Float4 narrow (Double4 x) noexcept
{
    return __builtin_convertvector(x, Float4);
}
} // namespace

struct VoiceFilter::LaneGroup
{
    /** groups vectors of four lanes: filters[0..count) and silent lanes after them. */
    template <int groups>
    ZR5_LANES_INLINE static void run (VoiceFilter* const* filters, const float* const* sources,
                                      int count, int numSamples) noexcept
    {
        constexpr int lanes = 4 * groups;
        const double* rows[lanes];
        int strides[lanes];
        const float* in[lanes];
        float* out[lanes];
        float discard[laneChunk];
        Double4 z1[groups], z2[groups], w1[groups], w2[groups];
        bool resting = true;

        for (int k = 0; k < lanes; ++k)
        {
            auto* f = k < count ? filters[k] : nullptr;
            rows[k] = f != nullptr ? f->coefficients.get() : zeroRow;
            strides[k] = f != nullptr ? 4 * f->rowStride : 0;
            in[k] = f != nullptr ? sources[k] : zeroSource;
            out[k] = f != nullptr ? f->secondStage.get() : discard;
            resting = resting && strides[k] == 0;

            const int g = k / 4, l = k % 4;
            z1[g][l] = f != nullptr ? f->stage1z1 : 0.0;
            z2[g][l] = f != nullptr ? f->stage1z2 : 0.0;
            w1[g][l] = f != nullptr ? f->stage2z1 : 0.0;
            w2[g][l] = f != nullptr ? f->stage2z2 : 0.0;
        }

        // Per sample and group: b0, b1, a1, a2, four lanes each. While every row rests the first
        // sample's serve the whole block.
        Double4 c[laneChunk][groups][4];
        Float4 x[laneChunk][groups], y[laneChunk][groups];

        for (int start = 0; start < numSamples; start += laneChunk)
        {
            const int n = std::min (laneChunk, numSamples - start);
            const int coefficientRows = resting ? (start == 0 ? 1 : 0) : n;

            for (int i = 0; i < coefficientRows; ++i)
                for (int k = 0; k < lanes; ++k)
                {
                    const double* row = rows[k] + strides[k] * (start + i);
                    for (int j = 0; j < 4; ++j)
                        c[i][k / 4][j][k % 4] = row[j];
                }

            for (int i = 0; i < n; ++i)
                for (int k = 0; k < lanes; ++k)
                    x[i][k / 4][k % 4] = in[k] == zeroSource ? 0.0f : in[k][start + i];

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
                    const Double4 y2 = tanhLanes (b0 * x2 + w1[g]);
                    w1[g] = b1 * x2 + w2[g] - a1 * y2;
                    w2[g] = b0 * x2 - a2 * y2;
                    y[i][g] = narrow (y2);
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
            filters[k]->stage1z1 = z1[g][l];
            filters[k]->stage1z2 = z2[g][l];
            filters[k]->stage2z1 = w1[g][l];
            filters[k]->stage2z2 = w2[g][l];
        }
    }

    ZR5_LANES_INLINE static void runAll (VoiceFilter* const* filters, const float* const* sources,
                                         int numFilters, int numSamples) noexcept
    {
        // Eight voices to a pass (two vectors, whose chains overlap), four for what is left.
        int k = 0;
        for (; numFilters - k > 4; k += 8)
            run<2> (filters + k, sources + k, std::min (8, numFilters - k), numSamples);

        if (k < numFilters)
            run<1> (filters + k, sources + k, numFilters - k, numSamples);
    }

#if defined(__x86_64__) || defined(__i386__)
    __attribute__ ((target ("avx2"))) static void runAllAvx2 (VoiceFilter* const* filters,
                                                              const float* const* sources,
                                                              int numFilters,
                                                              int numSamples) noexcept
    {
        runAll (filters, sources, numFilters, numSamples);
    }
#endif

    static void runAllGeneric (VoiceFilter* const* filters, const float* const* sources,
                               int numFilters, int numSamples) noexcept
    {
        runAll (filters, sources, numFilters, numSamples);
    }
};

void VoiceFilter::runStages (VoiceFilter* const* filters, const float* const* sources,
                             int numFilters, int numSamples) noexcept
{
    if (numFilters <= 0 || numSamples <= 0)
        return;

#if defined(__x86_64__) || defined(__i386__)
    if (useAvx2())
    {
        LaneGroup::runAllAvx2 (filters, sources, numFilters, numSamples);
        return;
    }
#endif

    LaneGroup::runAllGeneric (filters, sources, numFilters, numSamples);
}

void VoiceFilter::allowWideLanes (bool allowed) noexcept
{
    avx2Allowed.store (allowed, std::memory_order_relaxed);
}

} // namespace zr5
