/*
 * Connects the panel's controls to its readout. ReadoutCallbacks makes the callback for a control
 * and its parameter ID, and the code here adds the side work that some IDs need, such as updating
 * shared places or repainting the battery. The callbacks capture the panel by reference, so
 * removePanelReadouts has to run while the panel's controls still exist.
 */
#include "editor/PanelReadouts.h"

#include "editor/ReadoutCallbacks.h"
#include "editor/ReadoutFormat.h"
#include "editor/TopLevelComponent.h"
#include "editor/arp/ArpStripReadouts.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

void installPanelReadouts (TopLevelComponent& panel)
{
    // A local is enough: the callbacks it makes hold their own copy of the text function, and the
    // lambda below that calls switchText later captures a copy of the whole object.
    const ReadoutCallbacks callbacks (panel.processor.parameters,
                                      [&panel] (const juce::String& text)
                                      { panel.showReadout (text); });

    for (auto& fader : panel.sliders)
    {
        auto& s = *fader;
        const auto id = s.getComponentID();
        // Stays empty unless an ID below matches, and onValue then skips it. Where set, it runs on
        // each value change, whether the fader is hovered or not.
        ReadoutCallbacks::Work extraWork;
        if (id == "OSC1WAVETYPE")
            extraWork = [&panel] { panel.updateSharedPlaces(); };
        else if (id == "CHORUS")
            extraWork = [&panel, &s]
            {
                // The stored amount is the fader's proportion of its range, not its value.
                const double p = s.valueToProportionOfLength (s.getValue());
                if (! panel.firstPaintPending && ! panel.showingChorusAmount
                    && panel.chorusAmount != nullptr)
                    *panel.chorusAmount = (float) p;
            };
        else if (id == "DRIFTAMNT")
            extraWork = [&panel] { panel.battery->repaint(); };

        s.onMouseEnter = callbacks.onHover (s, id);
        s.onValueChange = callbacks.onValue (s, id, extraWork);
    }

    const auto placeAndOverlay = [&panel] { panel.chooseSyncOverlay(); };
    for (auto& toggle : panel.switches)
    {
        auto& button = *toggle;
        const auto id = button.getComponentID();
        // For these IDs the shared places are updated before the readout is written, and the
        // background overlay is chosen last.
        const bool swapsAPlace = id == "DETUNERANGE" || id == "SNAP" || id == "DELAYSYNC";
        button.onStateChange = swapsAPlace
            ? callbacks.onState (
                button, id, [&panel] { panel.updateSharedPlaces(); }, placeAndOverlay)
            : callbacks.onState (button, id);
    }
    panel.syncLfoToggle.onStateChange = callbacks.onState (
        panel.syncLfoToggle, "SYNCLFO", [&panel] { panel.updateSharedPlaces(); }, placeAndOverlay);

    panel.convSwitch.onStateChange = callbacks.onState (panel.convSwitch, "CONVAMNT");
    panel.convSwitch.onMouseEnter = [&panel, callbacks]
    { panel.showReadout (callbacks.switchText ("CONVAMNT")); };

    panel.lfoFadeToggle.onStateChange =
        callbacks.onStateFixed (panel.lfoFadeToggle, ReadoutFormat::lfoFade());

    auto& monoPoly = panel.smallControls.monoPolyButton;
    monoPoly.onStateChange = callbacks.onState (monoPoly, "MONOPOLYSLIDER");
    panel.smallControls.arpButton.onMouseEnter = [&panel] { panel.showReadout ("ARPEGGIATOR"); };
    ArpStripReadouts::install (panel.arpStrip,
                               [&panel] (const juce::String& text) { panel.showReadout (text); });
}

// Must mirror installPanelReadouts: a callback added there needs its reset here, or a change
// during teardown could call into a panel that is being destroyed.
void removePanelReadouts (TopLevelComponent& panel)
{
    for (auto& fader : panel.sliders)
    {
        fader->onMouseEnter = nullptr;
        fader->onValueChange = nullptr;
    }
    for (auto& toggle : panel.switches)
        toggle->onStateChange = nullptr;
    panel.syncLfoToggle.onStateChange = nullptr;
    panel.convSwitch.onStateChange = nullptr;
    panel.convSwitch.onMouseEnter = nullptr;
    panel.lfoFadeToggle.onStateChange = nullptr;
    panel.smallControls.monoPolyButton.onStateChange = nullptr;
    panel.smallControls.arpButton.onMouseEnter = nullptr;
    ArpStripReadouts::remove (panel.arpStrip);
}

} // namespace zr5
