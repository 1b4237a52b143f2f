#pragma once

#include "editor/arp/Arpeggiator_Slider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace zr5
{

class WaveScope;

/** One of the panel's two small popups (LFO fade, chaos): a rounded box with a caption and a
    slider that writes its amount into a processor setting, and shows a readout while under the
    mouse. A click inside it does not reach the panel's background.
*/
class AmountPopup : public juce::Component
{
public:
    struct Mapping
    {
        juce::String caption;                         ///< "LFO fade", "chaos"
        juce::String hoverText;                       ///< "LFO FADE", "CHAOS"
        std::function<float (double)> amountFor;      ///< slider position 0..1 to the setting
        std::function<double (float)> positionFor;    ///< the inverse
        std::function<juce::String (double)> readout; ///< the readout of a position
    };

    /** lookSource: the component whose look the slider takes (the arpeggiator strip). */
    AmountPopup (Mapping mapping, std::atomic<float>& setting, WaveScope** displaySlot,
                 juce::Component& lookSource);
    ~AmountPopup() override;

    /** Moves the slider to show the amount, which the setting holds already; nothing is stored.
        The slider stores an amount only when the user moves it. */
    void showAmount (float amount);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override {}

    juce::Colour fillColour { 0xff333333 };
    juce::Colour outlineColour { 0xffb4b4b4 };
    juce::Colour captionColour { 0xffffffff };
    int theme = 0;
    Arpeggiator_Slider slider { false, 1, false };
    juce::Label caption;

private:
    Mapping mapping;
    std::atomic<float>& setting;
    WaveScope** displaySlot;
};

} // namespace zr5
