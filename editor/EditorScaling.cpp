#include "editor/EditorScaling.h"

#include "editor/widgets/EditorSizeConstrainer.h"

#include <cmath>

namespace zr5::EditorScaling
{

float clampScale (float guiScale)
{
    if (std::isnan (guiScale))
        return defaultScale;
    return juce::jlimit ((float) minWidth / (float) designWidth, 1.0f, guiScale);
}

juce::Point<int> initialSize (float guiScale)
{
    // The stored scale is a width over 2174: the nearest whole width is that width itself.
    const int w =
        juce::jlimit (minWidth, maxWidth, juce::roundToInt (clampScale (guiScale) * 2174.0f));
    return { w, editorHeightForWidth (w, (float) aspectRatio(), minHeight, maxHeight) };
}

juce::Rectangle<int> waveDisplayBounds (float w, float h)
{
    return { (int) (w * 78.0f / 2174.0f), (int) (h * 137.0f / 836.0f), (int) (w * 378.0f / 2174.0f),
             (int) (h * 245.0f / 836.0f) };
}

} // namespace zr5::EditorScaling
