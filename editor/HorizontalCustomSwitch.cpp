/*
 * Draws a toggle button as one picture shifted sideways behind a rounded window, with the toggle
 * state choosing the shift. The look-and-feel is set on the button and also handed to
 * pickPicture() at each paint.
 */
#include "editor/HorizontalCustomSwitch.h"

#include "editor/SliderGeometry.h"

namespace zr5
{

HorizontalCustomSwitch::HorizontalCustomSwitch (const juce::String& name,
                                                ZR5SlidersLookAndFeel* lookAndFeel)
    : juce::ToggleButton (name)
    , look (lookAndFeel)
{
    setComponentID (name);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setLookAndFeel (lookAndFeel);
}

HorizontalCustomSwitch::~HorizontalCustomSwitch()
{
    // The look-and-feel is not owned here, so the button detaches from it before it is destroyed.
    setLookAndFeel (nullptr);
}

void HorizontalCustomSwitch::mouseEnter (const juce::MouseEvent&)
{
    if (onMouseEnter)
        onMouseEnter();
}

void HorizontalCustomSwitch::paint (juce::Graphics& g)
{
    ZR5SlidersLookAndFeel::pickPicture (look, ZR5SlidersLookAndFeel::Picture::horizontalSwitch,
                                        switchImage);

    // The window has a fixed size and must be clipped before drawing, or the parts of the picture
    // outside it would show.
    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, 68.0f, 33.0f, 14.0f);
    g.reduceClipRegion (clip);

    if (switchImage.isValid())
        g.drawImageAt (switchImage,
                       SliderGeometry::horizontalSwitchOffset (getWidth(), switchImage.getWidth(),
                                                               getToggleState()),
                       0);
}

} // namespace zr5
