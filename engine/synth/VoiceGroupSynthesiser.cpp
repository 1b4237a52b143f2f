#include "engine/synth/VoiceGroupSynthesiser.h"

#include <algorithm>
#include <array>

namespace zr5
{

void VoiceGroupSynthesiser::renderVoices (juce::AudioBuffer<float>& buffer, int startSample,
                                          int numSamples)
{
    // With no voice sounding nothing renders: the groups' lists are not even built.
    if (std::none_of (voices.begin(), voices.end(),
                      [] (const SynthesiserVoice* voice) { return voice->isVoiceActive(); }))
        return;

    constexpr int maxGroup = 16;
    std::array<SynthVoice*, maxGroup> group {};
    std::array<VoiceDsp*, maxGroup> dsps {};
    std::array<float*, maxGroup> outs {};
    PolyBLEPOscillator::DeferredSteps deferredSteps;

    int index = 0;
    while (index < voices.size())
    {
        int count = 0;
        for (; index < voices.size() && count < maxGroup; ++index)
        {
            auto* voice = static_cast<SynthVoice*> (voices.getUnchecked (index));
            if (voice->beginRender (startSample, numSamples, dsps.data(), count, &deferredSteps))
            {
                group[(size_t) count] = voice;
                dsps[(size_t) count] = &voice->getDsp();
                outs[(size_t) count] = voice->getWorkBuffer();
                ++count;
            }
        }

        // The FM pairs that only advanced step their phases together, before any voice ends.
        deferredSteps.step();
        VoiceDsp::renderFilters (dsps.data(), outs.data(), count, numSamples, startSample);

        // Added in voice order, as one-by-one rendering does.
        for (int k = 0; k < count; ++k)
            group[(size_t) k]->endRender (buffer, startSample, numSamples);
    }
}

} // namespace zr5
