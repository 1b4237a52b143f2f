#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace marlit
{

/** ZR-5 Marlit, the effect. For now it passes its stereo input through unchanged. */
class ZR5MarlitAudioProcessor : public juce::AudioProcessor
{
public:
    ZR5MarlitAudioProcessor();

    const juce::String getName() const override { return "ZR-5 Marlit"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZR5MarlitAudioProcessor)
};

} // namespace marlit
