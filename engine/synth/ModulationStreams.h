#pragma once

#include "engine/dsp/LFO.h"
#include "engine/synth/BatteryDrift.h"
#include "engine/synth/EngineParameters.h"
#include "engine/synth/LfoFadeRamp.h"
#include "engine/synth/ModulationBuffers.h"

#include <limits>
#include <memory>

namespace zr5
{

/** Computes, once per block and for all voices, the engine's parameter ramps, LFO routing,
    battery drift and sag and the pitch-wheel factor, and writes them sample by sample into the
    ModulationBuffers that every voice reads.

    Several ramps and LFOs are read more than once per sample and every read advances them, so the
    order and number of reads per sample are part of the sound. renderSampleBySample() states
    them as one loop over the samples. render() gives the same bits in passes: the streams share
    only the modulation LFO's values and the pitch factors, so each group of streams runs in a
    loop of its own, and a stream whose ramps rest through the block is filled with its value.
    Powers whose inputs did not change since the previous sample are not computed again. A block
    that no voice reads, with every ramp at rest, steps only the state that carries on: the next
    block is the same either way.
*/
class ModulationStreams
{
public:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** What the engine hands over for the block besides the parameters. */
    struct BlockState
    {
        float osc1OctaveFactor = 1.0f, osc2OctaveFactor = 1.0f;
        float batteryDrain = 0.0f; // 0 = full battery .. 1 = empty, scaled by the bypass fade
        float batteryLevel = 1.0f; // the "Battery" parameter as 0..1
        float modWheel = 0.0f;     // 0..1
        float lfoSyncRate = 1.0f;  // Hz, used while "SYNCLFO" is on
        bool firstBlock = false;
        /** Whether a voice reads this block's streams. While none does and every ramp rests,
            render() only steps what carries on (the LFO phases, the fade, the drift rates'
            draws) and leaves the voices' streams as they were. */
        bool voicesRead = true;
    };

    explicit ModulationStreams (const EngineParameters& parameters);

    /** Builds new LFOs at phase 0, sets the ramp lengths and sizes the streams. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** The per-block targets and LFO rates; then render() fills the block. */
    void beginBlock (const BlockState& state) noexcept;

    /** Fills numSamples samples of every stream (growing them if a block is larger than any
        before). The stereo drift is filled only while the battery drains (the engine reads it
        only then).
    */
    void render (int numSamples, const BlockState& state) noexcept;

    /** The same block as one loop over the samples, every stream and every ramp's read in turn
        (the stereo drift always filled). render() must leave the streams and every state that
        carries on bit for bit as this loop does.
    */
    void renderSampleBySample (int numSamples, const BlockState& state) noexcept;

    /** Applies the resonance's output gain ramp to the first numSamples of the buffer. */
    void applyResonanceGain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
    {
        resonanceGain.applyGain (buffer, numSamples);
    }

    /** Restarts the LFO's fade-in, for a note event. */
    void restartLfoFade() noexcept { lfoFade.restart(); }

    /** Frequency factor of the pitch wheel, about 0.5 .. 2. */
    void setPitchWheelFactor (float factor) noexcept { pitchWheelFactor = factor; }
    float getPitchWheelFactor() const noexcept { return pitchWheelFactor; }

    /** Reseeds the draws of the drift LFOs' rates. */
    void setRandomSeed (juce::int64 seed) noexcept { drift.setRandomSeed (seed); }

    ModulationBuffers& getBuffers() noexcept { return buffers; }
    const ModulationBuffers& getBuffers() const noexcept { return buffers; }

    /** The modulation LFO, whose phase the processor restarts on transport changes. */
    LFO& getLfo1() noexcept { return *lfo1; }
    const LFO& getLfo2() const noexcept { return *lfo2; }
    float getDriftOctaves() const noexcept { return drift.getOctaves(); }

private:
    /** One float function of one float, remembered while its input stays the same. */
    struct Cached
    {
        template <typename Function>
        float get (float x, Function&& f) noexcept
        {
            if (! (x == input))
            {
                input = x;
                output = f (x);
            }
            return output;
        }

        float input = std::numeric_limits<float>::quiet_NaN();
        float output = 0.0f;
    };

    /** The block's parameter values (which the audio thread does not move during a block) and
        what the per-sample loop computes from them alone. */
    struct Inputs
    {
        float sustain, fmDepth, levelBase, fadeLength, lfoDepth, routedDepth;
        bool toOsc1, fading;
        float bend, detune, sag, battery;
    };

    /** Scratch rows of a block, one float per sample. */
    enum WorkRow
    {
        lfoSecondRow = 0, // the modulation LFO's second value of the sample
        routedLfoRow,     // the LFO after fade and depth, the routed ramp's target
        osc1LfoRow,       // oscillator 1's LFO factor
        driftRow,         // the battery's pitch drift, first in octaves, then as a factor
        numWorkRows
    };

    struct ResonanceSample
    {
        float resonance, input, selfOsc;
    };

    /** Sizes the streams for the block and takes its detune; returns whether the detune is in
        octaves. */
    bool startBlock (int numSamples) noexcept;

    // One sample's steps of a group of streams, in the order of their reads: the per-sample loop
    // and the passes both take them.
    float nextMix (float lfoSecond) noexcept;
    float nextCutoff (float lfoTarget) noexcept;
    float firstBlockCutoff (float lfoTarget) noexcept;
    float nextOsc1Lfo (float lfoTarget) noexcept;
    ResonanceSample nextResonance() noexcept;

    Inputs loadInputs (const BlockState& state, bool octaveRange) noexcept;
    void setFadeLength (float fadeLength) noexcept;
    float nextLevelCompensation (float base) noexcept;
    bool restsThroughBlock (const BlockState& state) noexcept;
    void renderAtRest (int numSamples, const BlockState& state) noexcept;

    // The passes of render(), each over the whole block.
    bool mixFollowsLfo() const noexcept;
    void renderLfo (int numSamples, const Inputs& in, float* second, float* routed) noexcept;
    void renderMix (int numSamples, float levelBase, const float* second) noexcept;
    void renderCutoff (int numSamples, const float* targets, bool firstBlock) noexcept;
    const float* renderOsc1Lfo (int numSamples, const float* targets, float& constant) noexcept;
    const float* renderDrift (int numSamples, const Inputs& in, const BlockState& state,
                              float& constant) noexcept;
    void renderPitch (int numSamples, const Inputs& in, const BlockState& state,
                      const float* osc1Lfo, float osc1LfoConstant, const float* driftFactors,
                      float driftConstant) noexcept;
    void renderResonance (int numSamples) noexcept;
    void renderPulseWidth (int numSamples) noexcept;

    const EngineParameters& params;
    ModulationBuffers buffers;
    juce::AudioBuffer<float> work { numWorkRows, 0 };

    std::unique_ptr<LFO> lfo1 = std::make_unique<LFO> (44100.0f);
    std::unique_ptr<LFO> lfo2 = std::make_unique<LFO> (44100.0f);
    BatteryDrift drift;
    LfoFadeRamp lfoFade;

    float detuneAmount = 0.0f;
    float pitchWheelFactor = 1.0f;
    float lastFadeLength = -1.0f;

    Ramp fmDepthRamp { 0.0f }, fmRamp { 0.0f }, lfoToOsc1Ramp { 0.0f }, lfoToFilterRamp { 0.0f };
    Ramp cutoffRamp { 18000.0f }, mixRamp { 1.0f }, filterEgRamp { 0.0f }, resonanceRamp { 0.0f };
    Ramp selfOscRamp { 0.0f }, sustainRamp { 1.0f }, cutoffModRamp { 18000.0f },
        levelCompRamp { 1.0f };
    Ramp xfadeModRamp { 0.0f }, lfoDepthRamp { 0.0f }, resonanceGain { 1.0f };

    Cached bendFactor, detuneFactor, cutoffLfoFactor, osc1LfoFactor, sagFactor, driftFactor,
        resonancePower;
};

} // namespace zr5
