#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <utility>

namespace zr5
{

/** A way into a processor's MIDI input for notes played on its own editor (the computer keyboard).

    The standalone app connects it to its MIDI input when it creates the processor, so a note sent
    here reaches the processor exactly like one from a MIDI device, with the next audio block. In a
    plug-in host nothing connects it and notes sent here go nowhere. The editor uses only this
    class and never needs to know what window or app it is in. Message thread only.
*/
class EditorNoteInput
{
public:
    using Sink = std::function<void (const juce::MidiMessage&)>;

    virtual ~EditorNoteInput() = default;

    /** Called by the app that runs the processor; an empty sink disconnects. */
    void connectEditorNoteInput (Sink newSink) { sink = std::move (newSink); }

    /** True while an app takes notes from the editor (the standalone app). */
    bool isEditorNoteInputConnected() const noexcept { return sink != nullptr; }

    /** Hands a message to the app's MIDI input; time-stamped in seconds of the high-resolution
        millisecond counter (Time::getMillisecondCounterHiRes() * 0.001), as MIDI devices do.
    */
    void sendNoteFromEditor (const juce::MidiMessage& message) const
    {
        if (sink != nullptr)
            sink (message);
    }

private:
    Sink sink;
};

} // namespace zr5
