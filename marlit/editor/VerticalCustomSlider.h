#pragma once

#include "editor/widgets/CapFader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace marlit
{

/** One of the panel's faders: a vertical slider drawn as a cap picture sliding in its well.

    The cap (30 x 68, its centre line on rows 29 and 30, its body rows 3 to 56) is drawn unscaled
    and whole; on the panel's 30 x 262 fader it travels 194 pixels, so at the bottom of the range
    its foot reaches past the end of the 240-row well printed behind it. The pointer counts as
    over the track within those 240 rows and on the drawn cap (the readout timer reads the flag).
*/
class VerticalCustomSlider : public zr5::CapFader
{
public:
    explicit VerticalCustomSlider (const juce::String& parameterID);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;

    /** The cap's top edge in the fader for a proportion 0..1 of the range. */
    int capTopFor (double proportion) const noexcept;

    bool isPointerOverTrack() const noexcept { return pointerOverTrack; }

    std::function<void()> onMouseEnter;

private:
    bool pointerOverTrack = false;
    juce::String parameterID;
    juce::Image capImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalCustomSlider)
};

} // namespace marlit
