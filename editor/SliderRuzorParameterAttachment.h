#pragma once

#include "editor/VerticalCustomSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zr5
{

/** Binds a fader to a parameter one way: the parameter moves the fader (host automation, MIDI
    controllers, reset), the fader's movements never reach the parameter, and drags are shown to
    the host as change gestures. It puts the fader into its normalised mode, so a two-choice
    parameter drives a continuous 0..1 fader.
*/
class SliderRuzorParameterAttachment : private juce::Slider::Listener
{
public:
    SliderRuzorParameterAttachment (juce::RangedAudioParameter& parameter,
                                    VerticalCustomSlider& slider,
                                    juce::UndoManager* undoManager = nullptr);
    ~SliderRuzorParameterAttachment() override;

    /** Hands the parameter's current value to the fader. */
    void sendInitialUpdate();

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    VerticalCustomSlider& slider;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderRuzorParameterAttachment)
};

} // namespace zr5
