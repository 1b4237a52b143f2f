#pragma once

#include "editor/TopLevelComponent.h"
#include "editor/widgets/EditorSizeConstrainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace zr5
{

class TestSynthAudioProcessor;

/** The synthesizer's editor: a thin frame that scales the fixed 2174 x 836 panel to its own size
    with a transform, keeps the design's aspect ratio between 838 x 322 and 2174 x 836, stores the
    chosen size as the GUI scale, and holds the wave display above the scaled panel. A one-shot
    size nudge after the first paint lets the display attach at the right size. The pointer
    leaving the editor clears the display's readout.
*/
class TestSynthAudioProcessorEditor
    : public juce::AudioProcessorEditor
    , private juce::Timer
{
public:
    TestSynthAudioProcessorEditor (TestSynthAudioProcessor& processor, std::atomic<float>* guiScale,
                                   std::atomic<int>* colourTheme, std::atomic<float>* chorusAmount,
                                   std::atomic<float>* lfoFadeAmount);
    ~TestSynthAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    int getControlParameterIndex (juce::Component& component) override;

    /** Seen for the editor and everything inside it: a readout belongs to the control under the
        pointer, and the pointer leaving the window straight from a control passes over nothing
        that would clear it.
    */
    void mouseExit (const juce::MouseEvent& event) override;

    /** The one-shot size nudge; public so tests can run it without waiting. */
    void timerCallback() override;

    /** The resize rules: each width has one height, the one it is reopened at. */
    EditorSizeConstrainer sizeRules;
    TestSynthAudioProcessor& processor;
    TopLevelComponent panel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestSynthAudioProcessorEditor)
};

} // namespace zr5
