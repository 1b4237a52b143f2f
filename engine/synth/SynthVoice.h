#pragma once

#include "engine/synth/SynthesiserVoice.h"
#include "engine/synth/VoiceDsp.h"

#include <array>

namespace zr5
{

/** The synthesizer's voice: turns note-ons and note-offs into the state of its VoiceDsp and adds
    the rendered sub-blocks to channel 0 of the block.

    Polyphonic, each voice plays one note and glides from the last note it played. Monophonic, the
    synthesiser sends every note to the first voice, which keeps the held keys: the newest sounds;
    releasing it falls back to the newest key still held, re-attacking from the present level and
    gliding; releasing the last key starts the release. A voice plays every note one octave below
    its MIDI number.
*/
class SynthVoice : public SynthesiserVoice
{
public:
    /** @param osc1Wave, osc2Wave  the "OSC1WAVETYPE" and "OSC2WAVETYPE" choices, 0..4 */
    SynthVoice (const ModulationBuffers& modulation, const std::atomic<float>* osc1Wave,
                const std::atomic<float>* osc2Wave, const VoiceDsp::Inputs& inputs);

    /** Sample rate in Hz and the largest block; leaves a sounding note and the held keys alone. */
    void prepare (float sampleRate, int maximumBlockSize);

    bool canPlaySound (juce::SynthesiserSound* sound) override { return sound != nullptr; }
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int) override;
    void stopNote (float velocity, bool allowTailOff, int midiNoteNumber) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample,
                          int numSamples) override;
    using SynthesiserVoice::renderNextBlock;

    /** The voice's render in three steps, so that a group of voices can run their filters side by
        side (see VoiceDsp::renderFilters): beginRender() runs the first half and returns false
        when the voice is not active (earlier lists the voices of the group that began this block
        before it, see VoiceDsp::renderSource, and deferredSteps may take its FM pair's phase
        steps, to be stepped before endRender()); endRender() adds the work buffer to channel 0
        and frees the voice when its envelope has finished. renderNextBlock() is the three in a
        row.
    */
    bool beginRender (int startSample, int numSamples, const VoiceDsp* const* earlier = nullptr,
                      int numEarlier = 0,
                      PolyBLEPOscillator::DeferredSteps* deferredSteps = nullptr) noexcept;
    float* getWorkBuffer() noexcept { return workBuffer.getWritePointer (0); }
    void endRender (juce::AudioBuffer<float>& outputBuffer, int startSample,
                    int numSamples) noexcept;

    /** Releases the envelope from its level without touching the note or the held keys. */
    void releaseEnvelope() noexcept { dsp.envelope.noteOff(); }

    /** Choice 0..4 to oscillator waveform: PWM, pulse, square, saw, triangle; -1 for other values.
     */
    static int mapOsc1Wave (float choice) noexcept;
    /** Choice 0..4 to oscillator waveform: noise, pulse, square, saw, triangle; -1 for other
     * values. */
    static int mapOsc2Wave (float choice) noexcept;

    /** The voice mode: true polyphonic, false monophonic. Written by the processor, any thread. */
    std::atomic<bool> isPoly { false };

    /** The held keys in mono mode, oldest first. */
    int getNumHeldKeys() const noexcept { return numHeldKeys; }
    int getHeldKey (int index) const noexcept { return heldKeys[(size_t) index].note; }

    VoiceDsp& getDsp() noexcept { return dsp; }
    const VoiceDsp& getDsp() const noexcept { return dsp; }

    /** Half the first oscillator's frequency in Hz, for the wave display. */
    float getHalfOsc1Hz() const noexcept { return dsp.getHalfOsc1Hz(); }

private:
    struct HeldKey
    {
        int note = 0;
        int velocityByte = 0;
    };

    void setNoteFrequency (int noteValue) noexcept { dsp.setNoteFrequency (noteValue); }
    void removeHeldKey (int index) noexcept;
    int findHeldKey (int note) const noexcept;

    bool lastIsPoly = false;
    juce::AudioBuffer<float> workBuffer { 1, 0 };
    const std::atomic<float>* osc1WaveChoice;
    const std::atomic<float>* osc2WaveChoice;
    VoiceDsp dsp;

    // Every key at most once, so 128 entries always suffice and nothing allocates.
    std::array<HeldKey, 128> heldKeys {};
    int numHeldKeys = 0;
};

} // namespace zr5
