#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace zr5
{

/** The output level stage: a gain in decibels read from a parameter once per block.

    While the parameter rests the block is multiplied by one constant gain; when it changed since
    the last block the gain ramps linearly from the old to the new level across this block.
*/
class OutputVolume
{
public:
    /** @param volumeDb  the parameter's raw value in dB (the synthesizer's "Output": -192 to 4.765)
     */
    explicit OutputVolume (const std::atomic<float>* volumeDb) noexcept
        : volume (volumeDb)
    {
    }

    /** The level the next block ramps from when the parameter differs, in dB. */
    void setPreviousLevel (float newPreviousDb) noexcept { previousDb = newPreviousDb; }
    float getPreviousLevel() const noexcept { return previousDb; }

    /** Applies the level to every channel in place. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    float previousDb = 0.0f;
    float gainDb = 0.0f, gain = 1.0f; // the last level's gain
    const std::atomic<float>* volume;
};

} // namespace zr5
