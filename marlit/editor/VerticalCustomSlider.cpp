/*
 * Draws a fader's cap at the row the base class gives and notes, on each pointer move, whether the
 * pointer is over the track.
 */
#include "marlit/editor/VerticalCustomSlider.h"

#include "marlit/editor/MarlitArtwork.h"
#include "marlit/editor/PanelLayout.h"

namespace marlit
{

namespace
{
constexpr int capMarkRow = 30;
} // namespace

VerticalCustomSlider::VerticalCustomSlider (const juce::String& id)
    : zr5::CapFader (id)
    , parameterID (id)
    , capImage (MarlitArtwork::faderCap())
{
    setComponentID (parameterID);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setVelocityModeParameters (30.0, 0, 0.0, true);
    setBufferedToImage (true);
    setCapGeometry (capImage.getHeight(), capMarkRow, bodyRowsOf (capImage));
}

int VerticalCustomSlider::capTopFor (double proportion) const noexcept
{
    // The range runs upwards while y runs down, so the proportion is inverted: a 262-row fader
    // with a 68-row cap has 194 rows of travel, and 0.25 gives 145.5, cut to 145.
    return (int) ((double) (getHeight() - capImage.getHeight()) * (1.0 - proportion));
}

void VerticalCustomSlider::paint (juce::Graphics& g)
{
    g.drawImageAt (capImage, 0, drawnCapTop());
}

void VerticalCustomSlider::mouseMove (const juce::MouseEvent& event)
{
    juce::Slider::mouseMove (event);
    // The cap is tested as well as the track because at low values it hangs below the track's last
    // row.
    pointerOverTrack =
        event.y <= PanelLayout::faderTrackHeight || drawnCapBody().contains (event.y);
    setMouseCursor (pointerOverTrack ? juce::MouseCursor::PointingHandCursor
                                     : juce::MouseCursor::ParentCursor);
    repaint();
}

void VerticalCustomSlider::mouseEnter (const juce::MouseEvent& event)
{
    juce::Slider::mouseEnter (event);
    if (onMouseEnter)
        onMouseEnter();
}

} // namespace marlit
