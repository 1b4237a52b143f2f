#pragma once

#include "marlit/LinearRamp.h"
#include "marlit/TwoParameterStage.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <limits>

namespace marlit
{

/** The tone stage: a low shelf at 100 Hz set by DARK and a high shelf at 5 kHz set by BRIGHT,
    followed by a level compensation of 1 / (0.5 sqrt (BRIGHT) + 0.5 sqrt (DARK)).

    DARK and BRIGHT are linear gain factors, 0.1 to 10 (1 is flat); a shelf's gain in dB is 20 log10
    of its factor and reaches the full factor at DC (low) or Nyquist (high). The compensation lowers
    the level when the shelves boost and raises it when they cut. Shelf gains glide over 0.04 s,
    the compensation over 0.02 s.

    On one channel the low shelf is skipped, sample by sample, while its gain is below 0.001 dB in
    magnitude. With the ramps at rest the coefficients are computed once a block, and a flat tone
    (0 dB, compensation 1, the shelves' states zero) leaves the block as it is.
*/
class FxTone : public TwoParameterStage<FxTone>
{
public:
    /** @param dark    DARK's plain value, 0.1 to 10, read every block
        @param bright  BRIGHT's plain value, 0.1 to 10, read every block
    */
    using TwoParameterStage::TwoParameterStage;

    /** Stores the rate (Hz), sets the ramp lengths and starts the compensation where it settles. */
    void prepare (double sampleRate);

    /** Clears the shelves' states. */
    void reset() noexcept;

    /** The halves of process() and the work of a block at rest, as TwoParameterStage
        describes. */
    bool beginBlock() noexcept;
    void processBegun (juce::dsp::AudioBlock<float> block, bool blockAtRest) noexcept;
    class AtRest;
    AtRest atRest (size_t numChannels) noexcept;
    void end (const AtRest& work) noexcept;

    /** The output gain factor for the two shelf factors. */
    static double compensationFor (float dark, float bright) noexcept;

    /** A factor as the shelves take it: one float step either side of 1, where a host hands
        back a default of 1 it stored normalised, is 1, so the tone stays flat. */
    static float shelfFactor (float factor) noexcept
    {
        constexpr float below = 1.0f - std::numeric_limits<float>::epsilon() * 0.5f;
        constexpr float above = 1.0f + std::numeric_limits<float>::epsilon();
        return factor == below || factor == above ? 1.0f : factor;
    }

private:
    bool isAtRest() const noexcept;
    bool isFlat() const noexcept;
    /** Clears a flat tone's shelves once what they hold is inaudible. */
    void settleFlatStates() noexcept;
    /** Clears the shelves' states when one is not a finite number. */
    void clearIfNotFinite() noexcept;
    void processAtRest (juce::dsp::AudioBlock<float> block) noexcept;

    /** One shelf in transposed direct form II, single precision. */
    struct Shelf
    {
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        std::array<float, 2> s1 {}, s2 {};
        float coefficientsGain = std::numeric_limits<float>::quiet_NaN();

        void setCoefficients (float gainDb, float cosW0, float sinW0, bool highShelf) noexcept;

        float process (float x, size_t channel) noexcept
        {
            const float y = b0 * x + s1[channel];
            s1[channel] = b1 * x + s2[channel] - a1 * y;
            s2[channel] = b2 * x - a2 * y;
            return y;
        }
    };

    Shelf lowShelf;
    LinearRamp lowGainRamp { 1.0f };
    Shelf highShelf;
    LinearRamp highGainRamp { 0.0f };
    LinearRamp compensationRamp { 1.0f };
    const std::atomic<float>& dark() const noexcept { return *first; }
    const std::atomic<float>& bright() const noexcept { return *second; }

    // cos and sin of each shelf's corner, 2 pi f0 / sampleRate.
    float lowCos = 1.0f, lowSin = 0.0f, highCos = 1.0f, highSin = 0.0f;

public:
    /** The at-rest block's shelves (their states held by value) and gain; a flat tone passes
        its samples as they are. */
    class AtRest
    {
    public:
        /** One sample of a channel (0 or 1). */
        float process (size_t channel, float x) noexcept
        {
            if (flat)
                return x;

            const float shelvedLow = useLowShelf ? low.process (x, channel) : x;
            return high.process (shelvedLow, channel) * gain;
        }

        /** A run of two-channel frames in place, the states held in registers. */
        void process (float* left, float* right, size_t numSamples) noexcept;

    private:
        friend class FxTone;

        Shelf low, high;
        float gain;
        bool useLowShelf, flat;
    };
};

} // namespace marlit
