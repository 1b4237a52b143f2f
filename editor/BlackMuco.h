#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** The opaque black backdrop behind everything on the panel. */
class BlackMuco : public juce::Component
{
public:
    BlackMuco();
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlackMuco)
};

} // namespace zr5
