#pragma once

#include "engine/dsp/Biquad.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <limits>

namespace zr5
{

/** The tone shelves of the mono voice signal: a low shelf at 100 Hz ("Dark") and a high shelf at
    5 kHz ("Bright") with a level compensation.

    Each gain is 20 log10 of its parameter (0.1..10, so -20..+20 dB) and glides over 0.04 s; a shelf
    whose gain is within 0.001 dB of 0 is skipped and keeps its states. The compensation
    1 / (0.5 sqrt (bright) + 0.5 sqrt (dark)) glides over 0.02 s.
*/
class ShelvingEq
{
public:
    /** @param bassBoost  raw value of "Dark", 0.1..10, 1 = flat
        @param highBoost  raw value of "Bright", 0.1..10, 1 = flat */
    ShelvingEq (const std::atomic<float>* bassBoost, const std::atomic<float>* highBoost) noexcept
        : bassValue (bassBoost)
        , highValue (highBoost)
    {
    }

    /** Sets the ramp lengths (each ramp jumps to its target). Filter states carry over. */
    void prepare (float sampleRate) noexcept;

    /** One channel in place. Returns whether it left the block as it was: silence into shelves
        at rest, which it looks for itself unless silentInput tells it that every sample is 0. */
    bool process (juce::dsp::AudioBlock<float> block, bool silentInput = false) noexcept;

    float getCompensation() const noexcept { return compensationRamp.getCurrentValue(); }

private:
    struct Shelf
    {
        float sampleRate = 44100.0f;
        Biquad biquad; ///< the shelf in transposed direct form II
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gainRamp { 0.0f };
        float cosine = 1.0f, sine = 0.0f, designedGain = 0.0f;
        bool designed = false;

        /** No gain ramp under way and a filter holding zeros. */
        bool isAtRest() const noexcept
        {
            return ! gainRamp.isSmoothing() && biquad.s1 == 0.0f && biquad.s2 == 0.0f;
        }

        void setFrequency (float hz) noexcept;
        void design (float gainDb, bool high) noexcept;

        /** A block through the shelf while its ramp rests. */
        void filterAtRest (float* samples, int numSamples, bool high) noexcept;
    };

    /** The block while every ramp rests: each shelf and the compensation as a pass of its own. */
    void processAtRest (float* samples, int numSamples) noexcept;

    static float shelve (Shelf& shelf, float x, float targetDb, bool high) noexcept;

    Shelf lowShelf, highShelf;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> compensationRamp { 1.0f };
    const std::atomic<float>* bassValue;
    const std::atomic<float>* highValue;
    /** The parameter values the targets below were worked out from (NaN before the first). */
    float lastBass = std::numeric_limits<float>::quiet_NaN(), lastHigh = lastBass;
    float compensationTarget = 1.0f, lowTargetDb = 0.0f, highTargetDb = 0.0f;
};

} // namespace zr5
