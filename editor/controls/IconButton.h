#pragma once

#include "editor/controls/DisplaySlot.h"
#include "editor/controls/SvgIcon.h"

#include <functional>

namespace zr5
{

/** What the panel's command buttons share: a pointing hand, a hover state that sets the icon's
    opacity, a hover text in the wave display while the mouse is over it, and a click callback
    called on mouse-down.

    Entering shows the text, leaving hides the readout (its text stays) and a press calls onClick.
    Subclasses give the icon to draw and may also show the text on a press.
*/
class IconButton : public juce::Component
{
public:
    struct Look
    {
        float hoveredOpacity = 1.0f;
        float restingOpacity = 0.65f;
        juce::RectanglePlacement placement = juce::RectanglePlacement::stretchToFit;
    };

    IconButton (DisplaySlot displaySlot, const juce::String& hoverText, Look look);

    /** Called on mouse-down; empty until the panel sets it. */
    std::function<void()> onClick;

    bool isHovered() const noexcept { return hovered; }

    /** The text the button writes into the display. */
    virtual juce::String getHoverText() const { return hoverText; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

protected:
    /** The drawable to paint now, prepared for this paint; nullptr draws nothing. */
    virtual juce::Drawable* prepareIcon() = 0;
    /** After the button has shown its own text on entry. */
    virtual void entered() {}
    /** Whether a press writes the hover text again before onClick. */
    virtual bool showsTextOnPress() const { return false; }

    DisplaySlot getDisplaySlot() const noexcept { return displaySlot; }

private:
    DisplaySlot displaySlot;
    juce::String hoverText;
    Look look;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

} // namespace zr5
