#pragma once

#include "editor/widgets/LeverSwitch.h"

namespace marlit
{

/** A switch of the effect's panel: a cap picture of its own that slides in a window with corners
    of 12, painted into a cached image. */
class CapSwitch : public zr5::LeverSwitch
{
public:
    CapSwitch (const juce::String& parameterID, const juce::Image& cap, Travel travel,
               Window window);

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

protected:
    juce::Image capImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CapSwitch)
};

} // namespace marlit
