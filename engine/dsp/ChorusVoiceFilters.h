#pragma once

#include "engine/dsp/DcBlocker.h"
#include "engine/dsp/OnePoleLowPass.h"

#include <array>
#include <emmintrin.h>

#if defined(__GNUC__)
#define ZR5_VOICE_FILTERS_INLINE inline __attribute__ ((always_inline))
#else
#define ZR5_VOICE_FILTERS_INLINE inline
#endif

namespace zr5
{

/** The filters after a chorus's four delay lines, as both products' choruses chain them: lines 1
    and 2 through DC blockers of their own, each added to line 3 or 4, the sums through the
    blockers of lines 3 and 4, then an output blocker and the one-pole low-pass each: the left
    voice (lines 1 and 3) and the right (lines 2 and 4).

    The two voices run side by side in lanes 0 and 1 of each register, each lane with
    DcBlocker's and OnePoleLowPass's float operations in their order, so a lane holds the scalar
    filters' values to the bit. Between runs the states stay in the owner's scalar filters (load()
    and store()). The steps are always inlined, so they take the encoding of the loop they are in.
*/
struct ChorusVoiceFilters
{
    /** Two DC blockers side by side: y = x - x' + coefficient y'. */
    struct Blockers
    {
        __m128 coefficient, previousInput, previousOutput;

        ZR5_VOICE_FILTERS_INLINE __m128 process (__m128 x) noexcept
        {
            previousOutput = _mm_add_ps (_mm_sub_ps (x, previousInput),
                                         _mm_mul_ps (coefficient, previousOutput));
            previousInput = x;
            return previousOutput;
        }
    };

    Blockers lines, sums, outputs;
    __m128 lowPass;

    /** One frame of the four lines' outputs (lanes 0 to 3): the left and right voices in lanes 0
        and 1. */
    ZR5_VOICE_FILTERS_INLINE __m128 process (__m128 frame) noexcept
    {
        const __m128 a = lines.process (frame);
        const __m128 g = sums.process (_mm_add_ps (_mm_movehl_ps (frame, frame), a));
        return OnePoleLowPass::step (lowPass, outputs.process (g));
    }

    /** The states of the scalar filters: the blockers of lines 1 to 4, the output blockers and
        the low-passes, left then right. */
    static ChorusVoiceFilters load (const std::array<DcBlocker, 4>& lineBlockers,
                                    const std::array<DcBlocker, 2>& outputBlockers,
                                    const std::array<float, 2>& lowPassStates) noexcept
    {
        const auto pair = [] (float left, float right)
        { return _mm_setr_ps (left, right, 0.0f, 0.0f); };
        const auto blockers = [&pair] (const DcBlocker& left, const DcBlocker& right)
        {
            return Blockers { pair (left.coefficient, right.coefficient),
                              pair (left.previousInput, right.previousInput),
                              pair (left.previousOutput, right.previousOutput) };
        };
        return { blockers (lineBlockers[0], lineBlockers[1]),
                 blockers (lineBlockers[2], lineBlockers[3]),
                 blockers (outputBlockers[0], outputBlockers[1]),
                 pair (lowPassStates[0], lowPassStates[1]) };
    }

    /** The states back into the scalar filters (their coefficients stay). */
    void store (std::array<DcBlocker, 4>& lineBlockers, std::array<DcBlocker, 2>& outputBlockers,
                std::array<float, 2>& lowPassStates) const noexcept
    {
        const auto storePair = [] (const Blockers& pair, DcBlocker& left, DcBlocker& right)
        {
            alignas (16) float inputs[4], outputs[4];
            _mm_store_ps (inputs, pair.previousInput);
            _mm_store_ps (outputs, pair.previousOutput);
            left.previousInput = inputs[0];
            right.previousInput = inputs[1];
            left.previousOutput = outputs[0];
            right.previousOutput = outputs[1];
        };
        storePair (lines, lineBlockers[0], lineBlockers[1]);
        storePair (sums, lineBlockers[2], lineBlockers[3]);
        storePair (outputs, outputBlockers[0], outputBlockers[1]);
        alignas (16) float low[4];
        _mm_store_ps (low, lowPass);
        lowPassStates = { low[0], low[1] };
    }
};

} // namespace zr5

#undef ZR5_VOICE_FILTERS_INLINE
