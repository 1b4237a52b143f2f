#pragma once

#include "editor/controls/IconButton.h"

namespace zr5
{

/** An icon button that shows a "Close" icon while the popup it opens is up. The drawable is
    made afresh from the document chosen by selected at every paint. */
class SelectableIconButton : public IconButton
{
public:
    SelectableIconButton (DisplaySlot displaySlot, const juce::String& hoverText, Look look,
                          const SvgIcon& icon);

    /** Written by the panel when its popup opens or closes. */
    bool selected = false;

protected:
    juce::Drawable* prepareIcon() override;

private:
    SvgIcon icon, closeIcon;
    std::unique_ptr<juce::Drawable> drawable;
};

} // namespace zr5
