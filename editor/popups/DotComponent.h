#pragma once

#include "editor/PanelThemes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** The small dot that marks a popup's opener, in the theme's dot colour. */
class DotComponent : public juce::Component
{
public:
    DotComponent() { setInterceptsMouseClicks (false, false); }

    /** A theme outside the five keeps the colour but is stored. */
    void setTheme (int t)
    {
        theme = t;
        if (t >= 0 && t < 5)
            colour = PanelThemes::dotColour (t);
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (colour);
        g.fillEllipse (getLocalBounds().toFloat());
    }

    juce::Colour colour { 0xff333333 };
    int theme = 0;
};

} // namespace zr5
