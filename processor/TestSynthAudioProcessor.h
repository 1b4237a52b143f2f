#pragma once

#include "engine/FirstStart.h"
#include "engine/fx/ScopeFeed.h"
#include "engine/midi/Arpeggiator.h"
#include "engine/midi/EditorNoteInput.h"
#include "engine/synth/SynthEngine.h"
#include "processor/EditorPushRelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace zr5
{

/** The synthesizer's plug-in processor: what a host or the standalone app creates.

    It owns the wave display's feed, the parameter tree, the engine and the plain settings that
    are not host parameters, and runs each block in a fixed order: the master chain's per-block
    values, battery, tempo and transport, tempo-derived values, engine, output dip, wave display
    feed, final halving. Settings written by the editor or the timer and read on the
    audio thread are atomics.
*/
class TestSynthAudioProcessor
    : public juce::AudioProcessor
    , private juce::Timer
    , public juce::AudioProcessorValueTreeState::Listener
    , public EditorNoteInput
    , public FirstStart
{
public:
    TestSynthAudioProcessor();
    ~TestSynthAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void processorLayoutsChanged() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Records the last changed parameter; called by the tree on the thread that changed it. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Applies the MONOPOLYSLIDER value to the engine on the calling thread: clears the
        arpeggiator's notes, releases every note and switches between poly and mono legato.
    */
    void applyVoiceMode();

    /** The housekeeping tick, every 100 ms on the message thread; public so tests can drive it. */
    void timerCallback() override;

    //==============================================================================
    /** Seconds of the echo time last computed from DELAYTIME, DELAYTIMEC, DELAYSYNC and tempo. */
    float getEchoTimeTarget() const noexcept
    {
        return echoTimeTarget.load (std::memory_order_relaxed);
    }

    /** Seconds of one tempo-synced LFO cycle, and its rate in Hz. */
    float getLfoSyncPeriod() const noexcept
    {
        return lfoSyncPeriod.load (std::memory_order_relaxed);
    }
    float getLfoSyncRate() const noexcept { return lfoSyncRate.load (std::memory_order_relaxed); }

    double getHostTempo() const noexcept { return hostTempo.load (std::memory_order_relaxed); }
    bool isPrepared() const noexcept { return prepared.load (std::memory_order_relaxed); }

    /** The output dip's gain as the audio thread last left it. */
    float getOutputDipLevel() const noexcept
    {
        return outputDipLevel.load (std::memory_order_relaxed);
    }

    /** One sample's worth of the echo-beat table: DELAYTIME index 1..8 to beats. */
    static double echoBeatsFor (float delayTimeIndex) noexcept;

    /** RATES index 1..6 to the number of beats in one synced LFO cycle. */
    static double lfoBeatsFor (float ratesIndex) noexcept;

    //==============================================================================
    /** Feeds the wave display's ring from the output; constructed first, destroyed last. */
    ScopeFeed scopeFeed;

    juce::AudioProcessorValueTreeState parameters;

    std::atomic<bool> outputDipRequested { true };
    std::atomic<bool> introPending { true };
    std::atomic<bool> bypassRequested { false };

    std::atomic<int> velocitySensitive { 1 };
    std::atomic<int> colourTheme { 0 };
    std::atomic<float> guiScale { 1306.0f / 2174.0f };
    std::atomic<int> sidechainMode { 0 };
    std::atomic<float> chorusAmount { 1.0f };
    std::atomic<float> lfoFadeAmount { 0.0f };
    std::atomic<float> chaosAmount { 0.0f };

    /** 1 = poly, 0 = mono; the MONOPOLYSLIDER value taken at state restore. */
    std::atomic<int> voiceMode { 1 };

    SynthEngine engine;
    ArpSettings arpSettings;
    Arpeggiator arpeggiator { arpSettings };

    /** Carries a loaded preset's extras to the open editor, on the message thread, through the
        pushes below. */
    EditorPushRelay editorPushes { [this] (const PresetExtras& extras)
                                   { pushExtrasToEditor (extras); } };

    /** A loaded preset's values that are not host parameters, shown on the open editor's
        controls (message thread; nothing without an editor). The load has put them into the
        processor's settings already, which play whether an editor is open or not. */
    void pushLfoFadeToEditor (float amount);
    void pushChaosToEditor (float amount);
    void pushChorusToEditor (float amount);
    void pushArpSettingsToEditor (const PresetExtras& extras);
    /** All four, the arpeggiator's settings first. */
    void pushExtrasToEditor (const PresetExtras& extras);

    /** The factory preset a fresh instance loads at its first prepare. */
    juce::File defaultPresetFile;

    /** The default preset's values still to be announced (standalone app: the app's own
        listeners, the open editor), in host order (below 0 where nothing is); handed from the
        preparing thread to the timer through the flag, which a restored state clears. A plug-in
        never announces: it takes its default preset when it is made (see the constructor). */
    std::vector<float> defaultPresetValues;
    std::atomic<bool> defaultPresetUnannounced { false };

    /** While it exists, the parameter listener ignores the changes its thread makes: values the
        host is told of that the processor took already. */
    class ScopedAnnouncement
    {
    public:
        explicit ScopedAnnouncement (TestSynthAudioProcessor& p);
        ~ScopedAnnouncement();

    private:
        TestSynthAudioProcessor& processor;
        JUCE_DECLARE_NON_COPYABLE (ScopedAnnouncement)
    };

    /** Full path of the current preset ("P2"); written and read under presetPathLock. */
    juce::String getCurrentPresetPath() const;
    void setCurrentPresetPath (const juce::String& newPath);

    /** The pack folder of the current preset in older states ("P1"), empty in this version's. */
    juce::String getLegacyPresetFolder() const;

    //==============================================================================
    /** Stores one root attribute of the parameter tree (the editor's "SIZE"), saved with the
        next state. The value is set on the live tree: parameter values are not touched.
    */
    void setStateAttribute (const juce::String& name, float value);

    /** Sets one root property of the live parameter tree under the state lock; every parameter
        value and every other property stay as they are. Any non-audio thread.
    */
    void setStateRootProperty (const juce::Identifier& name, const juce::var& value);

    /** A copy of the parameter tree with the current parameter values, under the state lock. */
    juce::ValueTree copyStateTree();

    /** Guards the parameter tree's root properties and the default preset's announcement against
        a restore on another thread. */
    juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    /** Whether the first prepare is still to load the default preset. */
    bool isDefaultPresetPending() const noexcept { return needsDefaultPreset.load(); }

    /** Loads the default preset now where no prepare has loaded it and no state was restored. */
    void finishFirstStart() override;

    /** Counts the times the processor itself made a preset current (a restored state, the
        default preset): an open preset bar that sees it change shows the current preset again.
        Any thread.
    */
    juce::uint32 getOwnPresetChanges() const noexcept { return ownPresetChanges.load(); }

private:
    /** The default preset of a fresh instance, once: when a plug-in's processor is made, else on
        the first prepare or finishFirstStart. */
    void loadPendingDefaultPreset (bool beforeAnyHost = false);
    void processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    /** One step of the output dip's timing: the timer's every 100 ms, or the audio's own while
        rendering offline. Any thread. */
    void stepOutputDip() noexcept;
    /** Audio thread: counts the block's samples while offline and steps the dip per 100 ms. */
    void advanceOfflineDipClock (int numSamples) noexcept;
    void updateMasterChain();
    void updateScopeFrequency() noexcept;
    void updateHostPosition();
    void updateTempoDerivedValues();
    void computeEchoTime (double tempo);
    void computeLfoSyncRate (double tempo);

    std::atomic<float>* valueOf (const char* id) const;
    EngineParameters engineParameters() const;

    std::atomic<bool> prepared { false };
    std::atomic<bool> voiceModePending { true };
    /** A voice-mode change from the listener, on any thread: the next block carries it out. */
    std::atomic<bool> voiceModeRequested { false };
    std::atomic<bool> needsDefaultPreset { true };
    std::atomic<juce::uint32> ownPresetChanges { 0 };
    std::atomic<juce::Thread::ThreadID> announcingThread { nullptr };
    /** The thread restoring a state while its parameters are set. */
    std::atomic<juce::Thread::ThreadID> restoringThread { nullptr };
    /** The dip a new instance runs on its first timer ticks; audio that starts before it has
        begun has nothing for it to cover, and it is dropped. */
    std::atomic<bool> startupDipPending { true };
    std::atomic<double> hostTempo { 120.0 };
    double lastTempo = 121.0;
    bool lastIsPlaying = false;
    int lastVelocitySensitive = 0;
    int preparedBlockSize = 0;
    int offlineDipSamples = 0;

    // The output dip: the audio thread owns the ramp and follows the timer's target.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputDipFade { 1.0f };
    std::atomic<float> outputDipTarget { 1.0f };
    std::atomic<float> outputDipLevel { 1.0f };

    float lastDelayTime = 0.1f, lastDelayTimeFree = 0.1f, lastDelaySync = 0.1f;
    float lastRates = 1.0f;
    std::atomic<float> echoTimeTarget { 0.05f };
    std::atomic<float> lfoSyncPeriod { 1.0f };
    std::atomic<float> lfoSyncRate { 1.0f };

    std::atomic<float>* delayTimeValue = nullptr;
    std::atomic<float>* delayTimeFreeValue = nullptr;
    std::atomic<float>* delaySyncValue = nullptr;
    std::atomic<float>* ratesValue = nullptr;
    std::atomic<float>* monoPolyValue = nullptr;
    std::atomic<float>* batteryValue = nullptr;
    std::atomic<float>* syncLfoValue = nullptr;
    std::atomic<float>* reverbAmountValue = nullptr;
    std::atomic<float>* reverbTimeValue = nullptr;
    juce::RangedAudioParameter* batteryParameter = nullptr;

    juce::MidiBuffer chunkMidi;
    /** The host position of this block, empty without one (and in the standalone app). */
    juce::Optional<juce::AudioPlayHead::PositionInfo> blockPosition;

    void restoreState (juce::XmlElement& xml);
    void finishRestore();

    /** Guards the parameter tree's root properties against our own copies and replacements. */
    mutable juce::CriticalSection stateLock;

    mutable juce::SpinLock presetPathLock;
    juce::String currentPresetPath;
    juce::String legacyPresetFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestSynthAudioProcessor)
};

} // namespace zr5
