#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** The black backdrop behind everything on the panel. */
class BlackMuco : public juce::Component
{
public:
    BlackMuco() { setBufferedToImage (true); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

} // namespace zr5
