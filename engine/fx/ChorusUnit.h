#pragma once

#include "engine/dsp/ChorusDelay.h"
#include "engine/dsp/ChorusVoiceFilters.h"
#include "engine/dsp/DcBlocker.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace zr5
{

/** The master chain's stereo chorus: four short modulated delays, two per channel, summed through
    DC blockers and a low-pass and added to the dry signal, then a mid/side widener.

    At full width the side is scaled by 1.5 x (1 + chaos x (2 + 0.125 |r|)) with r a fresh random
    number per sample, and the mid by 1 - chaos: chaos 0 widens by 1.5, chaos 1 removes the mid.
    While the depth has ramped to 0 the unit is bypassed entirely and its delays keep their audio.

    The owner builds a new unit at every prepare for the new sample rate and then sets the line
    rates (setLfoSteps()).
*/
class ChorusUnit
{
public:
    /** @param sampleRate  Hz
        @param seed        seed of the widener's random flutter */
    explicit ChorusUnit (float sampleRate,
                         juce::int64 seed = juce::Random::getSystemRandom().nextInt64());

    /** Chorus depth 0..1, glided over 0.12 s (two steps per sample, so about 0.06 s of audio). */
    void setAmount (float newAmount) noexcept
    {
        amount.store (newAmount, std::memory_order_relaxed);
    }
    float getAmount() const noexcept { return amount.load (std::memory_order_relaxed); }

    /** The synthesizer's chaos amount 0..1, glided over 0.08 s. */
    void setChaos (float newChaos) noexcept { chaos.store (newChaos, std::memory_order_relaxed); }

    /** Triangle increments per sample of delays 1 and 2, and of delays 3 and 4. */
    void setLfoSteps (float firstPair, float secondPair) noexcept;

    /** One block of a stereo buffer in place; buffers with fewer than two channels pass.
        Returns whether it left the block as it was: bypassed, or silence through empty rings,
        which it looks for itself unless silentInput tells it that every sample is 0. */
    bool process (juce::AudioBuffer<float>& buffer, bool silentInput = false) noexcept;

    const ChorusDelay& getDelay (int index) const noexcept { return delays[(size_t) index]; }
    /** The current depth, 0..1. */
    float getDepth() const noexcept { return depthRamp.getCurrentValue(); }

private:
    void widen (float* left, float* right, int numSamples, float width, float sideFactor) noexcept;

    /** Samples the delays run side by side at a time before the filters after them. */
    static constexpr int mixStretch = 64;

    /** The filters after the delays and the wet part added, for a stretch of the block (at most
        mixStretch samples) while the depth rests; lines holds the four delays' outputs side by
        side. */
    void mixLinesAtRest (const float* lines, float* left, float* right, int numSamples) noexcept;

    /** Moves the count of silent input samples on over the block. */
    void countSilentInputs (const float* left, const float* right, int numSamples) noexcept;

    /** Whether this silent block would leave the output silent and the rings full of zeros. */
    bool canSkipSilence (const float* left, const float* right, int numSamples,
                         bool silentInput) const noexcept;

    /** Runs a silent block: only the triangles, positions and the random flutter move. */
    void skipSilence (int numSamples) noexcept;

    /** After a block that ran: when its output or a state holds a NaN or an infinity, the rings
        and the filters start again from silence. */
    void clearIfNotFinite (const float* left, const float* right, int numSamples) noexcept;

    std::atomic<float> amount { 0.0f };
    std::array<ChorusDelay, 4> delays;
    std::array<DcBlocker, 4> lineBlockers {
        { { 0.99896f }, { 0.99896f }, { 0.99896f }, { 0.99896f } }
    };
    std::array<DcBlocker, 2> outputBlockers { { { 0.995f }, { 0.995f } } };
    std::array<float, 2> lowPassStates {};
    std::atomic<float> chaos { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> chaosRamp { 0.0f },
        depthRamp { 0.0f };
    juce::Random random;
    /** Samples in a row with silence in both channels of the input. */
    juce::int64 silentInputs = 0;
};

} // namespace zr5
