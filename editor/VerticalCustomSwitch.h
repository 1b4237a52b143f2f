#pragma once

#include "editor/ZR5SlidersLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** A two-position vertical switch of the panel: its lever picture sits at the top when on and
    at the bottom when off. Clicking toggles it as any toggle button.
*/
class VerticalCustomSwitch : public juce::ToggleButton
{
public:
    VerticalCustomSwitch (const juce::String& name, ZR5SlidersLookAndFeel* lookAndFeel);
    ~VerticalCustomSwitch() override;

    void paint (juce::Graphics&) override;

private:
    juce::Image switchImage;
    ZR5SlidersLookAndFeel* look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalCustomSwitch)
};

} // namespace zr5
