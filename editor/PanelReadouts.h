#pragma once

namespace zr5
{

class TopLevelComponent;

/** Installs the readout callbacks of the panel's faders, switches and toggles, with the work that
    rides on them: the shared places and the background's overlays, the chorus amount, the battery
    bars. The panel calls it once, after its attachments have made their initial updates, so
    building the panel writes no readout.
*/
void installPanelReadouts (TopLevelComponent& panel);

/** Clears every callback installPanelReadouts set (the panel's destructor, after the
    attachments). */
void removePanelReadouts (TopLevelComponent& panel);

} // namespace zr5
