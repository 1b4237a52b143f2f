/*
  ==============================================================================

   This file is part of the JUCE library.
   Copyright (c) 2022 - Raw Material Software Limited

   JUCE is an open source library subject to commercial or open-source
   licensing.

   By using JUCE, you agree to the terms of both the JUCE 7 End-User License
   Agreement and JUCE Privacy Policy.

   End User License Agreement: www.juce.com/juce-7-licence
   Privacy Policy: www.juce.com/juce-privacy-policy

   Or: You may also use this code under the terms of the GPL v3 (see
   www.gnu.org/licenses).

   JUCE IS PROVIDED "AS IS" WITHOUT ANY WARRANTY, AND ALL WARRANTIES, WHETHER
   EXPRESSED OR IMPLIED, INCLUDING MERCHANTABILITY AND FITNESS FOR PURPOSE, ARE
   DISCLAIMED.

  ==============================================================================

   Adapted from JUCE's standalone plug-in wrapper for ZR-5 and ZR-5 Marlit by
   KIVO Audio, and distributed under the GPL v3 or later.

  ==============================================================================
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

class MainContentComponent;

/** The standalone window's constrainer: it asks the editor's own constrainer, so that every
    window size it allows is one the editor takes as it is (no resizing twice in a row).

    The window's border is taken off the proposed and previous bounds, the editor checks them,
    the border is added back, the proposed position is kept, and the edge opposite the one being
    dragged stays where it was. A change of size never takes the window beyond the display's
    user area (`limits`): a window too large for it shrinks, keeping the editor's proportions,
    and moves inside; a plain move keeps its size and goes where it is dragged. Without an
    editor constrainer the default check applies.
*/
class DecoratorConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop,
                      bool isStretchingLeft, bool isStretchingBottom,
                      bool isStretchingRight) override;

    void setMainContentComponent (MainContentComponent* newContent) noexcept
    {
        contentComponent = newContent;
    }

private:
    MainContentComponent* contentComponent = nullptr;
};

} // namespace zr5
