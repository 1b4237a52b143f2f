#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zr5
{

/** The per-sample modulation streams that the engine fills once per block and every voice reads
    at the same sample index: one float per channel per sample of the block.
*/
class ModulationBuffers
{
public:
    enum Channel
    {
        pulseWidthMod = 0,    // pulse width of oscillator 1 (LFO 2), 0.2 .. 1.4
        fmDepth = 1,          // FM depth 0..1
        osc1PitchFactor = 2,  // frequency factor of oscillator 1
        cutoffHz = 3,         // modulated filter cutoff in Hz
        osc2PitchFactor = 4,  // frequency factor of oscillator 2
        oscMix = 5,           // crossfade, 1 = all oscillator 1
        filterEnvDepth = 6,   // filter envelope depth 0..1
        resonance = 7,        // resonance 0..1
        resonanceInput = 8,   // level of the filter output
        selfOscLevel = 9,     // level of the sine tone at the cutoff
        sustainLevel = 10,    // envelope sustain level 0..1
        fmAmount = 11,        // FM range switch 0..1
        basePitchFactor = 12, // pitch bend, drift and sag without octave or LFO
        levelComp = 13,       // oscillator level compensation
        stereoDrift = 14,     // battery stereo drift -1..1 (engine only, while the battery drains)
        pitchWheel = 15,      // frequency factor of the pitch wheel
        numChannels = 16
    };

    /** Makes room for blocks of up to the given number of samples; allocates when it grows. */
    void ensureSize (int maximumBlockSize)
    {
        if (maximumBlockSize > buffer.getNumSamples())
            buffer.setSize (numChannels, maximumBlockSize, false, true, true);
    }

    int getCapacity() const noexcept { return buffer.getNumSamples(); }

    float* getWritePointer (Channel channel) noexcept
    {
        return buffer.getWritePointer ((int) channel);
    }
    const float* getReadPointer (Channel channel) const noexcept
    {
        return buffer.getReadPointer ((int) channel);
    }

private:
    juce::AudioBuffer<float> buffer { numChannels, 0 };
};

} // namespace zr5
