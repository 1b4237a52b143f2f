#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zr5
{

/** The engine's one sound: it applies to every note and every channel. */
class SynthSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

} // namespace zr5
