#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** Which of the panel's exclusive panels stands open, and the two small popups.

    The MIDI CC panel and the arpeggiator strip never stand open together: opening one closes the
    other, so at most one of their buttons is selected. The LFO fade and chaos popups open and
    close independently; a click on the background closes everything.
*/
class PanelPopupState
{
public:
    enum class Exclusive
    {
        none,
        midiCc,
        arpeggiatorStrip
    };

    void toggleMidiCc() noexcept;
    void toggleArpeggiatorStrip() noexcept;
    void toggleLfoFade() noexcept { lfoFadeShown = ! lfoFadeShown; }
    void toggleChaos() noexcept { chaosShown = ! chaosShown; }
    void closeAll() noexcept;

    Exclusive exclusive() const noexcept { return open; }
    bool isMidiCcShown() const noexcept { return open == Exclusive::midiCc; }
    bool isArpeggiatorStripShown() const noexcept { return open == Exclusive::arpeggiatorStrip; }
    bool isLfoFadeShown() const noexcept { return lfoFadeShown; }
    bool isChaosShown() const noexcept { return chaosShown; }

    /** The theme index a swatch stores (DARK 0, BLUE 1, PURPLE 2, ORANGE 3, BLACK 4); -1 for a
        name that is no swatch.
    */
    static int themeIndexForSwatch (const juce::String& swatchName) noexcept;

private:
    Exclusive open = Exclusive::none;
    bool lfoFadeShown = false;
    bool chaosShown = false;
};

} // namespace zr5
