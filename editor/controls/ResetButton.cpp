/*
 * Only supplies text, opacities, stretched placement and artwork; the base classes handle the
 * mouse, recolouring and painting.
 */
#include "editor/controls/ResetButton.h"

#include "ZR5Art.h"

namespace zr5
{

ResetButton::ResetButton (DisplaySlot slot)
    : WhiteIconButton (slot, "RESET", { 1.0f, 0.65f, juce::RectanglePlacement::stretchToFit },
                       SvgIcon (ZR5Art::ZR5_Reset_svg, ZR5Art::ZR5_Reset_svgSize))
{
}

} // namespace zr5
