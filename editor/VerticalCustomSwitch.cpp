/*
 * Draws a two-position switch by placing one lever picture behind a rounded window, its offset
 * worked out from the toggle state at each paint. Clicks are left to the toggle button base.
 */
#include "editor/VerticalCustomSwitch.h"

#include "editor/SliderGeometry.h"

namespace zr5
{

VerticalCustomSwitch::VerticalCustomSwitch (const juce::String& name,
                                            ZR5SlidersLookAndFeel* lookAndFeel)
    : juce::ToggleButton (name)
    , look (lookAndFeel)
{
    setComponentID (name);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setLookAndFeel (lookAndFeel);
}

VerticalCustomSwitch::~VerticalCustomSwitch()
{
    // JUCE expects a look-and-feel to be detached before either side is destroyed.
    setLookAndFeel (nullptr);
}

void VerticalCustomSwitch::paint (juce::Graphics& g)
{
    ZR5SlidersLookAndFeel::pickPicture (look, ZR5SlidersLookAndFeel::Picture::verticalSwitch,
                                        switchImage);

    // The clip must precede the drawing: it hides whatever part of the picture lies outside the
    // window.
    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, 33.0f, 72.0f, 14.0f);
    g.reduceClipRegion (clip);

    if (switchImage.isValid())
        g.drawImageAt (switchImage, 0,
                       SliderGeometry::verticalSwitchOffset (getHeight(), switchImage.getHeight(),
                                                             getToggleState()));
}

} // namespace zr5
