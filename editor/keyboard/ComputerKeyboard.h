#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>

namespace zr5
{

/** Plays notes from sixteen letter keys: a w s e d f t g y h u j k o l p are MIDI notes 48 to 63,
    channel 1, velocity 127 (note-offs included).

    The sink receives each message; with no sink (a plug-in in a host) nothing is sent and the
    keys are left to the host. An auto-repeated key sounds once; upper case (Shift, Caps Lock) and
    other keys do nothing. A key state change sends the note-off of the first held key found up;
    releaseAll sends every held key's note-off (the editor loses the focus or closes), so no note
    is left hanging. Message thread only.
*/
class ComputerKeyboard
{
public:
    using Sink = std::function<void (const juce::MidiMessage&)>;
    using IsKeyDown = std::function<bool (juce::juce_wchar)>;

    static constexpr int numKeys = 16;
    static constexpr int lowestNote = 48;
    /** Added to the base note: the keys play lowestNote + keyNoteOffset + 0..15. */
    static constexpr int keyNoteOffset = 0;

    explicit ComputerKeyboard (IsKeyDown isKeyCurrentlyDown);

    void setSink (Sink newSink) { sink = std::move (newSink); }
    bool hasSink() const noexcept { return sink != nullptr; }

    /** A typed character; true when it sounded a note. */
    bool keyPressed (juce::juce_wchar character);

    /** A key went up or down somewhere: releases the first held key that is up, if any. */
    void keyStateChanged();

    /** Sends the note-off of every held key. */
    void releaseAll();

    bool isHeld (int index) const noexcept { return held[(size_t) index]; }

    /** The key's index in the table, or -1. */
    static int indexOf (juce::juce_wchar character) noexcept;
    static juce::juce_wchar characterOf (int index) noexcept;

private:
    void release (int index);
    void send (const juce::MidiMessage& message);

    IsKeyDown isKeyDown;
    Sink sink;
    std::array<bool, numKeys> held {};
};

} // namespace zr5
