#pragma once

#include "marlit/editor/CapSwitch.h"
#include "marlit/editor/MarlitArtwork.h"

#include <functional>

namespace marlit
{

/** The SPEAKER slide switch: a 54 x 28 cap at the left when off and 16 pixels to the right when
    on, inside a rounded 68 x 33 window.
*/
class HorizontalCustomSwitch : public CapSwitch
{
public:
    explicit HorizontalCustomSwitch (const juce::String& parameterID)
        : CapSwitch (parameterID, MarlitArtwork::horizontalSwitchCap(), Travel::sideways,
                     { 68.0f, 33.0f, 12.0f })
    {
    }

    void mouseEnter (const juce::MouseEvent& event) override
    {
        // The button keeps its own hover look; the callback is extra.
        juce::ToggleButton::mouseEnter (event);
        if (onMouseEnter)
            onMouseEnter();
    }

    /** The cap's left edge for a state. */
    int capLeftFor (bool on) const noexcept { return leverOffsetFor (capImage.getWidth(), on); }

    std::function<void()> onMouseEnter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalCustomSwitch)
};

} // namespace marlit
