#include "engine/dsp/OutputVolume.h"

#include <cmath>

namespace zr5
{

void OutputVolume::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const float db = volume->load (std::memory_order_relaxed);

    // The level rests most of the time: its gain is computed again only when it moved.
    if (! (db == gainDb))
    {
        gainDb = db;
        gain = (float) std::pow (10.0, db / 20.0);
    }

    const auto newGain = gain;
    const int n = buffer.getNumSamples();

    if (previousDb == db)
    {
        buffer.applyGain (newGain);
    }
    else
    {
        const auto oldGain = (float) std::pow (10.0, previousDb / 20.0);
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.applyGainRamp (channel, 0, n, oldGain, newGain);
    }

    previousDb = db;
}

} // namespace zr5
