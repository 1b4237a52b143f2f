#pragma once

#include "editor/ReadoutFormat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace zr5
{

/** Makes the callbacks by which the panel's faders, switches and toggles write their readouts.

    A fader's hover callback always writes; its value callback writes only while the mouse is
    over it or drags it, so automation, presets and RE-GEN leave the readout alone, and then runs
    the fader's extra work in every case. A switch's state callback first swaps its shared place
    (if any), writes only while hovered, then runs its follow-up (the background's overlay).
    Sliders are taken by their own type, so a fader's own getValue (the normalised mode) is used.
    The callbacks keep references to their controls and the parameter tree, not to this object.
*/
class ReadoutCallbacks
{
public:
    using Show = std::function<void (const juce::String&)>;
    using Work = std::function<void()>;

    ReadoutCallbacks (juce::AudioProcessorValueTreeState& parameters, Show show);

    /** The fader's text now: its proportion and value through its own range. */
    template <typename SliderType>
    static juce::String sliderText (SliderType& slider, const juce::String& parameterId)
    {
        const double v = slider.getValue();
        const double p = slider.valueToProportionOfLength (slider.getValue());
        return ReadoutFormat::forSlider (parameterId, p, v);
    }

    template <typename SliderType>
    Work onHover (SliderType& slider, const juce::String& parameterId) const
    {
        return [show = show, &slider, parameterId] { show (sliderText (slider, parameterId)); };
    }

    template <typename SliderType>
    Work onValue (SliderType& slider, const juce::String& parameterId, Work extraWork = {}) const
    {
        return [show = show, &slider, parameterId, extraWork]
        {
            if (slider.isMouseOverOrDragging())
                show (sliderText (slider, parameterId));
            if (extraWork)
                extraWork();
        };
    }

    /** A switch or toggle bound to parameterId. */
    Work onState (juce::Button& button, const juce::String& parameterId, Work swapPlace = {},
                  Work followUp = {}) const;

    /** A toggle whose readout is a fixed text (the LFO fade toggle). */
    Work onStateFixed (juce::Button& button, const juce::String& text) const;

    /** The switch's text from its parameter's normalised value; empty for a missing ID. */
    juce::String switchText (const juce::String& parameterId) const;

private:
    juce::AudioProcessorValueTreeState& parameters;
    Show show;
};

} // namespace zr5
