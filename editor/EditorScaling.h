#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zr5
{

/** The editor frame's size maths: the fixed design scaled as a whole. Pure functions. */
namespace EditorScaling
{
constexpr int designWidth = 2174;
constexpr int designHeight = 836;
constexpr int minWidth = 838;
constexpr int minHeight = 322;
constexpr int maxWidth = 2174;
constexpr int maxHeight = 836;
constexpr float defaultScale = 1306.0f / 2174.0f;

/** Width over height of the design, in single precision as the frame uses it. */
inline double aspectRatio()
{
    return (double) (2174.0f / 836.0f);
}

/** A stored GUI scale made safe: NaN gives the default, anything else is held between the
    smallest and the largest editor width.
*/
float clampScale (float guiScale);

/** The editor's first size for a stored GUI scale: the nearest whole width to scale x 2174 within
    the limits, and the height that goes with it (editorHeightForWidth()), so that an editor
    reopened from the scale it stored has exactly the size it was closed at.
*/
juce::Point<int> initialSize (float guiScale);

/** Where the wave display sits in an editor of the given size. */
juce::Rectangle<int> waveDisplayBounds (float width, float height);

/** The GUI scale an editor of this width stores. */
inline float scaleForWidth (float width)
{
    return width / 2174.0f;
}
} // namespace EditorScaling

} // namespace zr5
