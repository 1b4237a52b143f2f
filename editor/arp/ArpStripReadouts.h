#pragma once

#include "editor/arp/ArpeggiatorComponent.h"

#include <functional>

namespace zr5
{

/** The texts the arpeggiator strip writes into the wave display: "ARP: ON", "ARP SYNC: OFF",
    "MOTION: UP/DOWN", "OCTAVES: 2", "SPEED: 42" or the synced division ("SPEED: 1/8t"), each from
    the control's state at the moment the strip calls it (the strip calls them only while the mouse
    is over the control in question).
*/
namespace ArpStripReadouts
{
using Show = std::function<void (const juce::String&)>;

/** Sets the strip's six readout callbacks to write through show. */
void install (ArpeggiatorComponent& strip, Show show);

/** Clears them again. */
void remove (ArpeggiatorComponent& strip);
} // namespace ArpStripReadouts

} // namespace zr5
