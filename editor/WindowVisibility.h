#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** Whether any of a component can be seen on the screen: not while it or its window is hidden
    or minimised, nor while other windows stacked above its window cover the whole of it. Asks
    the X server (a round trip per window above), so callers ask a few times a second at most.
    Message thread only.
*/
namespace WindowVisibility
{
bool canBeSeen (const juce::Component& component);

/** The part of area left uncovered by the covers: empty when they cover all of it. */
juce::RectangleList<int> uncovered (juce::Rectangle<int> area,
                                    const juce::Array<juce::Rectangle<int>>& covers);
} // namespace WindowVisibility

} // namespace zr5
