#pragma once

#include "editor/controls/IconButton.h"

namespace zr5
{

/** RE-GEN: the plate that rolls a new sound. The panel's onClick runs the randomiser; the button
    only shows it: a resting plate at 0.65 opacity, a heavier rim at full opacity under the mouse
    with "RE-GEN" in the display, and on a press a solid plate with the name knocked out, which the
    next tick of its 333 ms timer takes back (so a press shows for at most a third of a second).

    Its drawings are white: while whiteIcon is 0 they are drawn black, as the other white icons
    are until the panel applies a theme. Draws into a cached image of itself. Message thread.
*/
class ReGenButton
    : public IconButton
    , private juce::Timer
{
public:
    explicit ReGenButton (DisplaySlot displaySlot);
    ~ReGenButton() override;

    int whiteIcon = 0;

    /** Whether the pressed look is showing (until the next timer tick). */
    bool isShowingPress() const noexcept { return clicked; }

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    /** The timer's tick: ends the pressed look, back to the hovered or resting one. */
    void timerCallback() override;

protected:
    juce::Drawable* prepareIcon() override;
    void entered() override;

private:
    void show (const SvgIcon& icon);

    SvgIcon idleIcon, hoverIcon, pressedIcon;
    std::unique_ptr<juce::Drawable> current, backdrop;
    bool clicked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReGenButton)
};

} // namespace zr5
