#pragma once

#include "engine/synth/ModulationBuffers.h"
#include "engine/synth/PolyBLEPOscillator.h"
#include "engine/synth/VoiceEnvelope.h"
#include "engine/synth/VoiceFilter.h"

#include <atomic>

namespace zr5
{

/** The sound generator inside every voice: two oscillators with a crossfade, an FM pair, an
    envelope for amplitude and filter, a glide in semitone steps, a two-stage resonant low-pass
    with saturation in its second stage, a sine tone at the cutoff that takes over at high
    resonance, a DC blocker and a one-pole output smoother.

    What every voice shares per sample (pitch factors, cutoff, mix, resonance, sustain, FM, level
    compensation, pitch wheel) comes from the engine's ModulationBuffers; the voice adds what
    belongs to the note. The envelope is stepped twice per output sample, once for the amplitude
    and once for the filter, so its segments last half their set time.
*/
class VoiceDsp
{
public:
    /** The inputs a voice reads every sample; the pointers must outlive the voice. */
    struct Inputs
    {
        const std::atomic<float>* glide = nullptr;      // "GLIDEMOD" 0..1
        const float* osc1OctaveFactor = nullptr;        // 0.5, 1, 2 or 4
        const std::atomic<float>* attackSync = nullptr; // "SNAP" 0 off, 1 on
        const std::atomic<float>* attack = nullptr;     // "ATTACK" seconds
        const float* syncedAttackTime = nullptr;        // seconds, used while "SNAP" is on
        const std::atomic<float>* decay = nullptr;      // "DECAY" seconds
        const std::atomic<float>* release = nullptr;    // "RELEASE" seconds
        const std::atomic<float>* keyFollow = nullptr;  // "SLOPE" 0 off, 1 on
    };

    VoiceDsp (const ModulationBuffers& modulation, const Inputs& inputs);

    /** Sample rate in Hz. Resets the output stages, the envelope times and the velocity ramp;
        leaves a sounding note, the filter states and the envelope's level alone.
    */
    void prepare (float newSampleRate, int maximumBlockSize);

    /** Fills numSamples samples of out from sample 0, reading the modulation streams from
        modulationOffset on (the sub-block's position in the engine's block).
    */
    void render (float* out, int numSamples, int modulationOffset) noexcept;

    /** The render in two halves, for rendering several voices' filters side by side: the first
        runs envelope, glide, oscillators and mix into the voice's own scratch; the second runs
        the filters, tone and output stages of every given voice and writes outs[v][0..n).
    */
    void renderSource (int numSamples, int modulationOffset) noexcept
    {
        renderSource (numSamples, modulationOffset, nullptr, 0);
    }

    /** renderSource() with the voices whose own renderSource() ran earlier in the same block:
        voices that started together run the same envelope, and one that starts the block where
        an earlier one did takes that one's envelope rows (and its cutoffs, without key follow)
        instead of stepping its own. Given deferredSteps, an FM pair that only advances may leave
        its phases to deferredSteps->step(), which must run before the voice renders again. */
    void renderSource (int numSamples, int modulationOffset, const VoiceDsp* const* earlier,
                       int numEarlier,
                       PolyBLEPOscillator::DeferredSteps* deferredSteps = nullptr) noexcept;
    static void renderFilters (VoiceDsp* const* dsps, float* const* outs, int numVoices,
                               int numSamples, int modulationOffset) noexcept;

    /** Sets the note value (MIDI note - 12) to play; in mono mode also moves the glide start to
        the pitch that is sounding. Heads the velocity ramp for the note's velocity.
    */
    void setNoteFrequency (int noteValue) noexcept;

    /** Starts the next glide from the pitch that sounds now, or from the given note value's pitch
        before the voice has sounded. Used by the poly note-on.
    */
    void startGlideFrom (int noteValue) noexcept;

    /** Sets every oscillator's phase to 0, for the next note. */
    void resetPhases() noexcept;

    /** Seeds the dither and noise of the four oscillators from one number. */
    void setRandomSeed (juce::int64 seed) noexcept;

    void setWaveforms (int osc1Waveform, int osc2Waveform) noexcept
    {
        osc1.setWaveform (osc1Waveform);
        osc2.setWaveform (osc2Waveform);
    }

    /** Note frequency in Hz for a note value, on the 440 Hz scale. */
    static float frequencyOf (int noteValue) noexcept;

    VoiceEnvelope envelope;

    float velocity = 0.5f; // velocity of the sounding note, 0..1
    std::atomic<bool> useVelocity { false };
    std::atomic<bool> glideFromLastNote { true };
    int lastNote = 29; // the note value played last
    bool firstRender = true;

    float getTargetHz() const noexcept { return targetHz; }
    float getGlideHz() const noexcept { return glideHz; }
    float getGlideStartHz() const noexcept { return glideStartHz; }
    float getOsc1Hz() const noexcept { return osc1Hz; }
    float getOsc2Hz() const noexcept { return osc2Hz; }
    float getHalfOsc1Hz() const noexcept { return halfOsc1Hz.load (std::memory_order_relaxed); }
    float getFilterCutoff() const noexcept { return filterCutoff; }
    const PolyBLEPOscillator& getOsc1() const noexcept { return osc1; }
    const PolyBLEPOscillator& getOsc2() const noexcept { return osc2; }

private:
    /** Samples the filters run at a time: their rows of coefficients and stage outputs. */
    static constexpr int filterChunk = 128;

    /** The most voices whose filter passes run side by side in one call. */
    static constexpr int maxFilterVoices = 16;

    /** One sample of the glide: glideMove() while glideRunning(), else settleGlide(), which puts
        the pitch on the note's (the arrival check after it could change nothing). */
    float glideMove (float glideAmount) noexcept;

    bool glideRunning (float glideAmount) const noexcept
    {
        return glideAmount > 0.0f && std::abs (targetHz - glideHz) > 0.0f
            && targetHz != glideStartHz;
    }

    float settleGlide() noexcept
    {
        glideHz = targetHz;
        glideOctaves = 0.0f;
        return glideHz;
    }

    /** renderSource()'s passes, built for any x86-64 processor and for AVX2, whose loops then
        take eight samples at a time; both give the same bits. */
    struct SourcePasses;
    void renderSourcePasses (int numSamples, int modulationOffset, const VoiceDsp* const* earlier,
                             int numEarlier,
                             PolyBLEPOscillator::DeferredSteps* deferredSteps) noexcept;

    /** The filter's cutoff per sample from the base cutoff and the filter envelope's steps. */
    void renderCutoff (const float* baseCutoff, const float* envelopeValues, bool keyFollow,
                       float* out, int numSamples) noexcept;
    bool clearNonFiniteState() noexcept;

    /** Where the envelope and cutoff passes of the block last rendered started, and what they
        read: another voice that starts the next of them in the same place takes their rows. */
    struct EnvelopePass
    {
        VoiceEnvelope before;
        float attack = 0.0f, decay = 0.0f, release = 0.0f;
        const float* sustain = nullptr;
        int numSamples = -1;
        float cutoffEnvelopeBefore = 0.0f, cutoffFactorBefore = 0.0f, cutoffNyquist = 0.0f;
        bool keyFollow = true;
    };

    /** The earlier voice whose envelope pass this one's would repeat, or nullptr. */
    static const VoiceDsp* envelopeTwin (const VoiceDsp* const* earlier, int numEarlier,
                                         const EnvelopePass& pass) noexcept;
    void ensureScratch (int numSamples);

    const ModulationBuffers& modulation;
    Inputs inputs;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> velocityGain { 1.0f };
    float targetHz = 60.0f, glideStartHz = 60.0f, glideHz = 0.0f, glideOctaves = 0.0f;
    int lastGlideSemitone = -1000;
    float lastGlideSemitoneHz = 0.0f;

    PolyBLEPOscillator osc1, osc2, fmModulator, fmCarrier;
    float osc1Hz = 440.0f, osc2Hz = 440.0f;
    std::atomic<float> halfOsc1Hz { 440.0f };

    float filterEnv = 0.0f, filterCutoff = 18000.0f, resonance = 0.0f;
    float nyquist = 22050.0f;
    VoiceFilter filter;

    // Values that only change when their inputs do, kept from the previous sample.
    float lastEnvelopeForCutoff = 0.0f, envelopeCutoffFactor = 1.0f;
    float sampleRate = 0.0f;

    // The first half's results per sample: filter input, amplitude, cutoff and resonance.
    juce::HeapBlock<float> scratchSource, scratchAmp, scratchCutoff, scratchResonance;
    // Working rows of the first half: pitch, oscillator frequencies, pulse widths, the main
    // oscillators' samples and the FM pair's.
    EnvelopePass lastEnvelopePass;
    juce::HeapBlock<float> scratchEnvelope; // the amplitude envelope's own row, before velocity
    juce::HeapBlock<float> scratchF0, scratchEnv, scratchHz, scratchWidth, scratchOsc1, scratchOsc2,
        scratchFm;
    int scratchSize = 0;
};

} // namespace zr5
