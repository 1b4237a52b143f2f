/*
 * Connects the strip's controls to a text sink: install gives each readout callback its own copy
 * of show and a reference to the strip, and the callback reads its control when it runs. Whatever
 * show refers to must therefore last until remove is called or the strip is gone.
 */
#include "editor/arp/ArpStripReadouts.h"

#include "editor/arp/ArpStripMapping.h"

#include <cmath>

namespace zr5::ArpStripReadouts
{

void install (ArpeggiatorComponent& strip, Show show)
{
    using namespace ArpStripMapping;
    auto& s = strip;
    s.onOnOffReadout = [show, &s]
    {
        show (onOffReadout (s.onOffButton.getToggleState()));
        s.onOffButton.repaint();
    };
    s.onSyncReadout = [show, &s]
    {
        show (syncReadout (s.syncButton.getToggleState()));
        s.syncButton.repaint();
    };
    s.onPatternReadout = [show, &s] { show (patternReadout ((float) s.patternSlider.getValue())); };
    s.onRangeReadout = [show, &s] { show (rangeReadout ((float) s.rangeSlider.getValue())); };
    s.onSpeedReadout = [show, &s]
    { show (speedReadout (s.speedSlider.valueToProportionOfLength (s.speedSlider.getValue()))); };
    // The synced speed names the division of the value's whole part.
    s.onSpeedSyncReadout = [show, &s]
    { show (speedSyncReadout ((float) std::floor (s.speedSyncSlider.getValue()))); };
}

// The strip skips empty callbacks, so it can go on working without a readout target.
void remove (ArpeggiatorComponent& strip)
{
    for (auto* callback :
         { &strip.onOnOffReadout, &strip.onSyncReadout, &strip.onPatternReadout,
           &strip.onRangeReadout, &strip.onSpeedReadout, &strip.onSpeedSyncReadout })
        *callback = nullptr;
}

} // namespace zr5::ArpStripReadouts
