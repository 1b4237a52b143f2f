#pragma once

#include "engine/dsp/LFO.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <limits>
#include <memory>

namespace zr5
{

/** Lowers the synthesizer's level whenever its key rises above -40 dB, like a compressor with an
    infinite ratio (10 ms attack, 15 ms release), by a depth of 0..1.

    The key is the sidechain input (mode 1) or an internal tempo-locked pump, an LFO of the pump
    shape scaled by 0.1. The dip sits before the master chain on the mono voice signal ("Pre",
    routing 1) or after it on both channels ("Post", routing 0); at rest the gain applied is
    1 - depth x (1 - g) at the chosen position and 1 at the other. Depth and routing glide over
    0.12 s (the pre ramp advances two steps per sample, the post ramp four).
*/
class SidechainDucker
{
public:
    /** @param sidechainMode  1 keys from sidechainKey, any other value from the pump
        @param sidechainKey   the block's key signal, channel 0 (filled by the engine)
        @param depth          raw value of "Sidechain Amount", 0..1
        @param routing        raw value of "Sidechain Routing", 0 ("Post") or 1 ("Pre") */
    SidechainDucker (const std::atomic<int>* sidechainMode,
                     const juce::AudioBuffer<float>* sidechainKey, const std::atomic<float>* depth,
                     const std::atomic<float>* routing);

    /** A new pump LFO (0.8 Hz), the ramps (each jumping to its target), the gain buffer and the
       gain computer's settings. Not for the audio thread. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Fills the gain buffer for the block from the key. The gains themselves are computed when
        a dip or getGain() needs them: a block of silence needs none. */
    void computeGain (const juce::AudioBuffer<float>& buffer) noexcept;

    /** The dip before the chain, on channel 0. */
    void applyPre (juce::AudioBuffer<float>& buffer) noexcept;

    /** The dip after the chain, on channels 0 and 1. */
    void applyPost (juce::AudioBuffer<float>& buffer) noexcept;

    /** The pump, for the processor's tempo and transport handling. */
    LFO& getPumpLfo() noexcept { return *pump; }

    /** Linear gain of sample i of the last computed block. */
    float getGain (int index) const noexcept;

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** Turns the block's levels into gains (10^level), once, when a dip needs them. */
    void makeGains() noexcept;

    /** Whether the dip leaves these samples as they are: all are zeros and the ramps rest. */
    bool passesUnchanged (const float* const* channels, int numChannels, int numSamples,
                          const Ramp& routingRamp) const noexcept;

    /** The dip on one channel while the depth ramp and the given routing ramp rest at their
        targets; route is the routing ramp's. */
    void duckAtRest (float* samples, int numSamples, float route) noexcept;

    int usableSamples (const juce::AudioBuffer<float>& buffer) const noexcept;
    bool preRouting() const noexcept
    {
        return routingValue->load (std::memory_order_relaxed) == 1.0f;
    }

    const std::atomic<int>* mode;
    std::unique_ptr<LFO> pump;
    double sampleRate = 44100.0;
    float threshold = -10.0f, attackTime = 0.01f, releaseTime = 0.15f, slope = -1.0f, makeup = 0.0f;
    float gainState = 0.0f, attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    const juce::AudioBuffer<float>* key;
    const std::atomic<float>* depthValue;
    const std::atomic<float>* routingValue;
    /** The block's gains; its first levelCount entries still hold their levels in dB / 20. */
    juce::AudioBuffer<float> gains;
    int levelCount = 0;
    bool levelsFinite = true;
    /** Whether the envelope rested through the last block and takes its first key's target. */
    bool settling = false;
    /** Keys below this magnitude lie under the threshold. */
    float quietKey = 0.0f;
    float lastKey = std::numeric_limits<float>::quiet_NaN(), lastLevel = 0.0f;
    Ramp depthRamp { 1.0f }, preRamp { 1.0f }, postRamp { 1.0f };
};

} // namespace zr5
