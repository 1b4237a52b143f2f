#include "processor/TestSynthAudioProcessor.h"

#include "editor/TestSynthAudioProcessorEditor.h"

#include "processor/ChorusSwitch.h"
#include "processor/PresetLoading.h"
#include "processor/SharedConstants.h"

namespace zr5
{

namespace
{
constexpr float outputDipSeconds = 0.07f;
constexpr int listenerBlockSizeLimit = 4096;
} // namespace

TestSynthAudioProcessor::TestSynthAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "Parameters", createParameterLayout())
    , engine (*this, parameters, &sidechainMode, engineParameters())
{
    delayTimeValue = valueOf ("DELAYTIME");
    delayTimeFreeValue = valueOf ("DELAYTIMEC");
    delaySyncValue = valueOf ("DELAYSYNC");
    ratesValue = valueOf ("RATES");
    monoPolyValue = valueOf ("MONOPOLYSLIDER");
    batteryValue = valueOf ("DRIFTAMNT");
    syncLfoValue = valueOf ("SYNCLFO");
    reverbAmountValue = valueOf ("REVAMNT");
    reverbTimeValue = valueOf ("REVTIME");
    batteryParameter = parameters.getParameter ("DRIFTAMNT");

    defaultPresetFile =
        presetsFolder().getChildFile ("01 BRASS + STRINGS").getChildFile ("Analog Brass Kivo.kivo");
    defaultPresetValues.assign ((size_t) getParameters().size(), -1.0f);

    startTimer (100);

    for (auto* id : parameterIds)
        parameters.addParameterListener (id, this);

    arpeggiator.onReset = [this] { reset(); };

    // The host's "Chorus" switch sets the amount the chorus plays, whether an editor is open or
    // not; the editor's fader shows that amount.
    if (auto* chorusSwitch = dynamic_cast<ChorusSwitch*> (parameters.getParameter ("CHORUS")))
        chorusSwitch->onSwitched = [this] (bool on)
        {
            // A restored state brings its own amount back: the switch it restores leaves it be.
            if (restoringThread.load() != juce::Thread::getCurrentThreadId())
                chorusAmount.store (on ? 1.0f : 0.0f);
        };

    // The INIT preset and the factory packs, wherever they are missing; the default preset is
    // loaded from them.
    installFactoryContent (*this);

    // A plug-in host sets up its controller once the processor is made and reads every value
    // then: a default preset taken now reaches the host without a single call from us. Taken at
    // the first prepare it would have to be announced, and a plug-in has no thread to do that
    // from: the framework's own message thread is not the host's until an editor is open, and an
    // announcement made after the host has restored a session marks it modified. A state the
    // host restores replaces it as it would any other. The standalone app (and a processor no
    // wrapper made) keeps the first prepare, after its stored state.
    if (wrapperType != wrapperType_Standalone && wrapperType != wrapperType_Undefined)
        loadPendingDefaultPreset (true);
}

TestSynthAudioProcessor::~TestSynthAudioProcessor()
{
    stopTimer();

    for (auto* id : parameterIds)
        parameters.removeParameterListener (id, this);
}

std::atomic<float>* TestSynthAudioProcessor::valueOf (const char* id) const
{
    return parameters.getRawParameterValue (id);
}

EngineParameters TestSynthAudioProcessor::engineParameters() const
{
    EngineParameters p;
    p.filterFreq = valueOf ("FILTERFREQ");
    p.filterRes = valueOf ("FILTERRES");
    p.filterEg = valueOf ("FILTEREG");
    p.osc1WaveType = valueOf ("OSC1WAVETYPE");
    p.osc2WaveType = valueOf ("OSC2WAVETYPE");
    p.oscMix = valueOf ("OSCMIX");
    p.feet = valueOf ("FEET");
    p.feet2 = valueOf ("FEET2");
    p.modDest = valueOf ("MODDEST");
    p.glideMod = valueOf ("GLIDEMOD");
    p.pitchBend = valueOf ("PITCHBEND");
    p.lfoFreq = valueOf ("LFOFREQ");
    p.lfoMod = valueOf ("LFOMOD");
    p.pwmMod = valueOf ("PWMMOD");
    p.detuneRange = valueOf ("DETUNERANGE");
    p.detune2 = valueOf ("DETUNE2");
    p.detune = valueOf ("DETUNE");
    p.fm = valueOf ("FM");
    p.snap = valueOf ("SNAP");
    p.attack = valueOf ("ATTACK");
    p.attackSynced = valueOf ("ATTACKS");
    p.hostTempo = &hostTempo;
    p.decay = valueOf ("DECAY");
    p.sustain = valueOf ("SUSTAIN");
    p.release = valueOf ("RELEASE");
    p.drive = valueOf ("DRIVE");
    p.driveOnOff = valueOf ("DRIVEONOFF");
    p.volume = valueOf ("VOLUME");
    p.slope = valueOf ("SLOPE");
    p.vcfz = valueOf ("VCFZ");
    p.timingz = valueOf ("TIMINGZ");
    p.bassBoost = valueOf ("BASSBOOST");
    p.highBoost = valueOf ("HIGHBOOST");
    p.fxAmount = valueOf ("FXAMNT");
    p.convAmount = valueOf ("CONVAMNT");
    p.syncLfo = valueOf ("SYNCLFO");
    p.xfadeMod = valueOf ("XFADEMOD");
    p.lfoFadeAmount = &lfoFadeAmount;
    p.chaosAmount = &chaosAmount;
    return p;
}

const juce::String TestSynthAudioProcessor::getName() const
{
    return productName;
}

const juce::String TestSynthAudioProcessor::getProgramName (int)
{
    // VST3 validators reject a program list holding an unnamed program.
    return "Default";
}

bool TestSynthAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannels();
    const auto in = layouts.getMainInputChannels();

    if (wrapperType == wrapperType_Standalone)
        return out == 2 && (in == 1 || in == 2);

    return out == 2 && in == 2;
}

//==============================================================================
void TestSynthAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    voiceModePending = true;
    preparedBlockSize = juce::jmax (1, samplesPerBlock);

    engine.prepare (sampleRate, preparedBlockSize);
    scopeFeed.prepare (sampleRate, preparedBlockSize);
    chunkMidi.ensureSize (4096);

    for (auto* id : parameterIds)
        if (auto* parameter = parameters.getParameter (id))
            parameterChanged (id, parameter->getValue());

    // The voice mode restored with the state; the first block applies the parameter's again.
    engine.applyVoiceMode (voiceMode);

    outputDipFade.reset (sampleRate, outputDipSeconds);
    outputDipFade.setCurrentAndTargetValue (outputDipTarget.load());
    outputDipLevel = outputDipFade.getCurrentValue();

    engine.firstBlock = true;
    lastDelayTime = lastDelayTimeFree = lastDelaySync = 0.1f;
    arpeggiator.prepare (sampleRate);

    prepared = true;
    loadPendingDefaultPreset();
}

void TestSynthAudioProcessor::finishFirstStart()
{
    loadPendingDefaultPreset();
}

void TestSynthAudioProcessor::loadPendingDefaultPreset (bool beforeAnyHost)
{
    if (needsDefaultPreset.exchange (false))
    {
        if (beforeAnyHost)
            loadDefaultPresetBeforeAnyHost (*this, defaultPresetFile);
        else
            loadDefaultPresetFile (*this, defaultPresetFile);
        setCurrentPresetPath (defaultPresetFile.getFullPathName());
        ++ownPresetChanges;
    }
}

void TestSynthAudioProcessor::releaseResources()
{
    engine.getFxChain().getReverb().reset();
}

void TestSynthAudioProcessor::reset()
{
    // A short bypass around the note clearing: a block running meanwhile fades one step and
    // stops its notes; the next block fades back in.
    engine.bypassActive = true;
    engine.releaseFirstVoiceEnvelope();
    engine.getSynth().allNotesOff (1, true);
    engine.bypassActive = false;
}

//==============================================================================
void TestSynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer,
                                            juce::MidiBuffer& midi)
{
    if (! prepared)
        return;

    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();

    if (numSamples <= preparedBlockSize)
    {
        processChunk (buffer, midi);
        return;
    }

    // A host may send more than it announced: run it in chunks the prepared buffers can hold.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int length = juce::jmin (preparedBlockSize, numSamples - start);
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                        start, length);
        chunkMidi.clear();
        chunkMidi.addEvents (midi, start, length, -start);
        processChunk (chunk, chunkMidi);
    }
}

void TestSynthAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer,
                                            juce::MidiBuffer& midi)
{
    // The start-up dip covers the default preset's arrival before anything sounds; once the
    // audio runs, the sound has arrived already and a dip would only cut what plays (a render
    // or a chord that starts at once).
    if (startupDipPending.exchange (false, std::memory_order_relaxed))
        outputDipRequested = false;

    if (voiceModeRequested.exchange (false) || voiceModePending)
        applyVoiceMode();

    updateMasterChain();

    updateHostPosition();

    // The pump ducks once per beat.
    engine.getDucker().getPumpLfo().setFrequency ((float) (1.0 / (60.0 / hostTempo.load())));

    updateTempoDerivedValues();

    if (const int velocity = velocitySensitive; velocity != lastVelocitySensitive)
    {
        arpeggiator.velocitySwitch = velocity != 0;
        if (velocity == 0)
            arpeggiator.velocity = 127;

        if (velocity == 0 || velocity == 1)
            engine.setVelocitySensitive (velocity == 1);

        lastVelocitySensitive = velocity;
    }

    arpeggiator.process (buffer.getNumSamples(), midi, blockPosition);
    engine.process (buffer, midi, buffer);
    arpeggiator.returnHostBuffer (midi);

    const float dipTarget = outputDipTarget.load (std::memory_order_relaxed);
    if (dipTarget != outputDipFade.getTargetValue())
        outputDipFade.setTargetValue (dipTarget);

    outputDipFade.applyGain (buffer, buffer.getNumSamples());
    outputDipLevel.store (outputDipFade.getCurrentValue(), std::memory_order_relaxed);
    advanceOfflineDipClock (buffer.getNumSamples());

    updateScopeFrequency();
    scopeFeed.process (buffer);

    voiceModePending = false;

    buffer.applyGain (0.5f);
}

void TestSynthAudioProcessor::updateMasterChain()
{
    auto& chain = engine.getFxChain();
    chain.getReverb().setParameters (reverbTimeValue->load(), 80.0f, 12000.0f,
                                     reverbAmountValue->load());
    // Every prepare replaces the chorus, so it is fetched anew for each block.
    chain.getChorus().setAmount (chorusAmount.load (std::memory_order_relaxed));

    // Battery: the drain follows the bypass fade, so a bypassed engine drifts back to rest.
    const float drain =
        juce::jlimit (0.0f, 1.0f, 1.0f - batteryValue->load()) * engine.nextOutputGain();
    engine.batteryDrain = drain;
    chain.setBatteryDrain (drain);
    chain.setBatteryLevel (batteryParameter->getValue());
}

void TestSynthAudioProcessor::updateScopeFrequency() noexcept
{
    // The display follows the last sounding voice; with none sounding it keeps its frequency.
    const int count = juce::jlimit (0, SynthEngine::numVoices, engine.activeVoiceCount.load());
    for (int i = 0; i < count; ++i)
        if (auto& voice = engine.getVoice (i); voice.isVoiceActive())
            scopeFeed.setScopeFrequency (voice.getHalfOsc1Hz());
}

void TestSynthAudioProcessor::updateHostPosition()
{
    blockPosition = {};

    if (wrapperType == wrapperType_Standalone)
        return;

    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return;

    blockPosition = playHead->getPosition();
    const auto& position = blockPosition;
    if (! position.hasValue())
        return;

    // Without a tempo from the host the last one stays in use.
    if (const auto bpm = position->getBpm())
        hostTempo = juce::jlimit (20.0, 300.0, *bpm);

    const bool playing = position->getIsPlaying();
    if (playing != lastIsPlaying)
    {
        engine.getDucker().getPumpLfo().resetPhase();

        if (syncLfoValue->load() != 0.0f)
            engine.getLfo1().resetPhase();

        if (! playing && ! position->getIsRecording())
        {
            engine.getSynth().allNotesOff (1, true);
            arpeggiator.clearNotes();
        }

        lastIsPlaying = playing;
    }
}

void TestSynthAudioProcessor::updateTempoDerivedValues()
{
    const double tempo = hostTempo;

    if (ratesValue->load() != lastRates)
    {
        computeLfoSyncRate (tempo);
        lastRates = ratesValue->load();
    }

    if (delayTimeValue->load() != lastDelayTime || delayTimeFreeValue->load() != lastDelayTimeFree
        || delaySyncValue->load() != lastDelaySync)
    {
        computeEchoTime (tempo);
        lastDelayTime = delayTimeValue->load();
        lastDelayTimeFree = delayTimeFreeValue->load();
        lastDelaySync = delaySyncValue->load();
    }

    if (lastTempo != tempo)
    {
        computeEchoTime (tempo);
        computeLfoSyncRate (tempo);
        lastTempo = tempo;
    }
}

double TestSynthAudioProcessor::echoBeatsFor (float delayTimeIndex) noexcept
{
    switch ((int) delayTimeIndex)
    {
        case 1: return 0.25;
        case 2: return 0.41666666;
        case 3: return 0.5;
        case 4: return 0.75;
        case 5: return 0.8333333;
        case 6: return 1.0;
        case 7: return 1.5;
        case 8: return 2.0;
        default: return 1.0;
    }
}

double TestSynthAudioProcessor::lfoBeatsFor (float ratesIndex) noexcept
{
    switch ((int) ratesIndex)
    {
        case 1: return 8.0;
        case 2: return 4.0;
        case 3: return 2.0;
        case 4: return 1.0;
        case 5: return 0.5;
        case 6: return 0.25;
        default: return 1.0;
    }
}

void TestSynthAudioProcessor::computeEchoTime (double tempo)
{
    const bool synced = delaySyncValue->load() != 0.0f;
    const double seconds = synced ? (60.0 / tempo) * echoBeatsFor (delayTimeValue->load())
                                  : (double) delayTimeFreeValue->load();
    echoTimeTarget.store ((float) seconds, std::memory_order_relaxed);
    engine.getFxChain().getEcho().setTimeTarget ((float) seconds);
}

void TestSynthAudioProcessor::computeLfoSyncRate (double tempo)
{
    const auto period = (float) ((60.0 / tempo) * lfoBeatsFor (ratesValue->load()));
    lfoSyncPeriod.store (period, std::memory_order_relaxed);
    lfoSyncRate.store (1.0f / period, std::memory_order_relaxed);
    engine.lfoSyncRate = 1.0f / period;
}

//==============================================================================
void TestSynthAudioProcessor::timerCallback()
{
    engine.bypassActive = bypassRequested.load();
    engine.saveMidiConfig();
    announceDefaultPreset (*this);

    // A render faster than real time paces the dip by its own audio (see processChunk): by the
    // wall clock it would stretch over seconds of the render.
    if (! isNonRealtime())
        stepOutputDip();
}

void TestSynthAudioProcessor::stepOutputDip() noexcept
{
    const bool dipRequested = outputDipRequested;
    const float target = outputDipTarget;

    if (dipRequested && target != 0.0f)
    {
        outputDipTarget = 0.0f;
        startupDipPending = false; // begun: it runs to its end
    }
    else if (! dipRequested && target != 1.0f)
        outputDipTarget = 1.0f;

    // Before the first prepare there is no ramp: the level follows its target at once.
    if (! prepared)
        outputDipLevel = outputDipTarget.load();

    if (outputDipTarget == 0.0f && outputDipLevel == 0.0f)
        outputDipRequested = false;
}

void TestSynthAudioProcessor::advanceOfflineDipClock (int numSamples) noexcept
{
    if (! isNonRealtime())
    {
        offlineDipSamples = 0;
        return;
    }

    // One timer step per 100 ms of audio.
    const int tick = juce::jmax (1, (int) (getSampleRate() * 0.1));
    offlineDipSamples += numSamples;
    while (offlineDipSamples >= tick)
    {
        offlineDipSamples -= tick;
        stepOutputDip();
    }
}

TestSynthAudioProcessor::ScopedAnnouncement::ScopedAnnouncement (TestSynthAudioProcessor& p)
    : processor (p)
{
    processor.announcingThread = juce::Thread::getCurrentThreadId();
}

TestSynthAudioProcessor::ScopedAnnouncement::~ScopedAnnouncement()
{
    processor.announcingThread = nullptr;
}

void TestSynthAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    if (getBlockSize() >= listenerBlockSizeLimit)
        return;

    if (announcingThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId())
        return;

    engine.getMidiMap().setLearnTarget (parameterID);

    // The voices are switched by the next block, never under a block running on another thread.
    if (parameterID == "MONOPOLYSLIDER")
    {
        arpeggiator.clearNotes();
        voiceModeRequested = true;
    }
    else if (parameterID == "DELAYSYNC")
        engine.getFxChain().getEcho().muteForResync();
}

void TestSynthAudioProcessor::applyVoiceMode()
{
    arpeggiator.clearNotes();
    voiceMode = (int) monoPolyValue->load();
    engine.applyVoiceMode (voiceMode);
}

//==============================================================================
juce::AudioProcessorEditor* TestSynthAudioProcessor::createEditor()
{
    return new TestSynthAudioProcessorEditor (*this, &guiScale, &colourTheme, &chorusAmount,
                                              &lfoFadeAmount);
}

} // namespace zr5
