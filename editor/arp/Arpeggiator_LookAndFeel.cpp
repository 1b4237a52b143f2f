/*
 * Paints the strip's sliders from plain numbers: the callers pass in size, proportion and active
 * state, so nothing here reads a slider.
 */
#include "editor/arp/Arpeggiator_LookAndFeel.h"

namespace zr5
{

Arpeggiator_LookAndFeel::Arpeggiator_LookAndFeel()
{
    setColour (juce::Slider::thumbColourId, activeColour);
    setColour (juce::Slider::trackColourId, inactiveColour);
}

void Arpeggiator_LookAndFeel::drawArpTrack (juce::Graphics& g, float x, float width,
                                            float height) const
{
    g.setColour (inactiveColour);
    g.drawLine (x, height / 2.0f, width, height / 2.0f, lineThickness);
}

void Arpeggiator_LookAndFeel::drawArpThumb (juce::Graphics& g, float width, float height,
                                            float proportion, bool active) const
{
    const auto r = height / 2.0f;
    const auto p = width * proportion;
    g.setColour (active ? activeColour : inactiveColour);
    // Keeps the whole square inside the slider: at width 100 and height 10, a proportion of 0.98
    // gives 98, limited to 95.
    const auto centre = active ? (p < r ? r : juce::jmin (p, width - r)) : r;
    g.fillRect (centre - r, 0.0f, height, height);
}

} // namespace zr5
