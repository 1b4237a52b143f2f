#pragma once

#include "editor/PanelSwitch.h"

namespace zr5
{

/** A two-position vertical switch of the panel: its lever picture sits at the top when on and
    at the bottom when off, in a 33 x 72 window. Clicking toggles it as any toggle button.
*/
class VerticalCustomSwitch : public PanelSwitch
{
public:
    VerticalCustomSwitch (const juce::String& name, ZR5SlidersLookAndFeel* lookAndFeel)
        : PanelSwitch (name, lookAndFeel, ZR5SlidersLookAndFeel::Picture::verticalSwitch,
                       Travel::upright, { 33.0f, 72.0f, 14.0f })
    {
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalCustomSwitch)
};

} // namespace zr5
