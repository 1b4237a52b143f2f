/*
 * Places the lever picture from the button's toggle state and draws it inside a rounded clip. The
 * travel direction decides which axis moves.
 */
#include "editor/widgets/LeverSwitch.h"

namespace zr5
{

LeverSwitch::LeverSwitch (const juce::String& buttonName, const juce::String& componentId,
                          Travel travelToUse, Window windowToUse)
    : juce::ToggleButton (buttonName)
    , travel (travelToUse)
    , window (windowToUse)
{
    setComponentID (componentId);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

int LeverSwitch::leverOffsetFor (int leverLength, bool on) const noexcept
{
    // Offsets count from the left or top, so an upright lever negates the state: 60 high with a 20
    // long lever, it sits at 0 when on and 40 when off.
    return travel == Travel::sideways ? leverOffset (getWidth(), leverLength, on)
                                      : leverOffset (getHeight(), leverLength, ! on);
}

void LeverSwitch::paintLever (juce::Graphics& g, const juce::Image& lever) const
{
    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, window.width, window.height, window.cornerRadius);
    // This clip stays on g after the return, even without a valid picture.
    g.reduceClipRegion (clip);

    if (! lever.isValid())
        return;

    const bool on = getToggleState();
    if (travel == Travel::sideways)
        g.drawImageAt (lever, leverOffsetFor (lever.getWidth(), on), 0);
    else
        g.drawImageAt (lever, 0, leverOffsetFor (lever.getHeight(), on));
}

} // namespace zr5
