#pragma once

#include "editor/controls/WhiteIconButton.h"

namespace zr5
{

/** RESET: the circular arrow, stretched to fit, full opacity when hovered. */
class ResetButton : public WhiteIconButton
{
public:
    explicit ResetButton (DisplaySlot displaySlot);
};

} // namespace zr5
