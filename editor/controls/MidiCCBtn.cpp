/*
 * Only supplies the text, look and artwork; the selectable base class swaps in the close icon
 * while selected.
 */
#include "editor/controls/MidiCCBtn.h"

#include "ZR5Art.h"

namespace zr5
{

MidiCCBtn::MidiCCBtn (DisplaySlot slot)
    : SelectableIconButton (slot, "MIDI CC",
                            { 1.0f, 0.65f, juce::RectanglePlacement::stretchToFit },
                            SvgIcon (ZR5Art::ZR5_CC_svg, ZR5Art::ZR5_CC_svgSize))
{
}

} // namespace zr5
