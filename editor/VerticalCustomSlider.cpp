/*
 * Draws a panel fader's cap and keeps its value range in step with a normalised mode. While
 * isNormalised is set, a read pins the range to 0..1, and a write, drag or wheel move first
 * removes the interval. Both work on knownRange, the copy taken whenever a range is given; with
 * the mode off, those calls reach the base slider unchanged.
 */
#include "editor/VerticalCustomSlider.h"

#include "editor/SliderGeometry.h"

namespace zr5
{

namespace
{
/** Every theme's cap picture: 82 rows, its centre line's two bright rows 34 and 35, its body
    rows 4 to 65 (a shadow below). The picture itself is fetched at the first paint. */
constexpr int capPictureHeight = 82, capMarkRow = 35;
// The end is exclusive, so 66 keeps row 65 in the body.
constexpr juce::Range<int> capBodyRows { 4, 66 };
} // namespace

VerticalCustomSlider::VerticalCustomSlider (const juce::String& name,
                                            ZR5SlidersLookAndFeel* lookAndFeel)
    : CapFader (name)
    , look (lookAndFeel)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setComponentID (name);
    // Holding Ctrl swaps to a velocity drag; the threshold of 0 lets even the slowest movement
    // count.
    setVelocityModeParameters (30.0, 0, 0.0, true, juce::ModifierKeys::ctrlModifier);
    setCapGeometry (capPictureHeight, capMarkRow, capBodyRows);
}

void VerticalCustomSlider::setNormalisableRange (juce::NormalisableRange<double> newRange)
{
    // A newly given range unpins the fader, so in normalised mode the next getValue() replaces it
    // with 0..1 again. The copy has to be taken before newRange is moved from.
    knownRange = newRange;
    rangePinned = false;
    juce::Slider::setNormalisableRange (std::move (newRange));
}

void VerticalCustomSlider::setRange (double newMinimum, double newMaximum, double newInterval)
{
    setNormalisableRange ({ newMinimum, newMaximum, newInterval });
}

void VerticalCustomSlider::dropInterval()
{
    // Only the step goes here; the ends stay until pinRange() runs. A range of 0..10 in steps of
    // 0.1 becomes a stepless 0..10.
    if (isNormalised && knownRange.interval != 0.0)
    {
        knownRange.interval = 0.0;
        juce::Slider::setNormalisableRange (knownRange);
    }
}

void VerticalCustomSlider::pinRange()
{
    if (! isNormalised || rangePinned)
        return;
    knownRange =
        juce::NormalisableRange<double> (0.0, 1.0, 0.0, knownRange.skew, knownRange.symmetricSkew);
    // The base version is called directly, since this class's own would clear rangePinned again.
    juce::Slider::setNormalisableRange (knownRange);
    rangePinned = true;
}

double VerticalCustomSlider::getValue()
{
    pinRange();
    return juce::Slider::getValue();
}

double VerticalCustomSlider::getInterval()
{
    return isNormalised ? 0.0 : juce::Slider::getInterval();
}

void VerticalCustomSlider::setValue (double newValue, juce::NotificationType notification)
{
    dropInterval();
    juce::Slider::setValue (newValue, notification);
}

double VerticalCustomSlider::proportionOfLengthToValue (double proportion)
{
    dropInterval();
    return juce::Slider::proportionOfLengthToValue (proportion);
}

double VerticalCustomSlider::valueToProportionOfLength (double value)
{
    dropInterval();
    return juce::Slider::valueToProportionOfLength (value);
}

void VerticalCustomSlider::mouseEnter (const juce::MouseEvent&)
{
    if (onMouseEnter)
        onMouseEnter();
}

void VerticalCustomSlider::mouseDown (const juce::MouseEvent& e)
{
    dropInterval();
    // Called for its effect alone: the range is pinned before the base handler starts the drag.
    getValue();
    CapFader::mouseDown (e);
}

void VerticalCustomSlider::mouseDrag (const juce::MouseEvent& e)
{
    dropInterval();
    juce::Slider::mouseDrag (e);
}

void VerticalCustomSlider::mouseWheelMove (const juce::MouseEvent& e,
                                           const juce::MouseWheelDetails& wheel)
{
    dropInterval();
    juce::Slider::mouseWheelMove (e, wheel);
}

int VerticalCustomSlider::drawnCapTop()
{
    getValue();
    const auto f = capTop();
    return juce::roundToInt (stepped ? SliderGeometry::snapSteppedOffset (f) : f);
}

void VerticalCustomSlider::paint (juce::Graphics& g)
{
    ZR5SlidersLookAndFeel::pickPicture (look, ZR5SlidersLookAndFeel::Picture::faderCap, capImage);

    // Whole at either end of its travel: the cap's foot reaches past the printed track's end.
    if (capImage.isValid())
        g.drawImageAt (capImage, 0, drawnCapTop());

    // The plate comes after the cap so that it darkens the cap too: black at 38 of 255, about 15
    // %, from x 3 to 31.
    if (dimmed)
    {
        juce::Path track;
        track.addRoundedRectangle (0.0f, 0.0f, 35.0f, 256.0f, 14.0f);
        g.reduceClipRegion (track);
        g.setColour (juce::Colour::fromRGBA (0, 0, 0, 38));
        g.fillRoundedRectangle (3.0f, 6.0f, 28.0f, 250.0f, 8.0f);
    }
}

} // namespace zr5
