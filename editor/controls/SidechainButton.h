#pragma once

#include "editor/controls/SettingButton.h"

namespace zr5
{

/** Switches the processor's sidechainMode (1: the ducker keys from the sidechain input). It draws
    nothing: a hot spot over the background's printed "SC" label. */
class SidechainButton : public SettingButton
{
public:
    SidechainButton (DisplaySlot displaySlot, std::atomic<int>* sidechainMode);
};

} // namespace zr5
