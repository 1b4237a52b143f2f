#pragma once

#include "editor/controls/DisplaySlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zr5
{

/** A round radio button of the MIDI CC popup: a ring, with a dot in it while active.

    Entering shows its hover text in the wave display, leaving hides the readout, and a press
    calls onClick and repaints. The popup decides which button is active.
*/
class CircularBtn : public juce::Component
{
public:
    explicit CircularBtn (DisplaySlot displaySlot);

    /** The dot is drawn while set. */
    bool active = false;
    juce::String hoverText { "MIDI CC" };
    /** Called on mouse-down; empty until the popup sets it. */
    std::function<void()> onClick;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    DisplaySlot displaySlot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CircularBtn)
};

} // namespace zr5
