#pragma once

#include "engine/synth/SynthVoice.h"
#include "engine/synth/Synthesiser.h"

namespace zr5
{

/** The engine's synthesiser: every voice is a SynthVoice, and each sub-block renders the active
    voices' oscillators one voice after another, then all their filters side by side, sample by
    sample. The filters' saturating feedback is a long chain of dependent steps; interleaving
    independent voices keeps the processor busy. The output is the same as rendering the voices
    one by one.
*/
class VoiceGroupSynthesiser : public Synthesiser
{
protected:
    void renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    using Synthesiser::renderVoices;
};

} // namespace zr5
