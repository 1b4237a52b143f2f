#pragma once

#include "engine/fx/FxChain.h"
#include "engine/fx/SidechainDucker.h"
#include "engine/midi/MidiControllerMap.h"
#include "engine/synth/EngineParameters.h"
#include "engine/synth/ModulationStreams.h"
#include "engine/synth/SynthVoice.h"
#include "engine/synth/VoiceGroupSynthesiser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace zr5
{

/** The sound engine: turns the block's MIDI into the synthesizer's stereo output.

    Once per block it handles the pitch wheel and the LFO fade restarts, ramps the parameters the
    voices read and fills the modulation streams, renders the eight voices into channel 0, makes
    the signal stereo, spreads the battery's stereo drift over the two channels and applies the
    resonance and bypass gain ramps. It also carries the bypass fade: while bypassActive is set
    it fades out over 50 ms, stops every note and then suspends the processor.

    Controllers move parameters through the MIDI controller map (off, default or learnt map), which
    the engine owns and reads from "midiConfig.kivo" in the settings folder when it is built.

    Where the master chain and the sidechain ducker join the block, the steps are marked in
    process(); until the chain is there, channel 0 is copied to channel 1.
*/
class SynthEngine
{
public:
    static constexpr int numVoices = 8;

    /** @param processor      the owner, suspended and resumed by the bypass fade
        @param parameters     the owner's parameter tree, for controller changes
        @param sidechainMode  the owner's sidechain switch, for the ducker (1 = external key)
        @param inputs         the parameter values and plain settings the engine reads
    */
    SynthEngine (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters,
                 const std::atomic<int>* sidechainMode, const EngineParameters& inputs);

    /** Releases the members; the controller map writes "midiConfig.kivo" back as it goes. */
    ~SynthEngine();

    /** Sizes everything for the given rate and largest block and restarts the LFOs. Never during a
        block.
    */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Renders one block. On entry the buffer holds the sidechain input (also passed as
        keySource), on return the output.
    */
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                  const juce::AudioBuffer<float>& keySource) noexcept;

    /** The next value of the bypass fade's gain ramp (advancing it one step), 0..1. */
    float nextOutputGain() noexcept { return outputGain.getNextValue(); }
    float getOutputGain() const noexcept { return outputGain.getCurrentValue(); }

    /** Timer side of the bypass, on the message thread: suspends processing once the fade has
        reached silence, and resumes it once the bypass is off. */
    void resumeAfterBypass();

    /** The housekeeping tick's engine step (message thread): writes "midiConfig.kivo" when a
        learnt assignment waits and learning is off, then resumes processing after a bypass.
    */
    void saveMidiConfig();

    /** The controller map: its mode ("MIDICLEAR"), learn switch ("MIDILEARN") and learn target. */
    MidiControllerMap& getMidiMap() noexcept { return midiMap; }

    /** The last modulation-wheel value in default mode, 0 .. 127/128. */
    float getModWheel() const noexcept { return modWheel; }

    /** Switches between poly (1: eight voices) and mono legato (0: the first voice), releasing
       every note. Any thread.
    */
    void applyVoiceMode (int newVoiceMode);

    /** Releases the first voice's envelope, under the voice lock. */
    void releaseFirstVoiceEnvelope();

    /** Whether the voices follow the note velocity. */
    void setVelocitySensitive (bool shouldUseVelocity) noexcept;

    /** Seeds every random source (battery drift rates, the oscillators' dither and noise). */
    void setRandomSeed (juce::int64 seed) noexcept;

    Synthesiser& getSynth() noexcept { return synth; }
    SynthVoice& getVoice (int index) noexcept { return *voices[(size_t) index]; }
    const ModulationBuffers& getModulation() const noexcept { return modulation.getBuffers(); }
    ModulationStreams& getModulationStreams() noexcept { return modulation; }
    LFO& getLfo1() noexcept { return modulation.getLfo1(); }

    /** The master chain; the processor writes its units' per-block values and battery inputs. */
    FxChain& getFxChain() noexcept { return fxChain; }
    /** The sidechain ducker; the processor drives its pump's rate and phase. */
    SidechainDucker& getDucker() noexcept { return ducker; }

    /** The sidechain key of the last block: channel 0 of the key source times 6.31. */
    const juce::AudioBuffer<float>& getSidechainKey() const noexcept { return sidechainKey; }

    float getSyncedAttackTime() const noexcept { return syncedAttackTime; }
    float getOsc1OctaveFactor() const noexcept { return osc1OctaveFactor; }
    float getOsc2OctaveFactor() const noexcept { return osc2OctaveFactor; }

    /** FEET choice 0..3 to octave factor 0.5, 1, 2, 4; other values keep the previous factor. */
    static float octaveFactorFor (float feetChoice, float previous) noexcept;

    /** ATTACKS choice 1..10 to beats: 0.05, 0.25, 5/12, 0.5, 0.75, 5/6, 1, 1.5, 2, 4; else 1. */
    static double attackBeatsFor (float attackChoice) noexcept;

    /** Per-sample battery stereo drift: a negative drift lowers the left sample, a positive one
        the right, by up to 15 % of the drain.
    */
    void applyStereoDrift (float* left, float* right, const float* drift,
                           int numSamples) const noexcept;

    /** The same at a given drain (the block's, as the streams were filled for it). */
    static void applyStereoDrift (float* left, float* right, const float* drift, int numSamples,
                                  float drain) noexcept;

    //==============================================================================
    /** While set, the engine fades out and stops every note; from the processor's timer. */
    std::atomic<bool> bypassActive { false };
    /** 1 poly, 0 mono, as last applied. */
    std::atomic<int> voiceMode { 1 };
    /** 8 in poly mode, 1 in mono mode. */
    std::atomic<int> activeVoiceCount { 1 };
    /** The next block jumps the filter ramps to their targets. */
    std::atomic<bool> firstBlock { true };
    /** The modulation LFO's rate in Hz while "SYNCLFO" is on. */
    std::atomic<float> lfoSyncRate { 1.0f };
    /** Battery drain 0 (full) .. 1 (empty), already scaled by the bypass fade. The master chain
        takes its own copy of the drain and the battery level (getFxChain()). */
    std::atomic<float> batteryDrain { 0.0f };

private:
    void resetFade() noexcept;
    void setVoiceMode() noexcept;
    void handleMidi (const juce::MidiBuffer& midi) noexcept;
    /** Fills the modulation streams for the block and copies the sidechain key from the key
        source, before the buffer is cleared for the voices. */
    void renderModulation (const ModulationStreams::BlockState& state,
                           const juce::AudioBuffer<float>& keySource, int numSamples) noexcept;
    void copySidechainKey (const juce::AudioBuffer<float>& keySource, int numSamples) noexcept;
    void runDuckerAndChain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void stopEveryNote (float velocity, bool allowTailOff) noexcept;

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    const std::atomic<int>* sidechainMode;
    EngineParameters params;

    ModulationStreams modulation { params };
    SidechainDucker ducker;
    float syncedAttackTime = 0.1f;
    float osc1OctaveFactor = 1.0f, osc2OctaveFactor = 1.0f;
    float modWheel = 0.0f;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain { 1.0f };
    juce::AudioBuffer<float> sidechainKey { 1, 0 };
    /** The stretch of sidechainKey the ducker reads for the piece of the block being processed. */
    juce::AudioBuffer<float> duckerKey;
    int chainBlockSize = 1;
    FxChain fxChain;
    std::atomic<bool> suspendedByBypass { false };
    std::atomic<bool> suspendPending { false };

    VoiceGroupSynthesiser synth;
    std::array<SynthVoice*, numVoices> voices {};

    MidiControllerMap midiMap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthEngine)
};

} // namespace zr5
