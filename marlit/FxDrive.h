#pragma once

#include "marlit/LinearRamp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace marlit
{

/** The drive stage: adds a saturated, low-passed copy of the signal to the signal.

    The copy is the input through three one-pole low-passes and a DC blocker, shaped by a blend of
    two curves: "od", a symmetric tanh, and "circuit", which is much softer on positive half-waves
    and takes the symmetric curve (without its 0.8 weight) on negative ones. Amount 1 adds nothing,
    30 adds the copy at 0.29. Amount and mode both glide over 0.1 s.
*/
class FxDrive
{
public:
    /** @param amount  DRIVEAMT's plain value, 1 to 30, read every sample
        @param mode    DRIVEMODE's plain value, 0 ("od") or 1 ("circuit"), read once per block
    */
    FxDrive (const std::atomic<float>* amount, const std::atomic<float>* mode);

    /** Sets the ramp lengths for the sample rate (Hz) and starts the amount from no drive. */
    void prepare (double sampleRate);

    /** Clears the filter memory of both channels. */
    void reset() noexcept;

    /** Drives a one- or two-channel block in place; other channel counts are left unchanged. */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    /** Takes a block's targets from the parameters: what process() does first. True when
        neither ramp moves, so the block can run at rest (sample by sample through atRest()). */
    bool beginBlock() noexcept;

    /** The rest of process() for a one- or two-channel block, after beginBlock() told whether it
        is at rest. */
    void processBegun (juce::dsp::AudioBlock<float> block, bool blockAtRest) noexcept;

    class AtRest;

    /** The per-sample work of a block at rest, after beginBlock() returned true; end() takes
        its state back. */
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

        float process (float x) noexcept
        {
            float u = x;
            for (auto& y : lowPass)
            {
                y = 0.39483434f * u + 0.60516566f * y;
                u = y;
            }

            dcOutput = u - dcInput + 0.959f * dcOutput;
            dcInput = u;
            return dcOutput;
        }
    };

    /** addedCopy() with the curves' normalisers, tanh (3.6 t) and tanh (0.085 t), given. */
    static float addedCopy (float filtered, float t, float m, double hardNormaliser,
                            double softNormaliser) noexcept;

    const std::atomic<float>* amount;
    const std::atomic<float>* mode;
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
            const float filtered = filters[channel].process (x);

            // At amount 1 the added copy is weighted by 0: only the filter states move on.
            if (! addsCopy)
                return x;

            return x + addedCopy (filtered, t, m, hardNormaliser, softNormaliser);
        }

    private:
        friend class FxDrive;

        std::array<ChannelFilter, 2> filters;
        float t, m;
        double hardNormaliser, softNormaliser;
        bool addsCopy;
    };
};

} // namespace marlit
