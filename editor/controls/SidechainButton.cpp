/*
 * Binds the generic setting switch to the sidechain texts and adds no painting.
 */
#include "editor/controls/SidechainButton.h"

#include "editor/ReadoutFormat.h"

namespace zr5
{

SidechainButton::SidechainButton (DisplaySlot slot, std::atomic<int>* sidechainMode)
    : SettingButton (slot, sidechainMode, ReadoutFormat::sidechain)
{
}

} // namespace zr5
