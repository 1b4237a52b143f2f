#pragma once

#include "engine/synth/SynthesiserVoice.h"

#include <atomic>

namespace zr5
{

/** The project's version of JUCE 7.0.5's juce::Synthesiser, with two changes:

    - a monophonic mode: while isMonophonic is set, every note-on and note-off goes straight to the
      first voice, without the voice search, same-note stop, key-down or pedal bookkeeping; the
      voice keeps its own list of held keys;
    - note-numbered stops: every stop passes the MIDI note to the voice's stopNote(); stops without
      a particular note (all notes off, pedal release) call it for every note 0..127.

    The framework's class keeps its members private, so this is a copy rather than a subclass;
    juce::SynthesiserSound stays the framework's. Note events, rendering and sample-rate changes
    run under the voice lock.
*/
class Synthesiser
{
public:
    Synthesiser();
    virtual ~Synthesiser();

    //==============================================================================
    void clearVoices();
    int getNumVoices() const noexcept { return voices.size(); }
    SynthesiserVoice* getVoice (int index) const;

    /** Takes ownership of the voice. */
    SynthesiserVoice* addVoice (SynthesiserVoice* newVoice);
    void removeVoice (int index);

    void clearSounds();
    int getNumSounds() const noexcept { return sounds.size(); }
    juce::SynthesiserSound::Ptr getSound (int index) const noexcept { return sounds[index]; }
    juce::SynthesiserSound* addSound (const juce::SynthesiserSound::Ptr& newSound);
    void removeSound (int index);

    void setNoteStealingEnabled (bool shouldStealNotes);
    bool isNoteStealingEnabled() const noexcept { return shouldStealNotes; }

    //==============================================================================
    /** Channel 1..16. In monophonic mode the first voice plays every note. */
    virtual void noteOn (int midiChannel, int midiNoteNumber, float velocity);
    virtual void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff);

    /** Stops every note 0..127 of the voices on the channel (all voices for 0 or less). */
    virtual void allNotesOff (int midiChannel, bool allowTailOff);

    virtual void handlePitchWheel (int midiChannel, int wheelValue);
    virtual void handleController (int midiChannel, int controllerNumber, int controllerValue);
    virtual void handleAftertouch (int midiChannel, int midiNoteNumber, int aftertouchValue);
    virtual void handleChannelPressure (int midiChannel, int channelPressureValue);
    virtual void handleSustainPedal (int midiChannel, bool isDown);
    virtual void handleSostenutoPedal (int midiChannel, bool isDown);
    virtual void handleSoftPedal (int midiChannel, bool isDown);
    virtual void handleProgramChange (int midiChannel, int programNumber);

    virtual void setCurrentPlaybackSampleRate (double sampleRate);

    /** Renders the voices into the buffer (adding to it), split at the MIDI events. */
    void renderNextBlock (juce::AudioBuffer<float>& outputAudio, const juce::MidiBuffer& inputMidi,
                          int startSample, int numSamples);
    void renderNextBlock (juce::AudioBuffer<double>& outputAudio, const juce::MidiBuffer& inputMidi,
                          int startSample, int numSamples);

    double getSampleRate() const noexcept { return sampleRate; }

    void setMinimumRenderingSubdivisionSize (int numSamples, bool shouldBeStrict = false) noexcept;

    /** The voice lock, for callers that change a voice's state from outside a render. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** The voice mode: true sends every note to the first voice. Written from any thread. */
    std::atomic<bool> isMonophonic { true };

    /** The number of note numbers the note-less stops walk through. */
    static constexpr int numMidiNotes = 128;

protected:
    juce::CriticalSection lock;
    juce::OwnedArray<SynthesiserVoice> voices;
    juce::ReferenceCountedArray<juce::SynthesiserSound> sounds;
    int lastPitchWheelValues[16];

    virtual void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample,
                               int numSamples);
    virtual void renderVoices (juce::AudioBuffer<double>& outputAudio, int startSample,
                               int numSamples);

    virtual SynthesiserVoice* findFreeVoice (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                             int midiNoteNumber, bool stealIfNoneAvailable) const;
    virtual SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                                int midiChannel, int midiNoteNumber) const;

    void startVoice (SynthesiserVoice* voice, juce::SynthesiserSound* sound, int midiChannel,
                     int midiNoteNumber, float velocity);
    void stopVoice (SynthesiserVoice*, float velocity, bool allowTailOff, int midiNoteNumber);

    /** Every note of the voice, 0..127, with the given tail-off. */
    static void stopAllNotesOf (SynthesiserVoice& voice, float velocity, bool allowTailOff);

    virtual void handleMidiEvent (const juce::MidiMessage&);

private:
    double sampleRate = 0;
    juce::uint32 lastNoteOnCounter = 0;
    int minimumSubBlockSize = 32;
    bool subBlockSubdivisionIsStrict = false;
    bool shouldStealNotes = true;
    juce::BigInteger sustainPedalsDown;
    mutable juce::Array<SynthesiserVoice*> usableVoicesToStealArray; // guarded by the voice lock

    template <typename FloatType>
    void processNextBlock (juce::AudioBuffer<FloatType>&, const juce::MidiBuffer&, int startSample,
                           int numSamples);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synthesiser)
};

} // namespace zr5
