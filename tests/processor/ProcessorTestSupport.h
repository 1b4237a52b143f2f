#pragma once

#include "processor/TestSynthAudioProcessor.h"

namespace zr5::test
{

/** A host transport at 120 BPM that a test can stop and start. */
struct StoppablePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (playing);
        return info;
    }

    bool playing = true;
};

/** Seeds the processor's random sources, then prepares it as a host would. */
inline void prepareSeeded (TestSynthAudioProcessor& processor, juce::AudioPlayHead* playHead, double rate,
                           int blockSize, juce::int64 seed)
{
    processor.engine.setRandomSeed (seed);
    processor.setPlayHead (playHead);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
}

/** Sets a parameter to a value in its own units, notifying the host and the listeners. */
inline void setParameter (TestSynthAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

} // namespace zr5::test
