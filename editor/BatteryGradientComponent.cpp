/*
 * Builds the bars afresh at each paint from the fader's current value and fills them with a
 * gradient that is rebuilt only when the size changes.
 */
#include "editor/BatteryGradientComponent.h"

#include "editor/SliderGeometry.h"

namespace zr5
{

BatteryGradientComponent::BatteryGradientComponent (VerticalCustomSlider* faderToFollow)
    : fader (faderToFollow)
{
}

void BatteryGradientComponent::resized()
{
    height = (float) getHeight();
    width = (float) getWidth();
    gradient =
        juce::ColourGradient (juce::Colour::fromString ("ffcacf4f"), 0.0f, 0.0f,
                              juce::Colour::fromString ("ff8e231d"), width * 0.25f, height, false);
}

void BatteryGradientComponent::paint (juce::Graphics& g)
{
    bars.clear();
    // This is the fader's position along its travel, not its raw value. Without a fader the bars
    // are drawn for position 0.
    const double p = fader != nullptr ? fader->valueToProportionOfLength (fader->getValue()) : 0.0;
    for (auto& bar : SliderGeometry::batteryBars (width, height, p))
        bars.addRectangle (bar);
    g.setGradientFill (gradient);
    g.fillPath (bars);
}

} // namespace zr5
