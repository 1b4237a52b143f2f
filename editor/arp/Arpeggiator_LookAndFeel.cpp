#include "editor/arp/Arpeggiator_LookAndFeel.h"

namespace zr5
{

Arpeggiator_LookAndFeel::Arpeggiator_LookAndFeel()
{
    setColour (juce::Slider::thumbColourId, activeColour);
    setColour (juce::Slider::trackColourId, trackColour);
}

void Arpeggiator_LookAndFeel::drawTrack (juce::Graphics& g, float x, float width,
                                         float height) const
{
    g.setColour (trackColour);
    g.fillRoundedRectangle (x, height / 2.0f, width, height / 2.0f, cornerSize);
}

void Arpeggiator_LookAndFeel::drawThumb (juce::Graphics& g, float width, float height,
                                         float proportion, bool active) const
{
    const auto r = height / 2.0f;
    const auto p = width * proportion;
    g.setColour (active ? activeColour : trackColour);
    const auto centre = active ? (p < r ? r : juce::jmin (p, width - r)) : r;
    g.fillEllipse (centre - r, 0.0f, 2.0f * r, 2.0f * r);
}

} // namespace zr5
