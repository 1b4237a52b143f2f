#pragma once

#include "editor/controls/IconButton.h"

namespace zr5
{

/** An icon button whose white icon the panel recolours: while whiteIcon is 0 the icon's white
    is replaced by black, otherwise black by white. The drawable is made once, so a replacement
    stays until the opposite one runs. The panel sets whiteIcon to 1 whenever it applies a theme.
    Draws into a cached image of itself. */
class WhiteIconButton : public IconButton
{
public:
    WhiteIconButton (DisplaySlot displaySlot, const juce::String& hoverText, Look look,
                     const SvgIcon& icon);

    int whiteIcon = 0;

protected:
    juce::Drawable* prepareIcon() override;

private:
    std::unique_ptr<juce::Drawable> drawable;
};

} // namespace zr5
