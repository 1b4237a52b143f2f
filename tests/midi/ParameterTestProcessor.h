#pragma once

// A bare processor with a parameter tree holding the controller map's 45 IDs, each a float
// 0..1 starting at 0, so the map tests need nothing of the synthesizer's processor.

#include "engine/midi/MidiControllerMap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace zr5::test
{

class ParameterTestProcessor
    : public juce::AudioProcessor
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

    const juce::String getName() const override { return "ParameterTest"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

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
