/*
 * Turns mouse events into a hover flag, readout text and a callback, and paints whatever drawable
 * the subclass prepares. Subclasses join in through virtual hooks, so the order inside each
 * handler matters to them.
 */
#include "editor/controls/IconButton.h"

namespace zr5
{

IconButton::IconButton (DisplaySlot slot, const juce::String& text, Look lookToUse)
    : displaySlot (slot)
    , hoverText (text)
    , look (lookToUse)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void IconButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
    DisplaySlotAccess::showReadout (displaySlot, getHoverText());
    // Runs last, so a subclass hook already sees hovered set and can replace the text just
    // written.
    entered();
}

void IconButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
    DisplaySlotAccess::hideReadout (displaySlot);
}

void IconButton::mouseDown (const juce::MouseEvent&)
{
    if (showsTextOnPress())
        DisplaySlotAccess::showReadout (displaySlot, getHoverText());
    if (onClick)
        onClick();
}

void IconButton::paint (juce::Graphics& g)
{
    drawIconFitted (g, prepareIcon(), getLocalBounds(), look.placement,
                    hovered ? look.hoveredOpacity : look.restingOpacity);
}

} // namespace zr5
