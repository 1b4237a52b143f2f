#include "engine/fx/SidechainDucker.h"

#include <cmath>

namespace zr5
{

SidechainDucker::SidechainDucker (const std::atomic<int>* sidechainMode,
                                  const juce::AudioBuffer<float>* sidechainKey,
                                  const std::atomic<float>* depth,
                                  const std::atomic<float>* routing)
    : mode (sidechainMode)
    , pump (std::make_unique<LFO> (44100.0f))
    , key (sidechainKey)
    , depthValue (depth)
    , routingValue (routing)
{
}

void SidechainDucker::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    pump = std::make_unique<LFO> ((float) sampleRate);
    pump->setFrequency (0.8f);
    pump->setShape (LFO::pump);

    const int steps = (int) std::floor (0.12 * sampleRate);
    depthRamp.reset (steps);
    preRamp.reset (steps);
    postRamp.reset (steps);

    if (gains.getNumSamples() != (int) spec.maximumBlockSize || gains.getNumChannels() != 1)
        gains.setSize (1, (int) spec.maximumBlockSize);

    threshold = -40.0f;
    attackTime = 0.01f;
    releaseTime = 0.015f;
    makeup = 0.0f;
    slope = -1.0f;
    attackCoefficient = 1.0f - std::exp (-1.0f / ((float) sampleRate * attackTime));
    releaseCoefficient = 1.0f - std::exp (-1.0f / ((float) sampleRate * releaseTime));
}

int SidechainDucker::usableSamples (const juce::AudioBuffer<float>& buffer) const noexcept
{
    return std::min (buffer.getNumSamples(), gains.getNumSamples());
}

void SidechainDucker::computeGain (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (gains.getNumSamples() == 0 || key == nullptr || key->getNumChannels() == 0
        || key->getNumSamples() == 0)
        return;

    const int n = usableSamples (buffer);
    auto* gain = gains.getWritePointer (0);

    for (int i = 0; i < n; ++i)
        gain[i] = 0.1f * pump->nextValue();

    const bool external = mode->load (std::memory_order_relaxed) == 1;
    const float* keySamples = external ? key->getReadPointer (0) : gain;
    const int keyLength = external ? std::min (n, key->getNumSamples()) : n;

    for (int i = 0; i < n; ++i)
    {
        // A key shorter than the block reads as silence past its end.
        const float k = i < keyLength ? keySamples[i] : 0.0f;
        const float level = 20.0f * std::log10 (std::abs (k));
        const float over = level - threshold;
        const float target =
            over > 0.0f ? slope * over : 0.0f; // silence and NaN keys ask for no dip
        const float difference = target - gainState;
        gainState += difference * (difference < 0.0f ? attackCoefficient : releaseCoefficient);
        gain[i] = std::pow (10.0f, (gainState + makeup) * 0.05f);
    }

    depthRamp.setTargetValue (depthValue->load (std::memory_order_relaxed));
}

void SidechainDucker::applyPre (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = usableSamples (buffer);
    if (n == 0 || buffer.getNumChannels() < 1)
        return;

    auto* samples = buffer.getWritePointer (0);
    const auto* gain = gains.getReadPointer (0);
    preRamp.setTargetValue (preRouting() ? 1.0f : 0.0f);
    depthRamp.setTargetValue (depthValue->load (std::memory_order_relaxed));

    for (int i = 0; i < n; ++i)
    {
        const float x = samples[i];
        const float d1 = depthRamp.getNextValue();
        const float d2 = depthRamp.getNextValue();
        const float r1 = preRamp.getNextValue();
        const float r2 = preRamp.getNextValue();
        samples[i] = r1 * (d1 * gain[i] * x + (1.0f - d2) * x) + (1.0f - r2) * x;
    }
}

void SidechainDucker::applyPost (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = usableSamples (buffer);
    if (n == 0 || buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto* gain = gains.getReadPointer (0);
    postRamp.setTargetValue (preRouting() ? 0.0f : 1.0f);

    auto duck = [this] (float x, float g) noexcept
    {
        const float d1 = depthRamp.getNextValue();
        const float d2 = depthRamp.getNextValue();
        const float r1 = postRamp.getNextValue();
        const float r2 = postRamp.getNextValue();
        return r1 * (d1 * g * x + (1.0f - d2) * x) + (1.0f - r2) * x;
    };

    for (int i = 0; i < n; ++i)
    {
        left[i] = duck (left[i], gain[i]);
        right[i] = duck (right[i], gain[i]);
    }
}

} // namespace zr5
