#pragma once

// What the processor tests share: setting a parameter as a host does, and a play head.

#include "marlit/ParameterIDs.h"
#include "marlit/ZR5MarlitAudioProcessor.h"

#include <initializer_list>
#include <utility>

namespace marlit::test
{

/** Sets a parameter by its plain value, notifying the host as an automation change would. */
inline void setParameter (ZR5MarlitAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** Every stage on, as the benchmark with every stage on sets them. */
inline void setEveryStageOn (ZR5MarlitAudioProcessor& processor)
{
    namespace ids = ParameterIDs;
    for (const auto& [id, value] :
         std::initializer_list<std::pair<const char*, float>> { { ids::cutoff, 4000.0f },
                                                                { ids::resonance, 0.6f },
                                                                { ids::dark, 2.0f },
                                                                { ids::bright, 1.5f },
                                                                { ids::driveAmount, 8.0f },
                                                                { ids::delayAmount, 0.3f },
                                                                { ids::delayLength, 0.375f },
                                                                { ids::reverbAmount, 0.5f },
                                                                { ids::reverbLength, 0.7f },
                                                                { ids::chorus, 1.0f },
                                                                { ids::speaker, 1.0f },
                                                                { ids::mix, 0.8f } })
        setParameter (processor, id, value);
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
