/*
 * Draws a two-position slide switch by placing one cap picture inside a rounded window, and
 * reports when the pointer enters. The toggle state alone picks the cap's position.
 */
#include "marlit/editor/HorizontalCustomSwitch.h"

#include "marlit/editor/MarlitArtwork.h"

namespace marlit
{

HorizontalCustomSwitch::HorizontalCustomSwitch (const juce::String& id)
    : parameterID (id)
    , capImage (MarlitArtwork::horizontalSwitchCap())
{
    setComponentID (parameterID);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBufferedToImage (true);
}

int HorizontalCustomSwitch::capLeftFor (bool on) const noexcept
{
    // The travel is whatever width the cap leaves free: 70 wide with a 54 cap gives 0 when off and
    // 16 when on.
    return (int) ((float) (getWidth() - capImage.getWidth()) * (on ? 1.0f : 0.0f));
}

void HorizontalCustomSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    juce::Path window;
    window.addRoundedRectangle (0.0f, 0.0f, 68.0f, 33.0f, 12.0f);
    g.reduceClipRegion (window);
    g.drawImageAt (capImage, capLeftFor (getToggleState()), 0);
}

void HorizontalCustomSwitch::mouseEnter (const juce::MouseEvent& event)
{
    // The button keeps its own hover look; the callback is extra.
    juce::ToggleButton::mouseEnter (event);
    if (onMouseEnter)
        onMouseEnter();
}

} // namespace marlit
