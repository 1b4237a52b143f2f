#include "marlit/ZR5MarlitAudioProcessor.h"

#include "engine/dsp/RowScan.h"
#include "engine/dsp/StateBlock.h"
#include "engine/dsp/WideLanes.h"

#include "marlit/EchoTime.h"
#include "marlit/ParameterIDs.h"
#include "marlit/editor/ZR5MarlitAudioProcessorEditor.h"

namespace marlit
{

namespace
{
constexpr const char* stateType = "ZR5Marlit";
constexpr const char* sizeAttribute = "SIZE";

// The editor's scale runs from 850 to 1700 pixels of width; 0.7 is a fresh instance's.
constexpr float minGuiScale = 0.5f, maxGuiScale = 1.0f, defaultGuiScale = 0.7f;

/** A scale read from a state, which is outside input: inside the editor's range, the default when
    it is no number. 0 (a state without a scale) stays 0: the editor opens at its smallest. */
float restoredGuiScale (double value) noexcept
{
    if (! std::isfinite (value))
        return defaultGuiScale;

    return value == 0.0 ? 0.0f
                        : (float) juce::jlimit ((double) minGuiScale, (double) maxGuiScale, value);
}

// Fixed gain between the tone stage and the speaker.
constexpr float preSpeakerGain = 1.7f;

// The input stages' output below this is flushed to zero: the tone's shelves, fed zeros, never
// settle (with results below the smallest normal float flushed to zero, their states keep
// circling at about 1e-37), and that floor would keep every stage after them from resting.
constexpr float inputStagesFloor = 1.0e-30f;

// After this long of zeros in and zeros out, the input stages rest on zeros.
constexpr double inputStagesRestSeconds = 0.1;

/** Whether the check holds for every channel's row of the block. */
template <typename RowCheck>
bool everyChannel (const juce::dsp::AudioBlock<float>& block, RowCheck&& check) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        if (! check (block.getChannelPointer (ch), (int) block.getNumSamples()))
            return false;
    return true;
}

// The reverb's input band and the triangle increments of the chorus lines (per sample, times
// the sample rate: 0.936 Hz for lines 1 and 2, 0.61 Hz for lines 3 and 4).
constexpr float reverbHighPassHz = 80.0f, reverbLowPassHz = 12000.0f;
constexpr float chorusFirstPairStep = 3.744f, chorusSecondPairStep = 2.44f;
} // namespace

ZR5MarlitAudioProcessor::ZR5MarlitAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, stateType, createParameterLayout())
    , cutoff (valueOf (ParameterIDs::cutoff))
    , resonance (valueOf (ParameterIDs::resonance))
    , dark (valueOf (ParameterIDs::dark))
    , bright (valueOf (ParameterIDs::bright))
    , driveAmount (valueOf (ParameterIDs::driveAmount))
    , driveMode (valueOf (ParameterIDs::driveMode))
    , delayAmount (valueOf (ParameterIDs::delayAmount))
    , delayLength (valueOf (ParameterIDs::delayLength))
    , delayLengthSteps (valueOf (ParameterIDs::delayLengthSteps))
    , delaySync (valueOf (ParameterIDs::delaySync))
    , reverbAmount (valueOf (ParameterIDs::reverbAmount))
    , reverbLength (valueOf (ParameterIDs::reverbLength))
    , chorusDepth (valueOf (ParameterIDs::chorus))
    , mix (valueOf (ParameterIDs::mix))
    , volume (valueOf (ParameterIDs::volume))
    , speakerOn (valueOf (ParameterIDs::speaker))
    , outputVolume (volume)
    , chorus (std::make_unique<FxChorusUnit> (44100.0f))
    , echo (std::make_unique<zr5::DelayLineUnit>())
    , drive (driveAmount, driveMode)
    , tone (dark, bright)
    , filter (cutoff, resonance)
    , speaker (speakerOn)
{
    outputVolume.setPreviousLevel (0.0f);

    // Only DELAYSYNC acts on a change; the other parameters are read by the blocks.
    parameters.addParameterListener (ParameterIDs::delaySync, this);
}

ZR5MarlitAudioProcessor::~ZR5MarlitAudioProcessor()
{
    parameters.removeParameterListener (ParameterIDs::delaySync, this);
}

std::atomic<float>* ZR5MarlitAudioProcessor::valueOf (const char* id) const
{
    auto* value = parameters.getRawParameterValue (id);
    jassert (value != nullptr);
    return value;
}

juce::AudioProcessorValueTreeState::ParameterLayout ZR5MarlitAudioProcessor::createParameterLayout()
{
    namespace ids = ParameterIDs;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    auto addFloat = [&layout] (const char* id, const char* name, float start, float end,
                               float interval, float skew, float defaultValue)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { id, 1 }, name,
            juce::NormalisableRange<float> (start, end, interval, skew), defaultValue));
    };

    auto addChoice = [&layout] (const char* id, const char* name, const juce::StringArray& choices,
                                int defaultIndex)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name,
                                                                  choices, defaultIndex));
    };

    const juce::StringArray offOn { "off", "on" };

    addFloat (ids::cutoff, "cut", 60.0f, 18000.0f, 0.0f, 0.26f, 18000.0f);
    addFloat (ids::resonance, "res", 0.1f, 1.0f, 0.0f, 1.0f, 0.1f);
    addFloat (ids::dark, "dark", 0.1f, 10.0f, 0.0f, 0.29f, 1.0f);
    addFloat (ids::bright, "bright", 0.1f, 10.0f, 0.0f, 0.29f, 1.0f);
    addFloat (ids::driveAmount, "drive amt", 1.0f, 30.0f, 0.0f, 1.125f, 1.0f);
    addChoice (ids::driveMode, "drive mode", { "od", "circuit" }, 1);
    addFloat (ids::delayAmount, "delay amt", 0.0f, 0.4f, 0.0f, 1.0f, 0.0f);
    addFloat (ids::delayLengthSteps, "delay lenght sync'd", 1.0f, 8.0f, 1.0f, 1.0f, 1.0f);
    addFloat (ids::delayLength, "delay length", 0.05f, 1.0f, 0.0f, 1.0f, 0.05f);
    addChoice (ids::delaySync, "delay sync", offOn, 0);
    addFloat (ids::reverbAmount, "reverb amt", 0.0f, 0.8f, 0.0f, 1.0f, 0.0f);
    addFloat (ids::reverbLength, "reverb length", 0.25f, 1.0f, 0.0f, 0.66f, 0.25f);
    addFloat (ids::chorus, "chorus", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    addChoice (ids::speaker, "speaker", offOn, 0);
    addFloat (ids::mix, "mix", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f);
    addFloat (ids::volume, "vol", -192.0f, 12.0f, 0.0f, 7.5f, -2.2f);

    return layout;
}

bool ZR5MarlitAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The units are prepared for two channels; the mixers and the speaker convolution would run
    // out of bounds with more.
    const auto in = layouts.getMainInputChannels();
    const auto out = layouts.getMainOutputChannels();
    return (in == 1 && (out == 1 || out == 2)) || (in == 2 && out == 2);
}

//==============================================================================
void ZR5MarlitAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate;
    maxBlockSize = juce::jmax (1, samplesPerBlock);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maxBlockSize, 2 };

    prepareChorus (sampleRate);
    prepareReverb (sampleRate, maxBlockSize);
    prepareEcho (sampleRate, maxBlockSize);
    drive.prepare (sampleRate);
    tone.prepare (sampleRate);
    filter.prepare (sampleRate);
    prepareSpeaker (spec);

    // The mixer starts at the current MIX rather than gliding there from fully wet.
    dryWetMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, mix->load()));
    dryWetMixer.prepare (spec);
    dryWetMixer.setWetLatency ((float) speakerLatencyInSamples());
    bandLimiter.prepare (spec);
    inputStagesRestLength = juce::roundToInt (inputStagesRestSeconds * sampleRate);
    inputStagesSilentSamples = 0;
    inputStagesResting = false;

    // The output stage starts at VOL: a ramp from 0 dB across the first block would make the
    // start depend on the host's block size.
    outputVolume.setPreviousLevel (volume->load());

    // The echo forgot its time in prepare: make the next block compute it again.
    lastBpm = 119.0f;
    lastDelayLengthSteps = lastDelayLength = lastDelaySync = 0.1f;
}

void ZR5MarlitAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numInputs = getTotalNumInputChannels();

    for (int ch = numInputs; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    // A mono input feeds both output channels.
    if (numInputs == 1 && buffer.getNumChannels() == 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    // The chain runs on the two channels it was prepared for, in pieces no longer than the
    // prepared block size, so the mixers never run short of room.
    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    if (maxBlockSize <= 0 || numChannels == 0)
        return;

    for (int start = 0; start < numSamples; start += maxBlockSize)
    {
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), numChannels, start,
                                        juce::jmin (maxBlockSize, numSamples - start));
        processChunk (chunk);
    }
}

void ZR5MarlitAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::dsp::AudioBlock<float> block (buffer);

    if (echoResyncRequested.exchange (false, std::memory_order_relaxed))
        resyncEcho();

    applyBlockSettings();
    updateDelayTime();

    dryWetMixer.setWetMixProportion (
        juce::jlimit (0.0f, 1.0f, mix->load (std::memory_order_relaxed)));

    // Resting fully wet, the mixer would scale the block by 1 and add the dry samples times 0: the
    // block is left as it is. The dry path has no latency, so a block that mixes again pushes the
    // dry samples it reads back.
    const bool fullyWet = mixRestsFullyWet();
    if (! fullyWet)
        dryWetMixer.pushDrySamples (block);

    processInputStages (block);

    processSpeaker (block);
    processEchoAndReverb (buffer);
    processChorus (buffer);

    if (! fullyWet)
        dryWetMixer.mixWetSamples (block);
    applyOutputVolume (buffer);
}

bool ZR5MarlitAudioProcessor::mixRestsFullyWet() noexcept
{
    auto& wet = dryWetMixer.getWetVolume();
    auto& dry = dryWetMixer.getDryVolume();
    return ! wet.isSmoothing() && ! dry.isSmoothing() && wet.getTargetValue() == 1.0f
        && dry.getTargetValue() == 0.0f;
}

void ZR5MarlitAudioProcessor::processInputStages (juce::dsp::AudioBlock<float> block) noexcept
{
    const bool driveAtRest = drive.beginBlock();
    const bool filterAtRest = filter.beginBlock();
    const bool toneAtRest = tone.beginBlock();

    // Zeros in for a while and zeros out: with no ramp moving and no self-oscillation the stages
    // hold nothing that could come out, and a block of zeros stays zeros without them.
    const bool silentIn = everyChannel (
        block, [] (const float* row, int n) { return zr5::allEqualTo (row, 0.0f, n); });
    const bool mayRest = restsWhenSilent && driveAtRest && filterAtRest && toneAtRest
        && (double) resonance->load (std::memory_order_relaxed)
            < FxFilter::selfOscillationThreshold;
    inputStagesResting = mayRest && silentIn && inputStagesSilentSamples >= inputStagesRestLength;
    if (inputStagesResting)
        return;

    runInputStages (block, driveAtRest, filterAtRest, toneAtRest);

    // What is left of a tail below the floor leaves as zeros.
    const bool silentOut = everyChannel (
        block, [] (const float* row, int n) { return zr5::allBelow (row, inputStagesFloor, n); });
    if (silentOut)
        block.clear();

    inputStagesSilentSamples = silentIn && silentOut
        ? juce::jmin (inputStagesRestLength, inputStagesSilentSamples + (int) block.getNumSamples())
        : 0;
}

void ZR5MarlitAudioProcessor::runInputStages (juce::dsp::AudioBlock<float> block, bool driveAtRest,
                                              bool filterAtRest, bool toneAtRest) noexcept
{
    if (driveAtRest && filterAtRest)
    {
        processLimiterDriveAndFilter (block);
    }
    else
    {
        bandLimiter.process (block);
        drive.processBegun (block, driveAtRest);
        filter.processBegun (block, filterAtRest);
    }

    // The tone waits on the filter's tanh sample by sample: in the same pass it would hold back
    // the other stages' work, so it takes the block after them.
    tone.processBegun (block, toneAtRest);
    block.multiplyBy (preSpeakerGain);
}

template <bool wide>
void ZR5MarlitAudioProcessor::limiterDriveAndFilterPass (
    juce::dsp::AudioBlock<float> block) noexcept
{
    // No ramp of theirs moves: the band limiter, the drive and the filter run frame by frame in
    // one pass, so their feedback chains, each waiting on its own previous sample, overlap. Each
    // stage's state sees the samples it sees stage by stage.
    const auto n = block.getNumSamples();
    auto driveWork = drive.atRest();
    auto filterWork = filter.atRest (block.getNumChannels());
    auto* left = block.getChannelPointer (0);

    // Each frame's work is forced inline into the band limiter's loop: a call per frame would
    // keep every state in memory.
    if (block.getNumChannels() == 2)
    {
        auto* right = block.getChannelPointer (1);
        auto filterPairs = filterWork.pairs();
        const auto stereoFrame = [&](size_t i, float l, float r) __attribute__ ((always_inline))
        {
            driveWork.process (l, r);
            filterWork.process (filterPairs, l, r);
            left[i] = l;
            right[i] = r;
        };
        bandLimiter.processFrames<wide> (left, right, n, stereoFrame);
        filterWork.keep (filterPairs);
    }
    else
    {
        const auto monoFrame = [&](size_t i, float l, float) __attribute__ ((always_inline))
        {
            left[i] = filterWork.process (driveWork.process (0, l));
        };
        bandLimiter.processFrames<wide> (left, nullptr, n, monoFrame);
    }

    drive.end (driveWork);
    filter.end (filterWork);
    bandLimiter.clearIfNotFinite();
}

void ZR5MarlitAudioProcessor::processLimiterDriveAndFilter (
    juce::dsp::AudioBlock<float> block) noexcept
{
#if MARLIT_FLOAT_LANES
    if (zr5::avx2Lanes())
    {
        if (zr5::avx512Lanes())
            processLimiterDriveAndFilterAvx512 (block);
        else
            processLimiterDriveAndFilterAvx2 (block);
        return;
    }
#endif
    limiterDriveAndFilterPass<false> (block);
}

#if MARLIT_FLOAT_LANES
__attribute__ ((target ("avx2"))) void ZR5MarlitAudioProcessor::processLimiterDriveAndFilterAvx2 (
    juce::dsp::AudioBlock<float> block) noexcept
{
    limiterDriveAndFilterPass<true> (block);
}

// Fused multiply-adds, which AVX-512 brings, would round differently: the pass keeps to its
// multiplications and additions.
__attribute__ ((target ("avx512f,avx512vl"), optimize ("fp-contract=off"))) void
ZR5MarlitAudioProcessor::processLimiterDriveAndFilterAvx512 (
    juce::dsp::AudioBlock<float> block) noexcept
{
    limiterDriveAndFilterPass<true> (block);
}
#endif

void ZR5MarlitAudioProcessor::updateDelayTime() noexcept
{
    // The standalone application has no tempo of its own to follow: it stays at 120.
    if (wrapperType != wrapperType_Standalone)
        if (auto* playHead = getPlayHead())
            if (const auto position = playHead->getPosition())
                if (const auto hostBpm = position->getBpm();
                    hostBpm.hasValue() && std::isfinite (*hostBpm))
                    bpm.store (EchoTime::limitTempo (*hostBpm), std::memory_order_relaxed);

    const float steps = delayLengthSteps->load (std::memory_order_relaxed);
    const float length = delayLength->load (std::memory_order_relaxed);
    const float sync = delaySync->load (std::memory_order_relaxed);
    const float tempo = bpm.load (std::memory_order_relaxed);

    if (steps == lastDelayLengthSteps && length == lastDelayLength && sync == lastDelaySync
        && tempo == lastBpm)
        return;

    const auto seconds = (float) EchoTime::seconds (sync, steps, length, tempo);
    echoDelayTime.store (seconds, std::memory_order_relaxed);

    // The longest synced time (two beats at 20 bpm) is the whole line, where the read would meet
    // the slot just written: the echo stays two samples short of it.
    const auto longest = (float) ((double) (echo->getLength() - 2) / currentSampleRate);
    echo->setTimeTarget (juce::jlimit (0.0f, juce::jmax (0.0f, longest), seconds));

    lastDelayLengthSteps = steps;
    lastDelayLength = length;
    lastDelaySync = sync;
    lastBpm = tempo;
}

void ZR5MarlitAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    if (parameterID == ParameterIDs::delaySync)
        echoResyncRequested.store (true, std::memory_order_relaxed);
}

//==============================================================================
void ZR5MarlitAudioProcessor::prepareChorus (double sampleRate)
{
    const auto rate = (float) sampleRate;
    chorus = std::make_unique<FxChorusUnit> (rate);
    chorus->setLfoSteps (chorusFirstPairStep / rate, chorusSecondPairStep / rate);
    chorus->setRestsWhenQuiet (restsWhenSilent);
}

void ZR5MarlitAudioProcessor::setRestsWhenSilent (bool shouldRest) noexcept
{
    restsWhenSilent = shouldRest;
    speaker.setRestsWhenSilent (shouldRest);
    echo->setRestsWhenQuiet (shouldRest);
    chorus->setRestsWhenQuiet (shouldRest);
}

void ZR5MarlitAudioProcessor::prepareReverb (double sampleRate, int samplesPerBlock)
{
    reverb.prepare ((float) sampleRate, samplesPerBlock);
}

void ZR5MarlitAudioProcessor::prepareEcho (double sampleRate, int samplesPerBlock)
{
    echo->prepare ((float) sampleRate, samplesPerBlock);
    echo->setFeedback (0.99f);
    echo->setLevelTarget (0.0f);
    echo->setTimeTarget (0.0f);

    // The next block computes the time again (the last-seen values are reset in prepareToPlay).
    // The lines are empty now, which is where a pending re-sync would have ended.
    echoDelayTime.store (0.0f, std::memory_order_relaxed);
    echoResyncRequested.store (false, std::memory_order_relaxed);
}

void ZR5MarlitAudioProcessor::prepareSpeaker (const juce::dsp::ProcessSpec& spec)
{
    speaker.prepare (spec.sampleRate, (int) spec.maximumBlockSize);
}

int ZR5MarlitAudioProcessor::speakerLatencyInSamples() const noexcept
{
    return speaker.getLatencyInSamples();
}

void ZR5MarlitAudioProcessor::resyncEcho() noexcept
{
    echo->muteForResync();
}

void ZR5MarlitAudioProcessor::applyBlockSettings() noexcept
{
    chorus->setDepth (chorusDepth->load (std::memory_order_relaxed));
    echo->setLevelTarget (delayAmount->load (std::memory_order_relaxed));
    reverb.setParameters (reverbLength->load (std::memory_order_relaxed), reverbHighPassHz,
                          reverbLowPassHz, reverbAmount->load (std::memory_order_relaxed));
}

void ZR5MarlitAudioProcessor::processSpeaker (juce::dsp::AudioBlock<float> block) noexcept
{
    speaker.process (block);
}

void ZR5MarlitAudioProcessor::processEchoAndReverb (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto rate = (float) currentSampleRate;
    const int n = buffer.getNumSamples();

    // The stereo path would glide its time down from 6 s after prepare; start it on the target.
    if (echo->isFirstBlock())
        echo->startTimeAtTarget();

    if (buffer.getNumChannels() == 1)
    {
        echo->processMono (buffer, rate);
        reverb.process (buffer.getWritePointer (0), nullptr, n);
    }
    else if (buffer.getNumChannels() == 2)
    {
        echo->process (buffer, rate);
        reverb.process (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
    }
}

void ZR5MarlitAudioProcessor::processChorus (juce::AudioBuffer<float>& buffer) noexcept
{
    chorus->process (buffer);
}

void ZR5MarlitAudioProcessor::applyOutputVolume (juce::AudioBuffer<float>& buffer) noexcept
{
    outputVolume.process (buffer);
}

//==============================================================================
void ZR5MarlitAudioProcessor::toggleBypass()
{
    const bool nowBypassed = ! bypassed.load();
    auto* mixParameter = parameters.getParameter (ParameterIDs::mix);

    float newMix = mixBeforeBypass.load();
    if (nowBypassed)
    {
        mixBeforeBypass.store (mix->load());
        newMix = 0.0f;
    }

    bypassed.store (nowBypassed);

    mixParameter->beginChangeGesture();
    mixParameter->setValueNotifyingHost (mixParameter->convertTo0to1 (newMix));
    mixParameter->endChangeGesture();
}

void ZR5MarlitAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = parameters.copyState().createXml();
    if (xml == nullptr)
        return;

    xml->setAttribute (sizeAttribute, (double) guiScale.load());

    // While bypassed MIX is 0 only for the moment: the session keeps the user's mix.
    if (bypassed.load())
        if (auto* mixElement = xml->getChildByAttribute ("id", ParameterIDs::mix))
            mixElement->setAttribute ("value", (double) mixBeforeBypass.load());

    copyXmlToBinary (*xml, destData);
}

void ZR5MarlitAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = zr5::parseStateBlock (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    // Older states keep the scale, times ten, in a child element.
    if (auto* sizeElement = xml->getChildByAttribute ("id", sizeAttribute))
    {
        guiScale = restoredGuiScale (sizeElement->getDoubleAttribute ("value") * 0.1);
        xml->removeChildElement (sizeElement, true);
        xml->setAttribute (sizeAttribute, (double) guiScale.load());
    }
    else
    {
        guiScale = restoredGuiScale (xml->getDoubleAttribute (sizeAttribute));
    }

    // A value that is no number would reach the chain as NaN: such a parameter takes its default.
    for (auto* element : xml->getChildIterator())
        if (element->hasAttribute ("value") && std::isnan (element->getDoubleAttribute ("value")))
            element->removeAttribute ("value");

    // The restored MIX is the user's, so the restored session is not bypassed.
    bypassed = false;
    parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

juce::AudioProcessorEditor* ZR5MarlitAudioProcessor::createEditor()
{
    return new ZR5MarlitAudioProcessorEditor (*this, parameters, &guiScale);
}

} // namespace marlit
