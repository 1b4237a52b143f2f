#pragma once

#include "editor/PanelSwitch.h"

#include <functional>

namespace zr5
{

/** A two-position sideways switch of the panel: lever left when off, right when on, in a
    68 x 33 window. Entering it calls `onMouseEnter` only (no hover state change, so no
    state-change callback).
*/
class HorizontalCustomSwitch : public PanelSwitch
{
public:
    HorizontalCustomSwitch (const juce::String& name, ZR5SlidersLookAndFeel* lookAndFeel)
        : PanelSwitch (name, lookAndFeel, ZR5SlidersLookAndFeel::Picture::horizontalSwitch,
                       Travel::sideways, { 68.0f, 33.0f, 14.0f })
    {
    }

    std::function<void()> onMouseEnter;

    void mouseEnter (const juce::MouseEvent&) override
    {
        if (onMouseEnter)
            onMouseEnter();
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalCustomSwitch)
};

} // namespace zr5
