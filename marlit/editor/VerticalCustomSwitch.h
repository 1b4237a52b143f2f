#pragma once

#include "marlit/editor/CapSwitch.h"
#include "marlit/editor/MarlitArtwork.h"

namespace marlit
{

/** A two-position lever (DRIVEMODE, DELAYSYNC): a 30 x 46 cap that sits at the top when on and
    20 pixels lower when off, inside a rounded 30 x 54 window.
*/
class VerticalCustomSwitch : public CapSwitch
{
public:
    explicit VerticalCustomSwitch (const juce::String& parameterID)
        : CapSwitch (parameterID, MarlitArtwork::verticalSwitchCap(), Travel::upright,
                     { 30.0f, 54.0f, 12.0f })
    {
    }

    /** The cap's top edge for a state. */
    int capTopFor (bool on) const noexcept { return leverOffsetFor (capImage.getHeight(), on); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalCustomSwitch)
};

} // namespace marlit
