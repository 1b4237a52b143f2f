#include "engine/synth/SynthEngine.h"

namespace zr5
{

void SynthEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    maxBlockSize = maximumBlockSize;
}

void SynthEngine::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&,
                           const juce::AudioBuffer<float>&) noexcept
{
    buffer.clear();
}

} // namespace zr5
