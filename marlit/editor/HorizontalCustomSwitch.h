#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace marlit
{

/** The SPEAKER slide switch: a 54 x 28 cap at the left when off and 16 pixels to the right when
    on, inside a rounded 68 x 33 window.
*/
class HorizontalCustomSwitch : public juce::ToggleButton
{
public:
    explicit HorizontalCustomSwitch (const juce::String& parameterID);

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;
    void mouseEnter (const juce::MouseEvent&) override;

    /** The cap's left edge for a state. */
    int capLeftFor (bool on) const noexcept;

    std::function<void()> onMouseEnter;

private:
    juce::String parameterID;
    juce::Image capImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalCustomSwitch)
};

} // namespace marlit
