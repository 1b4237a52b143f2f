#include "engine/dsp/OutputVolume.h"

#include <cmath>

namespace zr5
{

void OutputVolume::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const float db = volume->load (std::memory_order_relaxed);
    const auto newGain = (float) std::pow (10.0, db / 20.0);
    const auto oldGain = (float) std::pow (10.0, previousDb / 20.0);
    const int n = buffer.getNumSamples();

    if (previousDb == db)
        buffer.applyGain (newGain);
    else
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.applyGainRamp (channel, 0, n, oldGain, newGain);

    previousDb = db;
}

} // namespace zr5
