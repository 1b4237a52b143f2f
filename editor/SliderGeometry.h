#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace zr5
{

/** Where the faders' caps, the switches' levers and the battery bars are drawn. Pure functions
    of the control's size and value, at design size.
*/
namespace SliderGeometry
{
/** Offset of a fader cap from the fader's top: (height - cap height) x (1 - p), top for the
    largest value.
*/
float capOffset (double proportion, int componentHeight, int capHeight);

/** The cap offset of a stepped fader: the upper part of the travel snaps to fixed pixels; 0 and
    anything above 89 stay as they are.
*/
float snapSteppedOffset (float offset);

/** The two battery bars for the fader's proportion p: full height at the top value, 13 % of
    it at the bottom.
*/
std::array<juce::Rectangle<float>, 2> batteryBars (float width, float height, double proportion);
} // namespace SliderGeometry

} // namespace zr5
