#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlit
{

/** The panel's readout box: one line of dark text printed over the panel, no background. The
    text is shortened with an ellipsis when the box is too narrow.
*/
class CustomPresetTooltip : public juce::Component
{
public:
    CustomPresetTooltip() = default;

    void paint (juce::Graphics&) override;

    /** The font height for this box: (height - 2) x fontHeightRatio, never negative. */
    float fontHeight() const noexcept;

    juce::String text;
    float fontHeightRatio = 0.9f;
    juce::Font font;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomPresetTooltip)
};

} // namespace marlit
