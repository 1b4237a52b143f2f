#pragma once

#include "editor/controls/DisplaySlot.h"
#include "editor/controls/SvgIcon.h"

namespace zr5
{

/** The voice-mode switch, a toggle bound to MONOPOLYSLIDER (on = poly): a ring with a dot for
    mono, the poly symbol for poly. Entering writes "MONOPHONIC" or "POLYPHONIC" by the state seen
    at the last paint, without the button's own hover handling (so no state-change callback);
    leaving dims it and hides the readout. Draws into a cached image of itself.
*/
class MonoPolyButton : public juce::ToggleButton
{
public:
    explicit MonoPolyButton (DisplaySlot displaySlot);

    /** Set to 1 by the panel whenever it applies a theme: the icon is drawn white. */
    int whiteIcon = 0;

    bool isHovered() const noexcept { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    DisplaySlot displaySlot;
    bool hovered = false;
    int stateAtLastPaint = 0;
    SvgIcon monoIcon, polyIcon;
    std::unique_ptr<juce::Drawable> drawable;
};

} // namespace zr5
