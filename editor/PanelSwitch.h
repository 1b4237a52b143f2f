#pragma once

#include "editor/ZR5SlidersLookAndFeel.h"
#include "editor/widgets/LeverSwitch.h"

namespace zr5
{

/** A switch of the synthesizer's panel: its lever picture follows the colour theme of the
    panel's look-and-feel, which it uses while it lives. */
class PanelSwitch : public LeverSwitch
{
public:
    PanelSwitch (const juce::String& name, ZR5SlidersLookAndFeel* lookAndFeel,
                 ZR5SlidersLookAndFeel::Picture lever, Travel travel, Window window);
    ~PanelSwitch() override;

    void paint (juce::Graphics&) override;

private:
    ZR5SlidersLookAndFeel* look;
    ZR5SlidersLookAndFeel::Picture leverPicture;
    juce::Image switchImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelSwitch)
};

} // namespace zr5
