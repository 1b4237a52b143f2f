/*
 * Paints a ring whose look follows the public active flag, and passes mouse events to the display
 * slot and onClick.
 */
#include "editor/controls/CircularBtn.h"

namespace zr5
{

CircularBtn::CircularBtn (DisplaySlot slot)
    : displaySlot (slot)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void CircularBtn::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (active ? juce::Colours::white : juce::Colour (0xffb4b4b4));
    // The stroke straddles its path: at w = 20 the box runs from 2 to 18 and the line reaches 1 to
    // 19.
    g.drawEllipse (0.1f * w, 0.1f * w, 0.8f * w, 0.8f * w, 0.1f * w);
    if (active)
        g.fillEllipse (0.3f * w, 0.3f * h, 0.4f * w, 0.4f * h);
}

void CircularBtn::mouseEnter (const juce::MouseEvent&)
{
    DisplaySlotAccess::showReadout (displaySlot, hoverText);
}

void CircularBtn::mouseExit (const juce::MouseEvent&)
{
    DisplaySlotAccess::hideReadout (displaySlot);
}

void CircularBtn::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
    // Comes after onClick, which may have changed active.
    repaint();
}

} // namespace zr5
