#pragma once

#include "editor/controls/SelectableIconButton.h"

namespace zr5
{

/** MIDI CC: opens and closes the MIDI CC popup. */
class MidiCCBtn : public SelectableIconButton
{
public:
    explicit MidiCCBtn (DisplaySlot displaySlot);
};

} // namespace zr5
