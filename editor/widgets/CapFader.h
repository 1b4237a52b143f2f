#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** A vertical fader drawn as a cap picture sliding along a printed track, for both products'
    panels.

    The slider's own value track is the path of the cap's centre line: from `markRow` (the line's
    row in the picture, the top value) down to the fader's height less the cap's height, plus
    `markRow` (the bottom value). So the line sits exactly where the slider puts the value: a
    press on the track moves the value to the point pressed and the line there, and capTop() is
    where the cap is drawn. A press on the cap itself grabs it where it is: the value stays, and
    a drag moves the cap with the pointer, pixel for pixel.
*/
class CapFader : public juce::Slider
{
public:
    explicit CapFader (const juce::String& name);
    ~CapFader() override;

    /** The cap picture's height and the row of its centre line, both in fader pixels. */
    void setCapGeometry (int newCapHeight, int newMarkRow);

    /** The rows the cap's centre line travels: the slider's value track. */
    juce::Rectangle<int> valueTrack() const noexcept;

    /** The cap's top edge in the fader for the current value. */
    float capTop();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    double snapValue (double attemptedValue, DragMode) override;

private:
    struct Look;

    int capHeight = 0, markRow = 0;
    bool grabbing = false, pressing = false;
    double valueWhenGrabbed = 0.0;
    juce::SharedResourcePointer<Look> look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CapFader)
};

} // namespace zr5
