/*
 * Turns control proportions and sizes into pixel positions for drawing, without keeping any state.
 */
#include "editor/SliderGeometry.h"

namespace zr5::SliderGeometry
{

float capOffset (double proportion, int componentHeight, int capHeight)
{
    return (float) ((double) (componentHeight - capHeight) * (1.0 - proportion));
}

float snapSteppedOffset (float f)
{
    struct Step
    {
        float upTo, becomes;
    };
    static constexpr Step steps[] { { 9, 9 },   { 17, 17 }, { 26, 26 }, { 33, 34 },
                                    { 42, 43 }, { 49, 50 }, { 57, 58 }, { 66, 66 },
                                    { 74, 74 }, { 82, 82 }, { 89, 90 } };
    if (f <= 0.0f)
        return f;
    // The first step whose upper limit reaches f wins, so the table must stay in ascending order:
    // 27 passes 26, meets 33 and becomes 34.
    for (auto& step : steps)
        if (f <= step.upTo)
            return step.becomes;
    return f;
}

std::array<juce::Rectangle<float>, 2> batteryBars (float width, float height, double proportion)
{
    // At proportion 0 and height 100, d is 0.87, so the bar starts at 87 and is 13 high.
    const float d = (float) ((1.0 - proportion) * 0.87);
    const float top = d * height;
    const float barHeight = height - d * height;
    return { juce::Rectangle<float> (width * 0.025f, top, 0.173f * width, barHeight),
             juce::Rectangle<float> (width * 0.781f, top, 0.173f * width, barHeight) };
}

} // namespace zr5::SliderGeometry
