#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** The look of the arpeggiator strip and of the LFO fade and chaos popups' sliders: a light track
    on the lower half, a round thumb, themed fill.
*/
class Arpeggiator_LookAndFeel : public juce::LookAndFeel_V4
{
public:
    Arpeggiator_LookAndFeel();

    /** Fills the lower half of (x, 0, width, height) in the inactive colour. */
    void drawTrack (juce::Graphics& g, float x, float width, float height) const;

    /** A circle of the slider's height: at the proportion, kept inside, when active; at the left
        end in the inactive colour otherwise.
    */
    void drawThumb (juce::Graphics& g, float width, float height, float proportion,
                    bool active) const;

    juce::Colour fillColour { 0xff333333 };
    juce::Colour trackColour { 0xffb4b4b4 };
    juce::Colour activeColour { 0xffffffff };
    /** The strip's outline and divider lines. */
    float lineThickness = 2.0f;
    /** Corner size of the sliders' track. */
    float cornerSize = 2.0f;
    int themeIndex = 0;
};

} // namespace zr5
