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
    where the cap is drawn. A press on the drawn cap itself grabs it where it is: the value stays,
    and a drag moves the cap with the pointer, pixel for pixel. The drawn cap is the picture's
    body (`bodyRows`): the transparent margin above it and the soft shadow below it take a press
    as the track does.
*/
class CapFader : public juce::Slider
{
public:
    explicit CapFader (const juce::String& name);
    ~CapFader() override;

    /** The cap picture's height, the row of its centre line and the rows of its body, all in
        fader pixels from the picture's top.
    */
    void setCapGeometry (int newCapHeight, int newMarkRow, juce::Range<int> newBodyRows);

    /** The rows of a cap picture that are its body: the first to the last row holding a pixel
        at least half opaque (an empty range for a picture without one).
    */
    static juce::Range<int> bodyRowsOf (const juce::Image& picture);

    /** The rows the cap's centre line travels: the slider's value track. */
    juce::Rectangle<int> valueTrack() const noexcept;

    /** The cap's top edge in the fader for the current value. */
    float capTop();

    /** Where the cap picture is drawn for the current value: its top edge, in whole fader
        pixels (capTop() rounded).
    */
    virtual int drawnCapTop();

    /** The rows of the fader that the drawn cap's body covers: where a press grabs it. */
    juce::Range<int> drawnCapBody();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    double snapValue (double attemptedValue, DragMode) override;

private:
    struct Look;

    int capHeight = 0, markRow = 0;
    juce::Range<int> bodyRows;
    bool grabbing = false, pressing = false;
    double valueWhenGrabbed = 0.0;
    juce::SharedResourcePointer<Look> look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CapFader)
};

} // namespace zr5
