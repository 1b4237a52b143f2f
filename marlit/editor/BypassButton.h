#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace marlit
{

/** One of the two side bypass buttons. It draws nothing (the panel's artwork shows it); a press
    calls onClick.
*/
class BypassButton : public juce::Component
{
public:
    BypassButton();

    void mouseDown (const juce::MouseEvent&) override;

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassButton)
};

} // namespace marlit
