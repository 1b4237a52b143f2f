#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** A small horizontal slider of the arpeggiator strip and the popups: continuous, or moving in a
    few steps drawn as a row of squares or as a track with a thumb. Draws nothing unless its look
    (its own or a parent's) is an Arpeggiator_LookAndFeel.
*/
class Arpeggiator_Slider : public juce::Slider
{
public:
    Arpeggiator_Slider (bool stepped, int steps, bool drawStepsAsSquares);

    void paint (juce::Graphics& g) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

    // Drawn inactive (grey, at the left end), the slider takes no presses, drags or wheel moves;
    // the pointer still reaches the strip, so its hover readouts stay.
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event,
                         const juce::MouseWheelDetails& wheel) override;
    juce::MouseCursor getMouseCursor() override;

    bool isActive = false;
    const int numSteps;
    const bool drawSteps;
    const bool isStepped;
};

} // namespace zr5
