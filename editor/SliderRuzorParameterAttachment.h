#pragma once

#include "editor/VerticalCustomSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace zr5
{

/** Binds a fader to a parameter one way: the parameter moves the fader (host automation, MIDI
    controllers, reset), the fader's movements never reach the parameter, and drags are shown to
    the host as change gestures. It puts the fader into its normalised mode, so a two-choice
    parameter drives a continuous 0..1 fader.

    With a show function, the fader shows a setting of its own that the parameter's changes set
    (the chorus amount, which the "Chorus" switch sets to 0 or 1): each update of the parameter,
    the first one included, calls the function instead of handing the parameter's value to the
    fader, on the message thread, whenever the update arrives. A host that builds the editor
    before it attaches the view gets the first update later, posted to the framework's own
    message thread; it still shows the setting, never the switch.
*/
class SliderRuzorParameterAttachment : private juce::Slider::Listener
{
public:
    SliderRuzorParameterAttachment (juce::RangedAudioParameter& parameter,
                                    VerticalCustomSlider& slider,
                                    juce::UndoManager* undoManager = nullptr,
                                    std::function<void()> show = {});
    ~SliderRuzorParameterAttachment() override;

    /** Hands the parameter's current value to the fader, or calls the show function. */
    void sendInitialUpdate();

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    VerticalCustomSlider& slider;
    std::function<void()> show;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderRuzorParameterAttachment)
};

} // namespace zr5
