#pragma once

#include "editor/ZR5SlidersLookAndFeel.h"
#include "editor/widgets/CapFader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zr5
{

/** A vertical fader of the panel: its cap picture slides along the printed track by the value,
    drawn whole at every value (the printed track's rounded end does not cut its foot).

    It also carries the normalised mode that the chorus fader's attachment switches on
    (`isNormalised`): the fader then keeps the range 0..1 with no step, whatever range is given
    to it. Every read of the value goes through getValue(), which pins the range first; every way
    of setting, dragging or wheeling it drops the interval first.
*/
class VerticalCustomSlider : public CapFader
{
public:
    VerticalCustomSlider (const juce::String& name, ZR5SlidersLookAndFeel* lookAndFeel);

    /** While set, a translucent black plate is drawn over the fader. */
    bool dimmed = false;

    /** While set, the cap snaps to fixed pixel positions in the upper part of its travel. */
    bool stepped = false;

    /** Called when the mouse enters the fader. */
    std::function<void()> onMouseEnter;

    /** Normalised mode: set by the chorus attachment, never cleared. */
    bool isNormalised = false;

    /** The value; in normalised mode the range is first reset to 0..1 with no step. */
    double getValue();

    /** 0 in normalised mode, else the range's interval. */
    double getInterval();

    /** Sets the range; the fader keeps a copy, which its normalised mode works on. */
    void setNormalisableRange (juce::NormalisableRange<double> newRange);
    void setRange (double newMinimum, double newMaximum, double newInterval = 0.0);

    /** Sets the value; in normalised mode the interval is dropped first. */
    void setValue (double newValue,
                   juce::NotificationType notification = juce::sendNotificationAsync);

    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** The cap's drawn top: snapped first when `stepped`. */
    int drawnCapTop() override;

private:
    void dropInterval();
    void pinRange();

    juce::NormalisableRange<double> knownRange { 0.0, 10.0 };
    bool rangePinned = false;
    juce::Image capImage;
    ZR5SlidersLookAndFeel* look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalCustomSlider)
};

} // namespace zr5
