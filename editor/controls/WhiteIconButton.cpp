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
    {
        if (whiteIcon == 0)
            drawable->replaceColour (juce::Colours::white, juce::Colours::black);
        else
            drawable->replaceColour (juce::Colours::black, juce::Colours::white);
    }
    return drawable.get();
}

} // namespace zr5
