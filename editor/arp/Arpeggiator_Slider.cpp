/*
 * Turns a plain slider into one that is either continuous or moves over whole step numbers from 0,
 * and paints its own value. Mouse input passes through the isActive gate to the base slider, which
 * asks snapValue for the value to store. Painting then reads that value back as a cell index or as
 * a proportion for the look's track and thumb.
 */
#include "editor/arp/Arpeggiator_Slider.h"

#include "editor/arp/ArpStripMapping.h"
#include "editor/arp/Arpeggiator_LookAndFeel.h"

namespace zr5
{

// A stepped slider has at least two steps, so its range is never empty and paint can divide by its
// maximum.
Arpeggiator_Slider::Arpeggiator_Slider (bool stepped, int steps, bool drawStepsAsSquares)
    : numSteps (stepped ? juce::jmax (steps, 2) : 1)
    , drawSteps (drawStepsAsSquares)
    , isStepped (stepped)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Three steps give the range 0 to 2. The interval of 0 leaves the base slider without rounding
    // of its own, so whole steps come from snapValue during mouse input; a value set from code is
    // not snapped.
    setRange (0.0, stepped ? numSteps - 1 : 1.0, 0.0);
}

double Arpeggiator_Slider::snapValue (double attemptedValue, DragMode)
{
    if (! isStepped)
        return attemptedValue;

    // The base slider can only give a position for linear styles, so other styles pass 0.
    const auto position =
        isHorizontal() || isVertical() ? (double) getPositionOfValue (attemptedValue) : 0.0;
    return ArpStripMapping::snapStep (attemptedValue, numSteps, getWidth(), getHeight(), position);
}

void Arpeggiator_Slider::mouseDown (const juce::MouseEvent& event)
{
    if (isActive)
        juce::Slider::mouseDown (event);
}

void Arpeggiator_Slider::mouseDrag (const juce::MouseEvent& event)
{
    if (isActive)
        juce::Slider::mouseDrag (event);
}

void Arpeggiator_Slider::mouseUp (const juce::MouseEvent& event)
{
    if (isActive)
        juce::Slider::mouseUp (event);
}

void Arpeggiator_Slider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (isActive)
        juce::Slider::mouseDoubleClick (event);
}

void Arpeggiator_Slider::mouseWheelMove (const juce::MouseEvent& event,
                                         const juce::MouseWheelDetails& wheel)
{
    if (isActive)
        juce::Slider::mouseWheelMove (event, wheel);
    else
        juce::Component::mouseWheelMove (event, wheel); // passes the wheel on to the parent
}

juce::MouseCursor Arpeggiator_Slider::getMouseCursor()
{
    return isActive ? juce::Slider::getMouseCursor() : juce::MouseCursor::NormalCursor;
}

void Arpeggiator_Slider::paint (juce::Graphics& g)
{
    auto* look = dynamic_cast<Arpeggiator_LookAndFeel*> (&getLookAndFeel());
    if (look == nullptr)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (isStepped && drawSteps)
    {
        // Squares and the gaps between them are equally wide, so three steps take five cells. At
        // 50 by 12 each cell is 10 wide and the row is centred vertically; at 50 by 8 the height
        // limits the side to 8 and the row starts at x = 5.
        const auto cells = 2 * numSteps - 1;
        const auto fits = h >= w / (float) cells;
        const auto side = fits ? w / (float) cells : h;
        const auto x0 = fits ? 0.0f : w * 0.5f - (float) cells * h * 0.5f;
        const auto y = h * 0.5f - side * 0.5f;

        g.setColour (look->inactiveColour);
        for (int c = 0; c < cells; c += 2)
            g.fillRect (x0 + (float) c * side, y, side, side);

        if (isActive)
        {
            g.setColour (look->activeColour);
            // A step is two cells wide, square plus gap: with side 8 and x0 = 5, value 2 lands at
            // 37, on the third square.
            g.fillRect (x0 + 2.0f * side * (float) getValue(), y, side, side);
        }
        return;
    }

    // Step values start at 0, so dividing by the maximum is enough: value 3 of ten steps gives
    // 3/9. The continuous case goes through the slider's own mapping, which also honours a skew.
    const auto proportion = isStepped ? getValue() / juce::jmax (getMinimum(), getMaximum())
                                      : valueToProportionOfLength (getValue());
    look->drawArpTrack (g, 0.0f, w, h);
    look->drawArpThumb (g, w, h, (float) proportion, isActive);
}

} // namespace zr5
