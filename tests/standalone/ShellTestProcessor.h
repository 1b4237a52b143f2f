#pragma once

#include "engine/FirstStart.h"
#include "engine/midi/EditorNoteInput.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace zr5::test
{

/** A stereo processor for the shell's tests. Each output sample is the running count of samples
    it has processed (so gaps and overlaps between blocks show), plus the input's first channel;
    it records the block sizes, the input's peak and the MIDI note-ons it got. Its state is its
    `stateText`. It takes notes from its editor, which is the generic one, and records each call
    that completes its first start.

    Audio-thread records are plain vectors reserved at prepare time; tests read them between
    device callbacks on the same thread.
*/
class ShellTestProcessor
    : public juce::AudioProcessor
    , public EditorNoteInput
    , public FirstStart
{
public:
    ShellTestProcessor()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo())
                              .withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
    }

    const juce::String getName() const override { return "shell test"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override
    {
        preparedRate = sampleRate;
        preparedBlockSize = samplesPerBlock;
        blockSizes.clear();
        blockSizes.reserve (4096);
        notesOn.reserve (256);
    }

    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        blockSizes.push_back (buffer.getNumSamples());
        inputPeak = std::max (inputPeak, buffer.getMagnitude (0, 0, buffer.getNumSamples()));

        for (const auto event : midi)
            if (event.getMessage().isNoteOn())
                notesOn.push_back (event.getMessage().getNoteNumber());

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto value = (float) samplesProcessed++ + buffer.getSample (0, i);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.setSample (channel, i, value);
        }
    }

    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override
    {
        if (! resizableEditor)
            return new juce::GenericAudioProcessorEditor (*this);

        // Resizable between 400 x 200 and 1600 x 800, always twice as wide as high.
        struct ScaledEditor : juce::AudioProcessorEditor
        {
            explicit ScaledEditor (AudioProcessor& owner)
                : AudioProcessorEditor (owner)
            {
                setResizable (true, false);
                setResizeLimits (400, 200, 1600, 800);
                getConstrainer()->setFixedAspectRatio (2.0);
                setSize (800, 400);
            }
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkred); }
        };
        return new ScaledEditor (*this);
    }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override
    {
        destData.replaceAll (stateText.toRawUTF8(), stateText.getNumBytesAsUTF8());
    }

    void setStateInformation (const void* data, int sizeInBytes) override
    {
        stateText = juce::String::fromUTF8 (static_cast<const char*> (data), sizeInBytes);
        ++stateLoads;
    }

    void finishFirstStart() override { firstStarts.push_back (stateLoads); }

    /** Gives the processor a resizable editor with limits and a fixed aspect ratio. */
    static inline bool resizableEditor = false;

    juce::String stateText { "fresh" };
    int stateLoads = 0;
    std::vector<int> firstStarts; ///< per call, the states restored before it
    double preparedRate = 0.0;
    int preparedBlockSize = 0;
    std::vector<int> blockSizes;
    std::vector<int> notesOn;
    float inputPeak = 0.0f;
    juce::int64 samplesProcessed = 0;
};

} // namespace zr5::test
