#pragma once

// Test signals and measurements shared by Marlit's unit and processor tests.

#include "tests/support/NonFiniteRecovery.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace marlit::test
{

/** A sine of the given frequency (Hz) and amplitude on every channel. */
inline juce::AudioBuffer<float> sine (int numChannels, int numSamples, double hz, double sampleRate,
                                      float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto value =
            amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate);
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.setSample (ch, i, value);
    }
    return buffer;
}

/** Seeded white noise in [-amplitude, amplitude) on every channel, each channel its own. */
inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, float amplitude,
                                       juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

/** The amplitude of the component at hz in samples [start, end) of a channel, by correlation with a
    sine and a cosine; exact for a whole number of cycles, close over many.
*/
inline double amplitudeAt (const juce::AudioBuffer<float>& buffer, int channel, int start, int end,
                           double hz, double sampleRate)
{
    double s = 0.0, c = 0.0;
    for (int i = start; i < end; ++i)
    {
        const double w = juce::MathConstants<double>::twoPi * hz * i / sampleRate;
        s += buffer.getSample (channel, i) * std::sin (w);
        c += buffer.getSample (channel, i) * std::cos (w);
    }
    const double n = end - start;
    return 2.0 * std::sqrt (s * s + c * c) / n;
}

/** Largest magnitude in samples [start, end) of a channel. */
inline float peak (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    return buffer.getMagnitude (channel, start, end - start);
}

using ::test::allFinite;

/** Runs a unit's process over a buffer in blocks of the given size. */
template <typename Unit>
void processInBlocks (Unit& unit, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::dsp::AudioBlock<float> whole (buffer);
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
        unit.process (whole.getSubBlock ((size_t) start, (size_t) length));
    }
}

} // namespace marlit::test
