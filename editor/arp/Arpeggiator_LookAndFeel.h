#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** The look of the arpeggiator strip and of the LFO fade and chaos popups' sliders: a thin line for
    the track, a square thumb, themed fill.
*/
class Arpeggiator_LookAndFeel : public juce::LookAndFeel_V4
{
public:
    Arpeggiator_LookAndFeel();

    /** A line of lineThickness from (x, height / 2) to (width, height / 2) in the inactive colour.
     */
    void drawArpTrack (juce::Graphics& g, float x, float width, float height) const;

    /** A square of the slider's height: centred on width x proportion (0 to 1) and kept inside the
        slider when active; at the left end in the inactive colour otherwise.
    */
    void drawArpThumb (juce::Graphics& g, float width, float height, float proportion,
                       bool active) const;

    juce::Colour fillColour { 0xff333333 };
    juce::Colour inactiveColour { 0xffb4b4b4 };
    juce::Colour activeColour { 0xffffffff };
    /** The sliders' track and the strip's outline and divider lines, in pixels. */
    float lineThickness = 2.0f;
    int themeIndex = 0;
};

} // namespace zr5
