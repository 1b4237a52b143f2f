/*
 * Draws the icon for the toggle state and reports that state in the display. Painting records the
 * state and hovering reads the record, so the text matches the picture on screen.
 */
#include "editor/controls/MonoPolyButton.h"

#include "ZR5Art.h"
#include "editor/ReadoutFormat.h"

namespace zr5
{

MonoPolyButton::MonoPolyButton (DisplaySlot slot)
    : displaySlot (slot)
    , monoIcon (ZR5Art::ZR5_mono_svg, ZR5Art::ZR5_mono_svgSize)
    , polyIcon (ZR5Art::ZR5_poly_svg, ZR5Art::ZR5_poly_svgSize)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBufferedToImage (true);
}

void MonoPolyButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
    DisplaySlotAccess::showReadout (
        displaySlot,
        ReadoutFormat::forSwitch ("MONOPOLYSLIDER", stateAtLastPaint != 0 ? 1.0f : 0.0f));
}

void MonoPolyButton::mouseExit (const juce::MouseEvent& event)
{
    // The base handler runs on leaving, so the button's own over and down state is cleared even
    // though entering bypassed it.
    juce::ToggleButton::mouseExit (event);
    hovered = false;
    repaint();
    DisplaySlotAccess::hideReadout (displaySlot);
}

void MonoPolyButton::paint (juce::Graphics& g)
{
    stateAtLastPaint = getToggleState() ? 1 : 0;
    // A fresh drawable at each paint starts in its original colours, so the black replacement
    // below never has to be undone.
    drawable = (stateAtLastPaint != 0 ? polyIcon : monoIcon).createDrawable();
    if (drawable != nullptr && whiteIcon == 0)
        drawable->replaceColour (juce::Colours::white, juce::Colours::black);
    drawIconFitted (g, drawable.get(), getLocalBounds(), juce::RectanglePlacement::stretchToFit,
                    hovered ? 1.0f : 0.65f);
}

} // namespace zr5
