/*
 * Gives the selectable button its arpeggiator text, look and artwork, and forwards the base
 * class's entry hook to onMouseEnter.
 */
#include "editor/controls/ArpBtn.h"

#include "ZR5Art.h"

namespace zr5
{

ArpBtn::ArpBtn (DisplaySlot slot)
    : SelectableIconButton (slot, "ARPEGGIATOR", { 1.0f, 0.65f, juce::RectanglePlacement::centred },
                            SvgIcon (ZR5Art::ZR5_Arp_svg, ZR5Art::ZR5_Arp_svgSize))
{
}

void ArpBtn::entered()
{
    if (onMouseEnter)
        onMouseEnter();
}

} // namespace zr5
