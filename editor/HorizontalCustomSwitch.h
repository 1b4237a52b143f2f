#pragma once

#include "editor/ZR5SlidersLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zr5
{

/** A two-position sideways switch of the panel: lever left when off, right when on. Entering it
    calls `onMouseEnter` only (no hover state change, so no state-change callback).
*/
class HorizontalCustomSwitch : public juce::ToggleButton
{
public:
    HorizontalCustomSwitch (const juce::String& name, ZR5SlidersLookAndFeel* lookAndFeel);
    ~HorizontalCustomSwitch() override;

    std::function<void()> onMouseEnter;

    void mouseEnter (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::Image switchImage;
    ZR5SlidersLookAndFeel* look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalCustomSwitch)
};

} // namespace zr5
