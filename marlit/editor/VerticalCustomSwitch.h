#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlit
{

/** A two-position lever (DRIVEMODE, DELAYSYNC): a 30 x 46 cap that sits at the top when on and
    20 pixels lower when off, inside a rounded 30 x 54 window.
*/
class VerticalCustomSwitch : public juce::ToggleButton
{
public:
    explicit VerticalCustomSwitch (const juce::String& parameterID);

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

    /** The cap's top edge for a state. */
    int capTopFor (bool on) const noexcept;

private:
    juce::String parameterID;
    juce::Image capImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalCustomSwitch)
};

} // namespace marlit
