#pragma once

// A bare processor with a parameter tree holding the controller map's 45 IDs, each a float
// 0..1 starting at 0, so the map tests need nothing of the synthesizer's processor.

#include "engine/midi/MidiControllerMap.h"
#include "tests/support/BareProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace zr5::test
{

class ParameterTestProcessor
    : public BareProcessor
    , private juce::AudioProcessorValueTreeState::Listener
{
public:
    ParameterTestProcessor()
        : tree (*this, nullptr, "Parameters", createLayout())
    {
        for (auto* id : MidiControllerMap::parameterIds)
            tree.addParameterListener (id, this);
    }

    ~ParameterTestProcessor() override
    {
        for (auto* id : MidiControllerMap::parameterIds)
            tree.removeParameterListener (id, this);
    }

    /** Called with the ID of every parameter that changes, as the synthesizer's listener is. */
    std::function<void (const juce::String&)> onParameterChanged;

    float value (int index)
    {
        return tree.getParameter (MidiControllerMap::parameterIds[(size_t) index])->getValue();
    }

    juce::AudioProcessorValueTreeState tree;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (auto* id : MidiControllerMap::parameterIds)
            layout.add (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (0.0f, 1.0f),
                0.0f));
        return layout;
    }

    void parameterChanged (const juce::String& parameterId, float) override
    {
        if (onParameterChanged)
            onParameterChanged (parameterId);
    }
};

} // namespace zr5::test
