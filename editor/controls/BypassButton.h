#pragma once

#include "editor/controls/WhiteIconButton.h"

namespace zr5
{

/** BYPASS: the maker's wordmark, centred, dimmer when hovered (0.65) than at rest (0.8). */
class BypassButton : public WhiteIconButton
{
public:
    explicit BypassButton (DisplaySlot displaySlot);
};

} // namespace zr5
