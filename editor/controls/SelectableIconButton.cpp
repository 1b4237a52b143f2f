/*
 * Chooses between the button's own icon and the shared close icon at paint time.
 */
#include "editor/controls/SelectableIconButton.h"

#include "ZR5Art.h"

namespace zr5
{

SelectableIconButton::SelectableIconButton (DisplaySlot slot, const juce::String& text, Look look,
                                            const SvgIcon& iconToUse)
    : IconButton (slot, text, look)
    , icon (iconToUse)
    , closeIcon (ZR5Art::ZR5_Close_svg, ZR5Art::ZR5_Close_svgSize)
{
}

juce::Drawable* SelectableIconButton::prepareIcon()
{
    // Kept in a member because the caller gets a raw pointer that must outlive the draw.
    drawable = (selected ? closeIcon : icon).createDrawable();
    return drawable.get();
}

} // namespace zr5
