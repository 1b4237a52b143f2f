#pragma once

#include "editor/controls/CircularBtn.h"
#include "editor/popups/MidiCCLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace zr5
{

class MidiControllerMap;

/** The MIDI CC popup of the synthesizer's panel: how incoming controllers are handled.

    Two groups of round radio buttons: "midi control change" (off, default, custom) writes the
    controller map's mode, "midi learn" (off, on) its learn switch. While learning, the next
    controller that arrives is assigned to the parameter touched last; the engine keeps the learnt
    map in "midiConfig.kivo", and the mode and learn switch are saved with the processor state.

    The marks follow the map's settings at the first paint after construction, after a reset
    (refreshFromEngine) and whenever the popup is shown; in between the buttons mark themselves.
    A press on the popup's own area does nothing, so it does not reach the panel's background.
    Message thread; the audio thread reads the two settings without a lock.
*/
class MidiCC : public juce::Component
{
public:
    MidiCC (DisplaySlot displaySlot, MidiControllerMap& controllerMap);

    /** Makes the next paint read the map's mode and learn switch into the buttons. */
    void refreshFromEngine();

    CircularBtn& button (int index) { return *buttons[(size_t) index]; }

    /** The colour-theme index 0..4, written by the panel when it applies a theme. */
    int theme = 0;
    /** While set, the next paint re-reads the map's settings into the buttons. */
    bool refreshPending = true;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override {}

private:
    void selectMode (int newMode);
    void selectLearning (bool shouldLearn);
    void markMode (int mode);
    void markLearning (bool learning);

    DisplaySlot displaySlot;
    juce::String controlChangeTitle { "midi control change" }, learnTitle { "midi learn" };
    juce::Font font;
    std::array<std::unique_ptr<CircularBtn>, MidiCCLayout::numButtons> buttons;
    MidiControllerMap& controllers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCC)
};

} // namespace zr5
