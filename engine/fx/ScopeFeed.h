#pragma once

#include "engine/fx/ScopePitchShifter.h"
#include "engine/fx/ScopeRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

namespace zr5
{

/** Turns the synthesizer's output into the wave display's signal.

    Each block the left channel runs through a pitch shifter whose speed follows the pitch of a
    sounding voice (ratio = sample rate / scope frequency / max (block size, 256), times 2^-0.26
    above 2.7), so the display shows about the same number of cycles whatever note plays; it is
    then scaled by 0.35 and appended to the ring. Silent blocks are appended unshifted.

    Only while a display watches (an open editor) does the feed run: nobody else reads the ring,
    so without one the shifter's work would be spent on nothing.
*/
class ScopeFeed
{
public:
    ScopeFeed();

    /** A new shifter with its crossfade as long as the largest block, a work buffer, and one
        block of zeros appended to the ring. Not for the audio thread. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Appends one block of channel 0 while a display watches; does nothing otherwise. */
    void process (const juce::AudioBuffer<float>& buffer) noexcept;

    /** A display that reads the ring says when it starts and stops (from any thread). */
    void addWatcher() noexcept { watchers.fetch_add (1, std::memory_order_relaxed); }
    void removeWatcher() noexcept { watchers.fetch_sub (1, std::memory_order_relaxed); }
    bool isWatched() const noexcept { return watchers.load (std::memory_order_relaxed) > 0; }

    /** The frequency the display follows in Hz (half the sounding voice's oscillator 1). */
    void setScopeFrequency (float newHz) noexcept { scopeFrequency = newHz; }
    float getScopeFrequency() const noexcept { return scopeFrequency; }

    /** The shifter's read step for a block of numSamples at the current scope frequency. */
    float ratioFor (int numSamples) const noexcept;

    const ScopeRing& getRing() const noexcept { return *ring; }

private:
    std::unique_ptr<ScopePitchShifter> shifter;
    float scopeFrequency = 1.0f;
    double sampleRate = 44100.0;
    std::unique_ptr<ScopeRing> ring;
    juce::AudioBuffer<float> work;
    std::atomic<int> watchers { 0 };
};

} // namespace zr5
