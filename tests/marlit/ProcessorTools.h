#pragma once

// What the processor tests share: setting a parameter as a host does, and a play head.

#include "marlit/ZR5MarlitAudioProcessor.h"

namespace marlit::test
{

/** Sets a parameter by its plain value, notifying the host as an automation change would. */
inline void setParameter (ZR5MarlitAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float plainValue (ZR5MarlitAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

/** Renders silent blocks until the speaker's convolution has installed its response (its
    background loader prepares it; the stage's process takes it up, and only runs while SPEAKER is
    on), at most for five seconds. */
inline void waitForSpeakerImpulse (ZR5MarlitAudioProcessor& processor, int blockSize)
{
    juce::AudioBuffer<float> silence (2, blockSize);
    juce::MidiBuffer midi;
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (processor.getSpeaker().getCurrentImpulseSize() <= 16
           && juce::Time::getMillisecondCounter() < deadline)
    {
        silence.clear();
        processor.processBlock (silence, midi);
        juce::Thread::sleep (1);
    }
}

/** A play head whose position and tempo the test sets. */
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        if (hasTempo)
            info.setBpm (bpm);
        return info;
    }

    bool hasPosition = true, hasTempo = true;
    double bpm = 120.0;
};

} // namespace marlit::test
