// Derived from JUCE 7.0.5's juce_Synthesiser.cpp (ISC licence, Raw Material Software Limited):
// the voice base class, with the note-numbered stopNote().

#include "engine/synth/SynthesiserVoice.h"

namespace zr5
{

// Holds the bookkeeping a voice shares with its synthesiser, and renders double-precision blocks
// by way of the subclass's float renderer.
SynthesiserVoice::SynthesiserVoice() {}
SynthesiserVoice::~SynthesiserVoice() {}

bool SynthesiserVoice::isPlayingChannel (const int midiChannel) const
{
    return currentPlayingMidiChannel == midiChannel;
}

void SynthesiserVoice::setCurrentPlaybackSampleRate (const double newRate)
{
    currentSampleRate = newRate;
}

// Note 0 is a valid pitch, so only a negative number means free; a voice in its tail stays active
// until clearCurrentNote().
bool SynthesiserVoice::isVoiceActive() const
{
    return getCurrentlyPlayingNote() >= 0;
}

void SynthesiserVoice::clearCurrentNote()
{
    currentlyPlayingNote = -1;
    currentlyPlayingSound = nullptr;
    // Channels run 1..16, so 0 matches none of them in isPlayingChannel().
    currentPlayingMidiChannel = 0;
}

void SynthesiserVoice::aftertouchChanged (int) {}
void SynthesiserVoice::channelPressureChanged (int) {}

bool SynthesiserVoice::wasStartedBefore (const SynthesiserVoice& other) const noexcept
{
    return noteOnTime < other.noteOnTime;
}

void SynthesiserVoice::renderNextBlock (juce::AudioBuffer<double>& outputBuffer, int startSample,
                                        int numSamples)
{
    // Refers to the caller's memory, so the final copy lands in outputBuffer.
    juce::AudioBuffer<double> subBuffer (outputBuffer.getArrayOfWritePointers(),
                                         outputBuffer.getNumChannels(), startSample, numSamples);

    // The existing audio goes in too, because the float renderer adds to it.
    tempBuffer.makeCopyOf (subBuffer, true);
    renderNextBlock (tempBuffer, 0, numSamples);
    subBuffer.makeCopyOf (tempBuffer, true);
}

} // namespace zr5
