#pragma once

// A short session with the whole editor, for the tests that open and close it again and again
// under AddressSanitizer: every command, popup and strip, RE-GEN and RESET, a theme change, the
// bypass, a held key, a preset's extras pushed from another thread and host automation from one,
// all left with their asynchronous work still pending when the session ends.

#include "presets/PresetSound.h"
#include "tests/editor/EditorTestSupport.h"

#include <thread>

namespace zr5::test
{

/** Counts the computer keyboard's notes as the standalone's MIDI would receive them. */
struct NoteCount
{
    int ons = 0, offs = 0;
};

inline void connectKeyboard (TestSynthAudioProcessor& processor, NoteCount& notes)
{
    processor.connectEditorNoteInput (
        [&notes] (const juce::MidiMessage& m)
        {
            notes.ons += m.isNoteOn() ? 1 : 0;
            notes.offs += m.isNoteOff() ? 1 : 0;
        });
}

inline void workOut (OpenEditor& open, int round)
{
    auto& panel = open.panel();
    auto& controls = panel.smallControls;
    open.render();

    panel.toggleArpeggiatorStrip();
    panel.arpStrip.patternSlider.setValue (round % 3, juce::sendNotificationAsync);
    panel.arpStrip.onOffButton.setToggleState (round % 2 == 0, juce::sendNotificationAsync);
    panel.toggleMidiCcPanel();
    panel.toggleLfoFadePopup();
    panel.toggleChaosPopup();
    controls.swatches[(size_t) (round % 5)]->onClick();

    auto& regen = controls.regenButton;
    regen.mouseEnter (mouseEventOn (regen, { 10.0f, 10.0f }));
    regen.mouseDown (mouseEventOn (regen, { 10.0f, 10.0f }));
    if (round % 2 == 1)
        controls.resetButton.onClick();

    panel.toggleBypass();
    panel.bypassOverlay.mouseDown (mouseEventOn (panel.bypassOverlay, { 5.0f, 5.0f }));

    panel.keyPressed (juce::KeyPress ('a', 0, 'a'), nullptr);
    panel.keyPressed (juce::KeyPress ('g', 0, 'g'), nullptr);

    PresetExtras extras;
    extras.chorusAmount = 0.5f;
    extras.lfoFadeAmount = 0.2f;
    extras.arpIsOn = 1.0f;
    extras.arpSync = (float) (round % 2);
    std::thread ([&] { open.processor.editorPushes.push (extras); }).join();
    std::thread (
        [&]
        {
            for (auto* parameter : open.processor.getParameters())
                parameter->setValueNotifyingHost ((float) ((round * 7) % 10) / 10.0f);
        })
        .join();
    open.render();
}

/** After the editor has gone: changes from the message thread and another one reach nothing of
    it, and whatever it left posted finds nothing. */
inline void touchEverythingAfterClosing (TestSynthAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (1.0f - parameter->getValue());
    std::thread (
        [&]
        {
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (0.5f);
            processor.editorPushes.push (PresetExtras {});
        })
        .join();
    pumpMessages();
}

} // namespace zr5::test
