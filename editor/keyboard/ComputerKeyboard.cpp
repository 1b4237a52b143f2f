/*
 * Turns typed characters into MIDI notes on channel 1 and hands them to sink. The held flags pair
 * each note-on with one note-off: keyPressed sets a flag, and release clears it.
 */
#include "editor/keyboard/ComputerKeyboard.h"

namespace zr5
{

namespace
{
// A character's position is its semitone offset: a is 0, w is 1, s is 2. Reordering changes the
// notes, and numKeys must not exceed these 16 characters.
constexpr const char* keyTable = "awsedftgyhujkolp";
}

ComputerKeyboard::ComputerKeyboard (IsKeyDown isKeyCurrentlyDown)
    : isKeyDown (std::move (isKeyCurrentlyDown))
{
}

int ComputerKeyboard::indexOf (juce::juce_wchar character) noexcept
{
    for (int i = 0; i < numKeys; ++i)
        if ((juce::juce_wchar) keyTable[i] == character)
            return i;
    return -1;
}

juce::juce_wchar ComputerKeyboard::characterOf (int index) noexcept
{
    return (juce::juce_wchar) keyTable[index];
}

bool ComputerKeyboard::keyPressed (juce::juce_wchar character)
{
    if (sink == nullptr)
        return false;

    const auto index = indexOf (character);
    // A held key is refused, so keyboard auto-repeat does not retrigger its note.
    if (index < 0 || held[(size_t) index])
        return false;

    held[(size_t) index] = true;
    send (juce::MidiMessage::noteOn (1, lowestNote + keyNoteOffset + index, (juce::uint8) 127));
    return true;
}

void ComputerKeyboard::keyStateChanged()
{
    for (int i = 0; i < numKeys; ++i)
    {
        // Without an isKeyDown function, a held key counts as up. At most one key is released per
        // call, lowest index first.
        if (held[(size_t) i] && ! (isKeyDown != nullptr && isKeyDown (characterOf (i))))
        {
            release (i);
            return;
        }
    }
}

void ComputerKeyboard::releaseAll()
{
    for (int i = 0; i < numKeys; ++i)
        if (held[(size_t) i])
            release (i);
}

void ComputerKeyboard::release (int index)
{
    held[(size_t) index] = false;
    // Must use the same note formula as keyPressed, or the sounding note would not be ended.
    send (juce::MidiMessage::noteOff (1, lowestNote + keyNoteOffset + index, (juce::uint8) 127));
}

void ComputerKeyboard::send (const juce::MidiMessage& message)
{
    if (sink == nullptr)
        return;

    auto stamped = message;
    // Milliseconds become seconds: 2500 gives 2.5.
    stamped.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
    sink (stamped);
}

} // namespace zr5
