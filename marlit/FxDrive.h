#pragma once

#include "engine/dsp/FiniteState.h"
#include "engine/dsp/OnePoleLowPass.h"
#include "marlit/LinearRamp.h"
#include "marlit/TwoParameterStage.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <emmintrin.h>

namespace marlit
{

/** The drive stage: adds a saturated, low-passed copy of the signal to the signal.

    The copy is the input through three one-pole low-passes and a DC blocker, shaped by a blend of
    two curves: "od", a symmetric tanh, and "circuit", which is much softer on positive half-waves
    and takes the symmetric curve (without its 0.8 weight) on negative ones. Amount 1 adds nothing,
    30 adds the copy at 0.29. Amount and mode both glide over 0.1 s. While the amount rests at 1
    the copy's filters rest too, cleared, so a rise starts the copy as it starts after prepare.
*/
class FxDrive : public TwoParameterStage<FxDrive>
{
public:
    /** @param amount  DRIVEAMT's plain value, 1 to 30, read every sample
        @param mode    DRIVEMODE's plain value, 0 ("od") or 1 ("circuit"), read once per block
    */
    using TwoParameterStage::TwoParameterStage;

    /** Sets the ramp lengths for the sample rate (Hz) and starts the amount from no drive. */
    void prepare (double sampleRate);

    /** Clears the filter memory of both channels. */
    void reset() noexcept;

    /** The halves of process() and the work of a block at rest, as TwoParameterStage
        describes. */
    bool beginBlock() noexcept;
    void processBegun (juce::dsp::AudioBlock<float> block, bool blockAtRest) noexcept;
    class AtRest;
    AtRest atRest() noexcept;
    void end (const AtRest& work) noexcept;

    /** What the stage adds to a sample whose filtered copy is f, at drive t (1 to 30) and curve
        blend m (0 "od" to 1 "circuit").
    */
    static float addedCopy (float filtered, float t, float m) noexcept;

private:
    struct ChannelFilter
    {
        std::array<float, 3> lowPass {};
        float dcInput = 0.0f, dcOutput = 0.0f;

        /** Back to silence when a state took a NaN or an infinity. */
        void clearIfNotFinite() noexcept
        {
            zr5::clearIfNotFinite (lowPass[0], lowPass[1], lowPass[2], dcInput, dcOutput);
        }

        float process (float x) noexcept
        {
            float u = x;
            for (auto& y : lowPass)
            {
                u = zr5::OnePoleLowPass::step (y, u);
            }

            dcOutput = u - dcInput + 0.959f * dcOutput;
            dcInput = u;
            return dcOutput;
        }
    };

    /** addedCopy() with the curves' normalisers, tanh (3.6 t) and tanh (0.085 t), given. */
    static float addedCopy (float filtered, float t, float m, double hardNormaliser,
                            double softNormaliser) noexcept;

    const std::atomic<float>& amount() const noexcept { return *first; }
    const std::atomic<float>& mode() const noexcept { return *second; }
    /** A block while neither ramp moves. */
    void processAtRest (juce::dsp::AudioBlock<float> block) noexcept;

    std::array<ChannelFilter, 2> filters;
    LinearRamp amountRamp { 1.0f };
    LinearRamp modeRamp { 0.0f };

    float cachedT = -1.0f;
    double softNormaliser = 1.0, hardNormaliser = 1.0;

public:
    /** The at-rest block's amount, blend and normalisers, and the filters held by value. */
    class AtRest
    {
    public:
        /** One sample of a channel (0 or 1). */
        float process (size_t channel, float x) noexcept
        {
            if (! addsCopy)
                return x;

            ChannelFilter filter { { lowPass[0][channel], lowPass[1][channel],
                                     lowPass[2][channel] },
                                   dcInput[channel],
                                   dcOutput[channel] };
            const float filtered = filter.process (x);
            for (size_t k = 0; k < 3; ++k)
                lowPass[k][channel] = filter.lowPass[k];
            dcInput[channel] = filter.dcInput;
            dcOutput[channel] = filter.dcOutput;
            return withCopy (x, filtered);
        }

        /** One frame of two channels: ChannelFilter::process on both side by side, left in
            lane 0 and right in lane 1, with the same operations. */
        void process (float& left, float& right) noexcept
        {
            // At amount 1 the added copy is weighted by 0: its filters rest, cleared.
            if (! addsCopy)
                return;

            // Two floats at a time through the vector unit's own pair loads and stores.
            const auto loadPair = [] (const float* v)
            { return _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (v)); };
            const auto storePair = [] (float* v, __m128 x)
            { _mm_storel_pi (reinterpret_cast<__m64*> (v), x); };

            const __m128 x = _mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right));
            __m128 u = x;
            for (auto* y : { lowPass[0], lowPass[1], lowPass[2] })
            {
                __m128 state = loadPair (y);
                u = zr5::OnePoleLowPass::step (state, u);
                storePair (y, u);
            }

            const __m128 out = _mm_add_ps (_mm_sub_ps (u, loadPair (dcInput)),
                                           _mm_mul_ps (_mm_set1_ps (0.959f), loadPair (dcOutput)));
            storePair (dcOutput, out);
            storePair (dcInput, u);

            alignas (16) float filtered[4];
            _mm_store_ps (filtered, out);
            left = withCopy (left, filtered[0]);
            right = withCopy (right, filtered[1]);
        }

    private:
        friend class FxDrive;

        float withCopy (float x, float filtered) const noexcept
        {
            return x + addedCopy (filtered, t, m, hardNormaliser, softNormaliser);
        }

        /** The channel filters' states by channel (index 0 left, 1 right). */
        alignas (8) float lowPass[3][2];
        alignas (8) float dcInput[2], dcOutput[2];
        float t, m;
        double hardNormaliser, softNormaliser;
        bool addsCopy;
    };
};

} // namespace marlit
