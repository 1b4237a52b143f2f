#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace zr5
{

class ScopeFeed;
class TestSynthAudioProcessor;

/** The editor's central display and readout channel.

    For now the screen is dark glass in its bezel: the running wave and the readout text arrive
    with the OpenGL display. The fields that the panel and the widgets write are already here.
*/
class WaveScope : public juce::Component
{
public:
    WaveScope (ScopeFeed& feed, TestSynthAudioProcessor& processor);
    ~WaveScope() override;

    void paint (juce::Graphics&) override;

    /** Colour theme 0..4, written by the panel. */
    int theme = 0;

    /** Readout channel: veil opacity, text opacity and text. Message thread. */
    float hoverAlpha = 0.0f;
    float hoverOpacity = 1.0f;
    juce::String hoverText;

    /** Kept equal to the bypass overlay's visibility: the display then shows plain black. */
    bool coveredByOverlay = false;

    /** Set while the editor's size nudge is pending; read by the render thread. */
    std::atomic<bool> skipRender { false };

    /** The start-up text's flags, set by the panel's paint. */
    bool introRunning = false;
    bool introArmed = true;

private:
    ScopeFeed& scopeFeed;
    TestSynthAudioProcessor& owner;
    juce::Image frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveScope)
};

} // namespace zr5
