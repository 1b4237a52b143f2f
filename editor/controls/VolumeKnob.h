#pragma once

#include "editor/controls/DisplaySlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zr5
{

/** The output-volume knob: the theme's knob picture turned by VOLUME through three quarters of
    a turn (the picture's own orientation is the minimum), under an invisible rotary slider that
    takes the mouse and is bound to the parameter. While the mouse is over it or drags it, the
    display reads "OUTPUT: n dB". Draws into a cached image of itself.
*/
class VolumeKnob : public juce::Component
{
public:
    VolumeKnob (juce::AudioProcessorValueTreeState& parameters, DisplaySlot displaySlot);
    ~VolumeKnob() override;

    /** The theme's knob picture (the panel's theme switch); an invalid picture draws nothing. */
    void setKnobPicture (const juce::Image& picture);

    juce::Slider& getSlider() noexcept { return slider; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Three quarters of a turn, in radians, from the minimum to the maximum. */
    static constexpr float fullTurn = 4.712389f;

private:
    void showLevel();

    juce::Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    DisplaySlot displaySlot;
    juce::Image knobPicture;
};

} // namespace zr5
