/*
 * Paints a two-position lever by drawing its cap at one of two heights inside a rounded window.
 */
#include "marlit/editor/VerticalCustomSwitch.h"

#include "marlit/editor/MarlitArtwork.h"

namespace marlit
{

VerticalCustomSwitch::VerticalCustomSwitch (const juce::String& id)
    : parameterID (id)
    , capImage (MarlitArtwork::verticalSwitchCap())
{
    setComponentID (parameterID);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBufferedToImage (true);
}

int VerticalCustomSwitch::capTopFor (bool on) const noexcept
{
    // On multiplies the free height by 0, off by 1: a 46-row cap in 66 rows sits at 0 or 20.
    return (int) ((float) (getHeight() - capImage.getHeight()) * (on ? 0.0f : 1.0f));
}

void VerticalCustomSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    juce::Path window;
    window.addRoundedRectangle (0.0f, 0.0f, 30.0f, 54.0f, 12.0f);
    // Must precede the drawing, or the lowered cap would show below row 54.
    g.reduceClipRegion (window);
    g.drawImageAt (capImage, 0, capTopFor (getToggleState()));
}

} // namespace marlit
