#pragma once

#include "editor/controls/ArpBtn.h"
#include "editor/controls/BypassButton.h"
#include "editor/controls/MidiCCBtn.h"
#include "editor/controls/MonoPolyButton.h"
#include "editor/controls/ReGenButton.h"
#include "editor/controls/ResetButton.h"
#include "editor/controls/SidechainButton.h"
#include "editor/controls/SquaredButton.h"
#include "editor/controls/VelocityButton.h"
#include "editor/controls/VolumeKnob.h"

#include <array>

namespace zr5
{

class TestSynthAudioProcessor;

/** The panel's small controls: the five swatches, RESET, both BYPASS buttons, MIDI CC,
    ARPEGGIATOR, the mono/poly button (bound to MONOPOLYSLIDER), the velocity and sidechain
    buttons, the volume knob and RE-GEN, with their names, component IDs, places and theme pictures.

    The panel owns one, adds its controls above the background (addTo) and lays them out from
    the panel's layout table (layOut); applyTheme carries a theme to the knob and the white
    icons. Message thread.
*/
class PanelControls
{
public:
    PanelControls (TestSynthAudioProcessor& processor, DisplaySlot displaySlot);
    ~PanelControls();

    /** Adds every control to the panel, visible, in the panel's order. */
    void addTo (juce::Component& panel);
    void layOut();

    /** The knob's picture for the theme (kept outside 0..4), white icons from now on, and the
        repaints they need. */
    void applyTheme (int theme);

    /** The knob picture of a theme, or an invalid image outside 0..4. */
    static juce::Image knobPicture (int theme);

    std::array<std::unique_ptr<SquaredButton>, 5> swatches; // DARK, PURPLE, ORANGE, BLUE, BLACK
    ResetButton resetButton;
    BypassButton bypassButton1, bypassButton2;
    MidiCCBtn midiCCButton;
    ArpBtn arpButton;
    MonoPolyButton monoPolyButton;
    VelocityButton velocityButton;
    SidechainButton sidechainButton;
    VolumeKnob volumeKnob;
    ReGenButton regenButton;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> monoPolyAttachment;
};

} // namespace zr5
