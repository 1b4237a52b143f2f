#include "engine/synth/SynthEngine.h"

#include "engine/AppDataFolder.h"
#include "engine/synth/SynthSound.h"

#include <algorithm>

namespace zr5
{

namespace
{
float load (EngineParameters::Value value) noexcept
{
    return value->load (std::memory_order_relaxed);
}

bool isChannelModeMessage (const juce::uint8* data, int numBytes) noexcept
{
    return numBytes >= 2 && (data[0] & 0xf0) == 0xb0 && (data[1] & 0x7f) >= 120;
}

/** Whether the block's MIDI holds a note-on (of any velocity), which may start a voice. */
bool holdsNoteOn (const juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
        if (metadata.numBytes >= 1 && (metadata.data[0] & 0xf0) == 0x90)
            return true;

    return false;
}
} // namespace

SynthEngine::SynthEngine (juce::AudioProcessor& owner, juce::AudioProcessorValueTreeState& tree,
                          const std::atomic<int>* sidechainModeToUse,
                          const EngineParameters& inputs)
    : processor (owner)
    , parameters (tree)
    , sidechainMode (sidechainModeToUse)
    , params (inputs)
    , ducker (sidechainMode, &duckerKey, params.vcfz, params.timingz)
    , fxChain (params.drive, params.driveOnOff, params.volume, params.bassBoost, params.highBoost,
               params.fxAmount, params.convAmount, params.chaosAmount)
    , midiMap (MidiControllerMap::parametersFrom (tree),
               settingsFolderFor ("ZR-5").getChildFile ("midiConfig.kivo"))
{
    const VoiceDsp::Inputs voiceInputs { params.glideMod, &osc1OctaveFactor, params.snap,
                                         params.attack,   &syncedAttackTime, params.decay,
                                         params.release,  params.slope };

    for (int i = 0; i < numVoices; ++i)
    {
        synth.addVoice (new SynthVoice (modulation.getBuffers(), params.osc1WaveType,
                                        params.osc2WaveType, voiceInputs));
        voices[(size_t) i] = static_cast<SynthVoice*> (synth.getVoice (i));
    }

    synth.addSound (new SynthSound());
}

// midiMap, the last member, goes first and writes the controller map back to "midiConfig.kivo"
// (MidiControllerMap::~MidiControllerMap); then the synthesiser, the chain and the streams go.
SynthEngine::~SynthEngine() = default;

void SynthEngine::prepare (double sampleRate, int maximumBlockSize)
{
    modulation.prepare (sampleRate, maximumBlockSize);
    fxChain.prepare (sampleRate, maximumBlockSize);
    outputGain.reset (sampleRate, 0.05);
    synth.setCurrentPlaybackSampleRate (sampleRate);

    for (auto* voice : voices)
        voice->prepare ((float) sampleRate, maximumBlockSize);

    setVoiceMode();
    sidechainKey.setSize (1, juce::jmax (maximumBlockSize, sidechainKey.getNumSamples()), false,
                          true, true);
    chainBlockSize = juce::jmax (1, maximumBlockSize);
    ducker.prepare ({ sampleRate, (juce::uint32) chainBlockSize, 2 });
    firstBlock = true;
}

//==============================================================================
void SynthEngine::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                           const juce::AudioBuffer<float>& keySource) noexcept
{
    const int numSamples = buffer.getNumSamples();

    resetFade();

    handleMidi (midi);

    osc1OctaveFactor = octaveFactorFor (load (params.feet), osc1OctaveFactor);
    osc2OctaveFactor = octaveFactorFor (load (params.feet2), osc2OctaveFactor);
    syncedAttackTime = (float) ((60.0 / params.hostTempo->load (std::memory_order_relaxed))
                                * attackBeatsFor (load (params.attackSynced)));

    ModulationStreams::BlockState state;
    state.osc1OctaveFactor = osc1OctaveFactor;
    state.osc2OctaveFactor = osc2OctaveFactor;
    state.batteryDrain = batteryDrain.load (std::memory_order_relaxed);
    state.batteryLevel = fxChain.getBatteryLevel();
    state.modWheel = modWheel;
    state.lfoSyncRate = lfoSyncRate.load (std::memory_order_relaxed);
    state.firstBlock = firstBlock.load (std::memory_order_relaxed);
    // Voices start only at the block's note-ons; a voice sounding now reads the whole block.
    state.voicesRead = holdsNoteOn (midi)
        || std::any_of (voices.begin(), voices.end(),
                        [] (const SynthVoice* v) { return v->isVoiceActive(); });

    renderModulation (state, keySource, numSamples);

    if (! buffer.hasBeenCleared())
        buffer.clear (0, numSamples);

    if (buffer.getNumChannels() > 0)
    {
        synth.renderNextBlock (buffer, midi, 0, numSamples);

        runDuckerAndChain (buffer, numSamples);

        // Without drain the drift's gain is exactly 1 (and the stereo drift is not filled).
        if (buffer.getNumChannels() > 1 && state.batteryDrain != 0.0f)
        {
            applyStereoDrift (buffer.getWritePointer (0), buffer.getWritePointer (1),
                              getModulation().getReadPointer (ModulationBuffers::stereoDrift),
                              numSamples, state.batteryDrain);
        }
    }

    modulation.applyResonanceGain (buffer, numSamples);
    outputGain.applyGain (buffer, numSamples);
    firstBlock = false;
}

void SynthEngine::runDuckerAndChain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // The chain's units hold storage for the prepared block size only: a longer block runs in
    // pieces, each with its own stretch of the key. When every piece comes out marked silent,
    // so is the block, and the gains after the chain pass it untouched.
    bool silent = buffer.getNumChannels() > 1;

    for (int start = 0; start < numSamples; start += chainBlockSize)
    {
        const int length = juce::jmin (chainBlockSize, numSamples - start);
        juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                       start, length);
        duckerKey.setDataToReferTo (sidechainKey.getArrayOfWritePointers(), 1, start, length);

        ducker.computeGain (part);
        ducker.applyPre (part);

        // The chain makes the mono voice signal stereo.
        if (part.getNumChannels() > 1)
        {
            fxChain.process (part);
            ducker.applyPost (part);
        }

        silent = silent && part.hasBeenCleared();
    }

    if (silent)
        buffer.clear();
}

void SynthEngine::handleMidi (const juce::MidiBuffer& midi) noexcept
{
    const bool fadeOnNotesOnly = load (params.lfoFadeAmount) > 0.01f;

    for (const auto metadata : midi)
    {
        if (metadata.numBytes < 1)
            continue;

        const auto* data = metadata.data;
        const int status = data[0] & 0xf0;

        // Pitch wheel and controllers; a controller may move a parameter (notifying the host).
        // Controllers 120..127 are channel mode messages, not controls: the arpeggiator ends every
        // block without held notes with all-notes-off (123), which learn would otherwise take as
        // the controller to assign and a custom map would follow.
        if (! isChannelModeMessage (data, metadata.numBytes))
            midiMap.handleEvent (data, metadata.numBytes);

        if (status == 0xe0 && metadata.numBytes >= 3)
            modulation.setPitchWheelFactor (midiMap.getPitchWheelFactor());

        if (! fadeOnNotesOnly || status == 0x90 || status == 0x80)
            modulation.restartLfoFade();
    }

    modWheel = midiMap.getModWheel();
}

void SynthEngine::renderModulation (const ModulationStreams::BlockState& state,
                                    const juce::AudioBuffer<float>& keySource,
                                    int numSamples) noexcept
{
    modulation.beginBlock (state);
    modulation.render (numSamples, state);
    copySidechainKey (keySource, numSamples);
}

void SynthEngine::copySidechainKey (const juce::AudioBuffer<float>& keySource,
                                    int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // A block longer than the prepared size grows the key (the voices grow likewise).
    if (numSamples > sidechainKey.getNumSamples())
        sidechainKey.setSize (1, numSamples, false, true, true);

    if (keySource.hasBeenCleared() || keySource.getNumChannels() == 0)
    {
        if (! sidechainKey.hasBeenCleared())
            sidechainKey.clear();

        return;
    }

    sidechainKey.copyFrom (0, 0, keySource, 0, 0, numSamples);
    sidechainKey.applyGain (0, 0, numSamples, 6.31f);
}

void SynthEngine::applyStereoDrift (float* left, float* right, const float* drift,
                                    int numSamples) const noexcept
{
    applyStereoDrift (left, right, drift, numSamples,
                      batteryDrain.load (std::memory_order_relaxed));
}

void SynthEngine::applyStereoDrift (float* left, float* right, const float* drift, int numSamples,
                                    float drain) noexcept
{
    const double c = (double) drain * 0.15;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = (float) ((double) drift[i] * c + (1.0 - c));

        if (drift[i] < 0.0f)
            left[i] *= g;
        else
            right[i] *= g;
    }
}

//==============================================================================
void SynthEngine::stopEveryNote (float velocity, bool allowTailOff) noexcept
{
    const juce::ScopedLock sl (synth.getLock());

    for (auto* voice : voices)
        for (int note = 0; note < Synthesiser::numMidiNotes; ++note)
            voice->stopNote (velocity, allowTailOff, note);
}

void SynthEngine::resetFade() noexcept
{
    if (! bypassActive.load (std::memory_order_relaxed))
    {
        // Back from a bypass, or from the short one a reset raises: fade in again. A suspension
        // asked for by a bypass that ended before the timer acted on it is void.
        outputGain.setTargetValue (1.0f);
        suspendPending.store (false, std::memory_order_relaxed);
        return;
    }

    outputGain.setTargetValue (0.0f);
    outputGain.getNextValue();

    if (outputGain.getCurrentValue() == 0.0f && outputGain.getTargetValue() == 0.0f
        && ! suspendedByBypass.load (std::memory_order_relaxed))
    {
        // Suspending takes the processor's callback lock: the timer does it on the message
        // thread, while the output stays at silence. The tails are cleared once, not in every
        // block until then.
        if (! suspendPending.exchange (true, std::memory_order_relaxed))
            fxChain.clearTails();
    }

    stopEveryNote (127.0f, true);
    synth.allNotesOff (1, true);
}

void SynthEngine::resumeAfterBypass()
{
    const bool bypassed = bypassActive.load (std::memory_order_relaxed);

    if (bypassed && suspendPending.exchange (false) && ! suspendedByBypass)
    {
        suspendedByBypass = true;
        processor.suspendProcessing (true);
    }
    else if (! bypassed)
    {
        // A request left by a bypass that ended before this tick must not suspend the next one
        // at full level.
        suspendPending = false;

        if (suspendedByBypass)
        {
            suspendedByBypass = false;
            processor.suspendProcessing (false);
        }
    }
}

void SynthEngine::saveMidiConfig()
{
    midiMap.saveIfPending();
    resumeAfterBypass();
}

void SynthEngine::setVoiceMode() noexcept
{
    const int mode = voiceMode.load (std::memory_order_relaxed);

    if (mode == 1)
    {
        activeVoiceCount = numVoices;
    }
    else if (mode == 0)
    {
        activeVoiceCount = 1;
        stopEveryNote (0.0f, true);
    }
}

void SynthEngine::applyVoiceMode (int newVoiceMode)
{
    activeVoiceCount = newVoiceMode == 0 ? 1 : numVoices;
    voiceMode = newVoiceMode;
    synth.allNotesOff (1, true);

    if (newVoiceMode != 0 && newVoiceMode != 1)
        return;

    const bool poly = newVoiceMode == 1;
    synth.isMonophonic = ! poly;

    for (auto* voice : voices)
    {
        voice->isPoly = poly;
        voice->getDsp().glideFromLastNote = ! poly;
    }
}

void SynthEngine::releaseFirstVoiceEnvelope()
{
    const juce::ScopedLock sl (synth.getLock());
    voices[0]->releaseEnvelope();
}

void SynthEngine::setVelocitySensitive (bool shouldUseVelocity) noexcept
{
    for (auto* voice : voices)
        voice->getDsp().useVelocity = shouldUseVelocity;
}

void SynthEngine::setRandomSeed (juce::int64 seed) noexcept
{
    modulation.setRandomSeed (seed);
    fxChain.setRandomSeed (seed + 64);

    for (int i = 0; i < numVoices; ++i)
        voices[(size_t) i]->getDsp().setRandomSeed (seed + 16 + 4 * i);
}

//==============================================================================
float SynthEngine::octaveFactorFor (float feetChoice, float previous) noexcept
{
    switch ((int) feetChoice)
    {
        case 0: return 0.5f;
        case 1: return 1.0f;
        case 2: return 2.0f;
        case 3: return 4.0f;
        default: return previous;
    }
}

double SynthEngine::attackBeatsFor (float attackChoice) noexcept
{
    switch ((int) attackChoice)
    {
        case 1: return 0.05;
        case 2: return 0.25;
        case 3: return 0.41666666;
        case 4: return 0.5;
        case 5: return 0.75;
        case 6: return 0.8333333;
        case 7: return 1.0;
        case 8: return 1.5;
        case 9: return 2.0;
        case 10: return 4.0;
        default: return 1.0;
    }
}

} // namespace zr5
