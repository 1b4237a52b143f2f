/*
 * Turns note-ons and note-offs into the state of one VoiceDsp and adds its rendered samples to
 * channel 0. startNote() and stopNote() only set pitch, velocity and envelope; the next render
 * makes the change audible. A render runs beginRender(), then the filters on the work buffer, then
 * endRender(), in that order, because endRender() mixes what the filters left and frees the voice
 * once the envelope is idle. The held-key list serves mono mode alone, and its order, oldest
 * first, decides which key sounds.
 */
#include "engine/synth/SynthVoice.h"

namespace zr5
{

SynthVoice::SynthVoice (const ModulationBuffers& modulation, const std::atomic<float>* osc1Wave,
                        const std::atomic<float>* osc2Wave, const VoiceDsp::Inputs& inputs)
    : osc1WaveChoice (osc1Wave)
    , osc2WaveChoice (osc2Wave)
    , dsp (modulation, inputs)
{
    jassert (osc1Wave != nullptr && osc2Wave != nullptr);
}

void SynthVoice::prepare (float sampleRate, int maximumBlockSize)
{
    dsp.prepare (sampleRate, maximumBlockSize);
    // Takes the larger of the two sizes, so preparing for a smaller block never shrinks the
    // buffer.
    workBuffer.setSize (1, juce::jmax (maximumBlockSize, workBuffer.getNumSamples()), false, false,
                        true);
}

int SynthVoice::mapOsc1Wave (float choice) noexcept
{
    // The choices run opposite to the cases, and the cast drops fractions: choice 1 gives 3, the
    // pulse, while 3.5 gives 0.5 and so 0, the triangle.
    switch ((int) (4.0f - choice))
    {
        case 0: return Oscillator::triangle;
        case 1: return Oscillator::saw;
        case 2: return Oscillator::square;
        case 3: return Oscillator::pulse;
        case 4: return Oscillator::pwm;
        default: return -1;
    }
}

int SynthVoice::mapOsc2Wave (float choice) noexcept
{
    const int waveform = mapOsc1Wave (choice);
    return waveform == Oscillator::pwm ? Oscillator::noise : waveform;
}

int SynthVoice::findHeldKey (int note) const noexcept
{
    for (int i = 0; i < numHeldKeys; ++i)
        if (heldKeys[(size_t) i].note == note)
            return i;

    return -1;
}

void SynthVoice::removeHeldKey (int index) noexcept
{
    // Shifts the later keys down instead of moving the last one into the gap, since the order
    // tells which key is newest.
    for (int i = index + 1; i < numHeldKeys; ++i)
        heldKeys[(size_t) (i - 1)] = heldKeys[(size_t) i];

    --numHeldKeys;
}

void SynthVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int)
{
    const int noteValue = midiNoteNumber - 12;

    if (isPoly.load (std::memory_order_relaxed))
    {
        // The glide must read lastNote before the next line overwrites it with the new note.
        dsp.startGlideFrom (dsp.lastNote);
        dsp.lastNote = noteValue;
        dsp.velocity = velocity;
        setNoteFrequency (noteValue);
        dsp.envelope.startAttack();
        return;
    }

    // A key pressed again while held moves to the newest place instead of being listed twice.
    const int key = midiNoteNumber & 127;
    if (const int existing = findHeldKey (key); existing >= 0)
        removeHeldKey (existing);

    // The velocity is stored as 0..127 so that stopNote() can restore it when this key sounds
    // again: 100/127 is stored as 100.
    heldKeys[(size_t) numHeldKeys++] = {
        key, juce::jlimit (0, 127, juce::roundToInt (velocity * 127.0f))
    };
    dsp.velocity = velocity;
    dsp.envelope.startAttack();
    setNoteFrequency (noteValue);
}

void SynthVoice::stopNote (float, bool allowTailOff, int midiNoteNumber)
{
    if (isPoly.load (std::memory_order_relaxed))
    {
        dsp.envelope.noteOff();
    }
    else
    {
        const int index = findHeldKey (midiNoteNumber & 127);

        // Only the newest key sounds. With 60, 64 and 67 pressed in that order, releasing 64 just
        // drops it from the list, and releasing 67 then returns to 60.
        if (index >= 0 && index == numHeldKeys - 1)
        {
            removeHeldKey (index);

            if (numHeldKeys > 0)
            {
                // Back to the newest key still held: re-attack from the present level and glide.
                const auto& newest = heldKeys[(size_t) numHeldKeys - 1];
                dsp.velocity = (float) newest.velocityByte / 127.0f;
                dsp.envelope.startAttack();
                setNoteFrequency (newest.note - 12);
            }
        }
        else if (index >= 0)
        {
            removeHeldKey (index);
        }

        if (numHeldKeys == 0)
            dsp.envelope.noteOff();
    }

    // A releasing voice keeps its note, and so stays occupied, until endRender() finds the
    // envelope idle.
    if (allowTailOff && ! dsp.envelope.isIdle())
        return;

    clearCurrentNote();
}

bool SynthVoice::beginRender (int startSample, int numSamples, const VoiceDsp* const* earlier,
                              int numEarlier,
                              PolyBLEPOscillator::DeferredSteps* deferredSteps) noexcept
{
    if (! isVoiceActive())
        return false;

    const int wave1 = mapOsc1Wave (osc1WaveChoice->load (std::memory_order_relaxed));
    const int wave2 = mapOsc2Wave (osc2WaveChoice->load (std::memory_order_relaxed));
    // A choice outside the table maps to -1 and keeps the oscillator's present waveform.
    dsp.setWaveforms (wave1 >= 0 ? wave1 : dsp.getOsc1().getWaveform(),
                      wave2 >= 0 ? wave2 : dsp.getOsc2().getWaveform());

    const bool poly = isPoly.load (std::memory_order_relaxed);
    if (poly != lastIsPoly)
    {
        numHeldKeys = 0;
        lastIsPoly = poly;
    }

    // Grows only for a block larger than any before.
    if (workBuffer.getNumSamples() < numSamples)
        workBuffer.setSize (1, numSamples, false, false, true);

    dsp.renderSource (numSamples, startSample, earlier, numEarlier, deferredSteps);
    return true;
}

void SynthVoice::endRender (juce::AudioBuffer<float>& outputBuffer, int startSample,
                            int numSamples) noexcept
{
    // The work buffer starts at index 0 for each sub-block, whereas the output is offset by
    // startSample.
    outputBuffer.addFrom (0, startSample, workBuffer.getReadPointer (0), numSamples, 6.0f);

    if (dsp.envelope.isIdle())
    {
        clearCurrentNote();
        dsp.resetPhases();
    }
}

void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample,
                                  int numSamples)
{
    if (! beginRender (startSample, numSamples))
        return;

    // A lone voice is passed to the filters as a group of one.
    auto* voiceDsp = &dsp;
    auto* work = getWorkBuffer();
    VoiceDsp::renderFilters (&voiceDsp, &work, 1, numSamples, startSample);
    endRender (outputBuffer, startSample, numSamples);
}

} // namespace zr5
