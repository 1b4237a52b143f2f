#pragma once

#include "marlit/FxChorusUnit.h"
#include "marlit/FxDrive.h"
#include "marlit/FxFilter.h"
#include "marlit/FxReverbUnit.h"
#include "marlit/FxSpeaker.h"
#include "marlit/FxTone.h"
#include "marlit/InputBandLimiter.h"

#include "engine/dsp/DelayLineUnit.h"
#include "engine/dsp/DryWetMixer.h"
#include "engine/dsp/OutputVolume.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace marlit
{

/** ZR-5 Marlit's plug-in processor: a stereo insert effect with sixteen host parameters.

    Each block runs a fixed chain: input band limiter, drive, resonant filter, tone, a gain of 1.7,
    speaker, echo, reverb and chorus, then the dry/wet mix by MIX and the output volume by VOL.
    Bypass is not a host parameter: it sets MIX to 0 and back, so the chain keeps running and the
    output stage still applies.

    Threads: the host's audio thread prepares and processes; the message thread constructs, toggles
    the bypass and (as the host chooses) saves and restores the state. The DELAYSYNC listener may
   run on any thread, so it only posts a request that the next block applies.
*/
class ZR5MarlitAudioProcessor
    : public juce::AudioProcessor
    , public juce::AudioProcessorValueTreeState::Listener
{
public:
    ZR5MarlitAudioProcessor();
    ~ZR5MarlitAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override { return "ZR-5 Marlit"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** The one program's name: hosts and validators reject a program list with an unnamed one. */
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Mono in with mono or stereo out, or stereo in and out: what the chain can process. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Posts an echo resync when DELAYSYNC changes; other IDs do nothing. Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    /** Flips the bypass: engaging it remembers MIX and sets it to 0, releasing it restores MIX,
        each inside one host gesture. Message thread.
    */
    void toggleBypass();

    bool isBypassed() const noexcept { return bypassed.load (std::memory_order_relaxed); }

    /** The echo time in seconds the echo follows, as last computed by a block (0 after prepare
        until the next block).
    */
    float getEchoDelayTime() const noexcept
    {
        return echoDelayTime.load (std::memory_order_relaxed);
    }

    /** The tempo in bpm the synced echo time uses. */
    float getTempo() const noexcept { return bpm.load (std::memory_order_relaxed); }

    /** True while a DELAYSYNC change waits for the next block to mute and re-arm the echo. */
    bool isEchoResyncPending() const noexcept
    {
        return echoResyncRequested.load (std::memory_order_relaxed);
    }

    /** The chain's units, for tests and measurements; the audio thread owns them. */
    const zr5::DelayLineUnit& getEcho() const noexcept { return *echo; }
    const FxReverbUnit& getReverb() const noexcept { return reverb; }
    const FxChorusUnit& getChorus() const noexcept { return *chorus; }
    FxSpeaker& getSpeaker() noexcept { return speaker; }

    /** With false, no stage rests on silence: every block runs through all of them as sound
        does (for comparisons). Not while blocks are being processed. */
    void setRestsWhenSilent (bool shouldRest) noexcept;

    /** Whether the last block's zeros passed the input stages without running them. */
    bool areInputStagesResting() const noexcept { return inputStagesResting; }

    //==============================================================================
    /** Editor scale relative to its 1700 x 414 design; saved as the state attribute "SIZE". The
        editor reads it when it opens and writes it when it is resized.
    */
    std::atomic<float> guiScale { 0.7f };

    juce::AudioProcessorValueTreeState parameters;

private:
    void processChunk (juce::AudioBuffer<float>& buffer) noexcept;

    /** True while MIX rests at fully wet, where the mixer would leave the block as it is. */
    bool mixRestsFullyWet() noexcept;
    /** The band limiter, the drive, the filter, the tone and the gain before the speaker, their
        output flushed to zero below the floor; resting on zeros once they have given zeros. */
    void processInputStages (juce::dsp::AudioBlock<float> block) noexcept;
    void runInputStages (juce::dsp::AudioBlock<float> block, bool driveAtRest, bool filterAtRest,
                         bool toneAtRest) noexcept;
    void processLimiterDriveAndFilter (juce::dsp::AudioBlock<float> block) noexcept;
#if MARLIT_FLOAT_LANES
    /** processLimiterDriveAndFilter() in code built for AVX2 (taken where the processor has it):
        the band limiter's two saturations of a sample in one eight-lane register, and every
        operation in the encoding that names its result apart from its operands, so fewer copies
        between registers. The same operations on each value, no fused multiply-add: the same
        bits. */
    void processLimiterDriveAndFilterAvx2 (juce::dsp::AudioBlock<float> block) noexcept;
    /** The same built for AVX-512, whose 32 vector registers hold every state of the pass. */
    void processLimiterDriveAndFilterAvx512 (juce::dsp::AudioBlock<float> block) noexcept;
#endif
    template <bool wide>
    inline __attribute__ ((always_inline)) void
    limiterDriveAndFilterPass (juce::dsp::AudioBlock<float> block) noexcept;
    void updateDelayTime() noexcept;
    std::atomic<float>* valueOf (const char* id) const;

    // The stages after the tone shelves, each called at its place in the chain.
    void prepareChorus (double sampleRate);
    void prepareReverb (double sampleRate, int samplesPerBlock);
    void prepareEcho (double sampleRate, int samplesPerBlock);
    void prepareSpeaker (const juce::dsp::ProcessSpec& spec);
    int speakerLatencyInSamples() const noexcept;
    void resyncEcho() noexcept;
    void applyBlockSettings() noexcept;
    void processSpeaker (juce::dsp::AudioBlock<float> block) noexcept;
    void processEchoAndReverb (juce::AudioBuffer<float>& buffer) noexcept;
    void processChorus (juce::AudioBuffer<float>& buffer) noexcept;
    void applyOutputVolume (juce::AudioBuffer<float>& buffer) noexcept;

    std::atomic<float>* cutoff;
    std::atomic<float>* resonance;
    std::atomic<float>* dark;
    std::atomic<float>* bright;
    std::atomic<float>* driveAmount;
    std::atomic<float>* driveMode;
    std::atomic<float>* delayAmount;
    std::atomic<float>* delayLength;
    std::atomic<float>* delayLengthSteps;
    std::atomic<float>* delaySync;
    std::atomic<float>* reverbAmount;
    std::atomic<float>* reverbLength;
    std::atomic<float>* chorusDepth;
    std::atomic<float>* mix;
    std::atomic<float>* volume;
    std::atomic<float> mixBeforeBypass { 0.0f };
    std::atomic<float>* speakerOn;

    // The echo time and what it was computed from; audio thread, but bpm is read by tests.
    std::atomic<float> bpm { 120.0f };
    float lastBpm = 119.0f;
    float lastDelayLengthSteps = 0.1f, lastDelayLength = 0.1f, lastDelaySync = 0.1f;
    std::atomic<float> echoDelayTime { 0.0f };
    std::atomic<bool> echoResyncRequested { false };

    zr5::OutputVolume outputVolume;
    zr5::DryWetMixer dryWetMixer;
    std::unique_ptr<FxChorusUnit> chorus;
    FxReverbUnit reverb;
    std::unique_ptr<zr5::DelayLineUnit> echo;
    FxDrive drive;
    FxTone tone;
    FxFilter filter;
    FxSpeaker speaker;
    std::atomic<bool> bypassed { false };
    InputBandLimiter bandLimiter;

    double currentSampleRate = 44100.0;
    int maxBlockSize = 0;

    // The input stages' rest: samples in a row of zeros in and out, up to the rest length.
    int inputStagesSilentSamples = 0, inputStagesRestLength = 4410;
    bool inputStagesResting = false, restsWhenSilent = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZR5MarlitAudioProcessor)
};

} // namespace marlit
