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
