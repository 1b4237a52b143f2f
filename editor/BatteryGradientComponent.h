#pragma once

#include "editor/VerticalCustomSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** The two coloured bars beside the battery fader, seen through the background's windows; their
    height follows the fader.
*/
class BatteryGradientComponent : public juce::Component
{
public:
    explicit BatteryGradientComponent (VerticalCustomSlider* faderToFollow);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Path bars;
    float height = 0.0f, width = 0.0f;
    juce::ColourGradient gradient;
    VerticalCustomSlider* fader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatteryGradientComponent)
};

} // namespace zr5
