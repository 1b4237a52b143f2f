#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace zr5
{

/** The host's "Chorus" switch ("Off", "On"). The chorus plays the processor's chorus amount,
    which the CHORUS fader sets anywhere from 0 to 1; a change of the switch sets that amount to
    0 or 1.

    onSwitched runs inside setValue(), on the thread that changes the switch, before any listener
    or the host hears of the change, and only when the switch really moves: a value set again
    calls nothing.
*/
class ChorusSwitch : public juce::AudioParameterChoice
{
public:
    ChorusSwitch (const juce::ParameterID& id, const juce::String& name,
                  const juce::StringArray& choices, int defaultIndex)
        : juce::AudioParameterChoice (id, name, choices, defaultIndex)
        , lastIndex (defaultIndex)
    {
    }

    /** Set once by the processor before any other thread can reach the switch. */
    std::function<void (bool on)> onSwitched;

private:
    void valueChanged (int newIndex) override
    {
        if (lastIndex.exchange (newIndex) != newIndex && onSwitched)
            onSwitched (newIndex != 0);
    }

    std::atomic<int> lastIndex;
};

} // namespace zr5
