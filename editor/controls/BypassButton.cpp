/*
 * Only supplies text, opacities, centred placement and artwork; hovering, recolouring and painting
 * happen in the base classes.
 */
#include "editor/controls/BypassButton.h"

#include "ZR5Art.h"

namespace zr5
{

BypassButton::BypassButton (DisplaySlot slot)
    : WhiteIconButton (slot, "BYPASS", { 0.65f, 0.8f, juce::RectanglePlacement::centred },
                       SvgIcon (ZR5Art::ZR5_Brand_svg, ZR5Art::ZR5_Brand_svgSize))
{
}

} // namespace zr5
