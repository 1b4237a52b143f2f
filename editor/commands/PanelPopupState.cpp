/*
 * Keeps the open state of the panel's popups; one enum value stands for both exclusive panels, so
 * opening one replaces the other without a separate close.
 */
#include "editor/commands/PanelPopupState.h"

namespace zr5
{

void PanelPopupState::toggleMidiCc() noexcept
{
    open = open == Exclusive::midiCc ? Exclusive::none : Exclusive::midiCc;
}

void PanelPopupState::toggleArpeggiatorStrip() noexcept
{
    open = open == Exclusive::arpeggiatorStrip ? Exclusive::none : Exclusive::arpeggiatorStrip;
}

void PanelPopupState::closeAll() noexcept
{
    open = Exclusive::none;
    lfoFadeShown = false;
    chaosShown = false;
}

int PanelPopupState::themeIndexForSwatch (const juce::String& swatchName) noexcept
{
    static const char* const swatches[] { "DARK", "BLUE", "PURPLE", "ORANGE", "BLACK" };
    // A name's position is the stored theme index; the bound 5 must match the array.
    for (int i = 0; i < 5; ++i)
        if (swatchName == swatches[i])
            return i;
    return -1;
}

} // namespace zr5
