/*
 * Keeps one drawable for the button's life and recolours it just before each draw, so a changed
 * whiteIcon shows at the next repaint.
 */
#include "editor/controls/WhiteIconButton.h"

namespace zr5
{

WhiteIconButton::WhiteIconButton (DisplaySlot slot, const juce::String& text, Look look,
                                  const SvgIcon& icon)
    : IconButton (slot, text, look)
    , drawable (icon.createDrawable())
{
    setBufferedToImage (true);
}

juce::Drawable* WhiteIconButton::prepareIcon()
{
    if (drawable != nullptr)
        showWhiteIconAs (*drawable, whiteIcon != 0);
    return drawable.get();
}

} // namespace zr5
