#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zr5
{

class Synthesiser;

/** The voice base class of the project's Synthesiser: JUCE 7.0.5's juce::SynthesiserVoice with one
    change, a stopNote() that is told which MIDI note is being released. Where the synthesiser
    stops a voice without a particular note (all notes off, pedal release), it calls stopNote()
    once for every note 0..127, so a voice that keeps its own list of held keys empties it.

    Everything else is the framework's design: the synthesiser sets the note, channel, sound and
    key and pedal flags; a voice that stops without a tail must call clearCurrentNote() itself.
*/
class SynthesiserVoice
{
public:
    SynthesiserVoice();
    virtual ~SynthesiserVoice();

    /** The MIDI note this voice plays, or -1. */
    int getCurrentlyPlayingNote() const noexcept { return currentlyPlayingNote; }

    juce::SynthesiserSound::Ptr getCurrentlyPlayingSound() const noexcept
    {
        return currentlyPlayingSound;
    }

    virtual bool canPlaySound (juce::SynthesiserSound*) = 0;

    /** Starts a note; called on the audio thread inside the synthesiser's lock. */
    virtual void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound,
                            int currentPitchWheelPosition) = 0;

    /** Stops the given note (0..127). Without allowTailOff, or when the voice has no tail, the
        voice must call clearCurrentNote() before returning.
    */
    virtual void stopNote (float velocity, bool allowTailOff, int midiNoteNumber) = 0;

    /** True while a note is assigned (playing or tailing off). */
    virtual bool isVoiceActive() const;

    virtual void pitchWheelMoved (int newPitchWheelValue) = 0;
    virtual void controllerMoved (int controllerNumber, int newControllerValue) = 0;
    virtual void aftertouchChanged (int newAftertouchValue);
    virtual void channelPressureChanged (int newChannelPressureValue);

    /** Adds the voice's output over startSample .. startSample + numSamples to the buffer. */
    virtual void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample,
                                  int numSamples) = 0;
    virtual void renderNextBlock (juce::AudioBuffer<double>& outputBuffer, int startSample,
                                  int numSamples);

    virtual void setCurrentPlaybackSampleRate (double newRate);
    virtual bool isPlayingChannel (int midiChannel) const;

    double getSampleRate() const noexcept { return currentSampleRate; }

    bool isKeyDown() const noexcept { return keyIsDown; }
    void setKeyDown (bool isNowDown) noexcept { keyIsDown = isNowDown; }
    bool isSustainPedalDown() const noexcept { return sustainPedalDown; }
    void setSustainPedalDown (bool isNowDown) noexcept { sustainPedalDown = isNowDown; }
    bool isSostenutoPedalDown() const noexcept { return sostenutoPedalDown; }
    void setSostenutoPedalDown (bool isNowDown) noexcept { sostenutoPedalDown = isNowDown; }

    /** Active, with neither its key nor a pedal holding it. */
    bool isPlayingButReleased() const noexcept
    {
        return isVoiceActive() && ! (isKeyDown() || isSostenutoPedalDown() || isSustainPedalDown());
    }

    bool wasStartedBefore (const SynthesiserVoice& other) const noexcept;

protected:
    /** Frees the voice for the synthesiser's voice search. */
    void clearCurrentNote();

private:
    friend class Synthesiser;

    double currentSampleRate = 44100.0;
    int currentlyPlayingNote = -1, currentPlayingMidiChannel = 0;
    juce::uint32 noteOnTime = 0;
    juce::SynthesiserSound::Ptr currentlyPlayingSound;
    bool keyIsDown = false, sustainPedalDown = false, sostenutoPedalDown = false;
    juce::AudioBuffer<float> tempBuffer;

    JUCE_LEAK_DETECTOR (SynthesiserVoice)
};

} // namespace zr5
