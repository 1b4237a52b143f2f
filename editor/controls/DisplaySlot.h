#pragma once

#include "editor/WaveScope.h"

namespace zr5
{

/** The panel's single-owner slot of the wave display. Widgets keep the slot's address, not the
    display, because the panel makes the display after them; each use reads it afresh. */
using DisplaySlot = WaveScope**;

namespace DisplaySlotAccess
{
/** The display in the slot, or nullptr while there is none. */
inline WaveScope* displayIn (DisplaySlot slot) noexcept
{
    return slot != nullptr ? *slot : nullptr;
}

inline void showReadout (DisplaySlot slot, const juce::String& text)
{
    if (auto* display = displayIn (slot))
        display->showReadout (text);
}

inline void hideReadout (DisplaySlot slot)
{
    if (auto* display = displayIn (slot))
        display->hideReadout();
}
} // namespace DisplaySlotAccess

} // namespace zr5
