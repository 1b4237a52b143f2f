/*
 * Makes a vertical slider whose cap is grabbed in place when pressed on its body, while a press
 * elsewhere moves the value there. Look hands the slider valueTrack() as its layout, so JUCE's own
 * mapping between value and position follows the cap's centre line. For a grab, mouseDown switches
 * to relative dragging before the base class sees the press, snapValue holds the value during that
 * call, and mouseUp switches back. Until setCapGeometry is called the body is empty and nothing
 * can be grabbed.
 */
#include "editor/widgets/CapFader.h"

namespace zr5
{

/** Lays a cap fader's value track out along its cap's centre line. */
struct CapFader::Look : juce::LookAndFeel_V4
{
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override
    {
        // One look is shared by the faders, so it holds no fader's data and finds the geometry
        // through the slider it is given.
        if (auto* fader = dynamic_cast<CapFader*> (&slider))
            return { fader->valueTrack(), {} };
        return juce::LookAndFeel_V4::getSliderLayout (slider);
    }
};

CapFader::CapFader (const juce::String& name)
    : juce::Slider (name)
{
    setSliderStyle (LinearVertical);
    setTextBoxStyle (NoTextBox, true, 0, 0);
    setLookAndFeel (&look.get());
}

CapFader::~CapFader()
{
    // The look member is destroyed before the Slider base, and the last fader takes the shared
    // look with it, so the slider must let go of it first.
    setLookAndFeel (nullptr);
}

void CapFader::setCapGeometry (int newCapHeight, int newMarkRow, juce::Range<int> newBodyRows)
{
    if (newCapHeight == capHeight && newMarkRow == markRow && newBodyRows == bodyRows)
        return;
    capHeight = newCapHeight;
    markRow = newMarkRow;
    bodyRows = newBodyRows;
    // Makes the slider ask for its layout again, because the track depends on the cap's height and
    // mark row.
    resized();
    repaint();
}

juce::Range<int> CapFader::bodyRowsOf (const juce::Image& picture)
{
    if (! picture.isValid())
        return {};
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    int first = -1, last = -1;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() >= 128)
            {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

juce::Rectangle<int> CapFader::valueTrack() const noexcept
{
    // With height 200, cap height 40 and mark row 20 the track covers rows 20 to 180, so the cap's
    // top travels from 0 to 160 and its bottom edge ends at 200. At least one row is kept for a
    // fader shorter than its cap.
    return { 0, markRow, getWidth(), juce::jmax (1, getHeight() - capHeight) };
}

float CapFader::capTop()
{
    return getPositionOfValue (getValue()) - (float) markRow;
}

int CapFader::drawnCapTop()
{
    return juce::roundToInt (capTop());
}

juce::Range<int> CapFader::drawnCapBody()
{
    return bodyRows + drawnCapTop();
}

void CapFader::mouseDown (const juce::MouseEvent& e)
{
    const auto body = drawnCapBody();
    grabbing = ! e.mods.isPopupMenu() && e.position.y >= (float) body.getStart()
        && e.position.y < (float) body.getEnd();
    if (grabbing)
    {
        // Relative to where the press landed, at the track's own scale.
        valueWhenGrabbed = getValue();
        setSliderSnapsToMousePosition (false);
        // The whole range takes as many pixels of drag as the track has rows: on 160 rows, 16
        // pixels are a tenth of the travel.
        setMouseDragSensitivity (valueTrack().getHeight());
    }
    // The base class already runs a drag step inside mouseDown, and its trip from value to
    // position and back could shift the value slightly. The flag covers that step only, so later
    // drags move the cap.
    pressing = true;
    juce::Slider::mouseDown (e);
    pressing = false;
}

void CapFader::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    if (grabbing)
        setSliderSnapsToMousePosition (true);
    grabbing = false;
}

double CapFader::snapValue (double attemptedValue, DragMode mode)
{
    // The press itself leaves a grabbed cap's value exactly as it was.
    if (grabbing && pressing)
        return valueWhenGrabbed;
    return juce::Slider::snapValue (attemptedValue, mode);
}

} // namespace zr5
