#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zr5
{

/** The sound engine: turns the block's MIDI into the synthesizer's stereo output.

    For now it renders silence in the engine's place of the block order; the voices, the
    modulation and the master chain take this place as they are built.
*/
class SynthEngine
{
public:
    /** Sizes everything for the given rate and largest block. Not for the audio thread. */
    void prepare (double newSampleRate, int maximumBlockSize);

    /** Renders one block. On entry the buffer holds the sidechain input, on return the output. */
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                  const juce::AudioBuffer<float>& keySource) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 44100.0;
    int maxBlockSize = 0;
};

} // namespace zr5
