#include "engine/fx/SidechainDucker.h"

#include "engine/dsp/FiniteState.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

    makeGains();

    const int steps = (int) std::floor (0.12 * sampleRate);
    depthRamp.reset (steps);
    preRamp.reset (steps);
    postRamp.reset (steps);

    if (gains.getNumSamples() != (int) spec.maximumBlockSize || gains.getNumChannels() != 1)
        gains.setSize (1, (int) spec.maximumBlockSize);

    // Blocks at a depth resting at 0 compute no gain, yet a routing glide still reads one for
    // every sample: until the first computed block each gain is unity, never what the heap held.
    juce::FloatVectorOperations::fill (gains.getWritePointer (0), 1.0f, gains.getNumSamples());
    levelsFinite = true;

    threshold = -40.0f;
    attackTime = 0.01f;
    releaseTime = 0.015f;
    makeup = 0.0f;
    slope = -1.0f;
    attackCoefficient = 1.0f - std::exp (-1.0f / ((float) sampleRate * attackTime));
    releaseCoefficient = 1.0f - std::exp (-1.0f / ((float) sampleRate * releaseTime));

    // 1 % below the threshold's amplitude the level is 0.087 dB under it, far beyond log10's
    // rounding: such keys ask for no dip without their logarithm.
    quietKey = 0.99f * std::pow (10.0f, threshold / 20.0f);
    lastKey = std::numeric_limits<float>::quiet_NaN();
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

    // Levels a shorter block leaves behind are gains of the block before, as they would be.
    if (levelCount > n)
    {
        for (int i = n; i < levelCount; ++i)
            gain[i] = std::pow (10.0f, gain[i]);
    }

    // The pump steps through every block; its values are the key only in the internal mode.
    const bool external = mode->load (std::memory_order_relaxed) == 1;

    // At a depth resting at 0 no gain is heard: the envelope rests too, and settles on its
    // first key once a depth is heard again (it follows within 10 to 15 ms, far faster than
    // the depth's 0.12 s glide).
    const float depth = depthValue->load (std::memory_order_relaxed);
    if (depth == 0.0f && ! depthRamp.isSmoothing() && depthRamp.getTargetValue() == 0.0f)
    {
        pump->skip ((std::uint32_t) n);
        makeGains();
        settling = true;
        return;
    }

    if (external)
    {
        pump->skip ((std::uint32_t) n);
    }
    else
    {
        pump->renderValues (gain, n);
        juce::FloatVectorOperations::multiply (gain, 0.1f, n);
    }

    const float* keySamples = external ? key->getReadPointer (0) : gain;
    const int keyLength = external ? std::min (n, key->getNumSamples()) : n;

    // Locals: the gains' stores cannot then be taken to move the state or the settings.
    float state = gainState, previousKey = lastKey, previousLevel = lastLevel;
    const float quiet = quietKey, limit = threshold, ratio = slope, gainOffset = makeup;
    const float attack = attackCoefficient, release = releaseCoefficient;

    const auto targetAt = [&] (int i) noexcept
    {
        // A key shorter than the block reads as silence past its end.
        const float k = i < keyLength ? keySamples[i] : 0.0f;
        const float magnitude = std::abs (k);
        if (magnitude < quiet || ! (magnitude == magnitude))
            return 0.0f; // silence and NaN keys ask for no dip

        // The pump's plateaus repeat one key for many samples.
        if (! (magnitude == previousKey))
        {
            previousKey = magnitude;
            previousLevel = 20.0f * std::log10 (magnitude);
        }

        const float over = previousLevel - limit;
        return over > 0.0f ? ratio * over : 0.0f;
    };

    if (settling)
        state = targetAt (0);
    settling = false;

    for (int i = 0; i < n; ++i)
    {
        const float target = targetAt (i);
        const float difference = target - state;
        state += difference * (difference < 0.0f ? attack : release);
        gain[i] = (state + gainOffset) * 0.05f;
    }

    // The state moves from 0 towards targets of 0 or below by a fraction of the distance, so it
    // never rises above 0; one that turned infinite (an infinite key) turns NaN at the next
    // sample and would stay so. Such a block's levels from there on ask for no dip and the state
    // starts again at rest; a finite state now was finite all block, and every gain 10^level is
    // then in 0 .. 1.
    if (clearIfNotFinite (state))
    {
        for (int i = 0; i < n; ++i)
            if (! (gain[i] <= 0.0f))
                gain[i] = 0.0f;
    }

    gainState = state;
    lastKey = previousKey;
    lastLevel = previousLevel;
    levelCount = n;
    levelsFinite = std::isfinite (gainState) && makeup <= 0.0f;
    depthRamp.setTargetValue (depthValue->load (std::memory_order_relaxed));
}

void SidechainDucker::makeGains() noexcept
{
    auto* gain = gains.getWritePointer (0);

    for (int i = 0; i < levelCount; ++i)
        gain[i] = std::pow (10.0f, gain[i]);

    levelCount = 0;
}

float SidechainDucker::getGain (int index) const noexcept
{
    const float g = gains.getSample (0, index);
    return index < levelCount ? std::pow (10.0f, g) : g;
}

bool SidechainDucker::passesUnchanged (const float* const* channels, int numChannels,
                                       int numSamples, const Ramp& routingRamp) const noexcept
{
    // With both ramps resting inside 0 .. 1 and gains in 0 .. 1 every product and sum of the dip
    // keeps a zero sample the zero it is, sign included.
    auto inUnitRange = [] (const Ramp& r) noexcept
    { return ! r.isSmoothing() && r.getTargetValue() >= 0.0f && r.getTargetValue() <= 1.0f; };

    if (! levelsFinite || ! inUnitRange (depthRamp) || ! inUnitRange (routingRamp))
        return false;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = channels[channel];
        std::uint32_t bits = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            std::uint32_t b;
            std::memcpy (&b, samples + i, sizeof (b));
            bits |= b;
        }

        if ((bits & 0x7fffffffu) != 0)
            return false;
    }

    return true;
}

void SidechainDucker::applyPre (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = usableSamples (buffer);
    if (n == 0 || buffer.getNumChannels() < 1)
        return;

    preRamp.setTargetValue (preRouting() ? 1.0f : 0.0f);
    depthRamp.setTargetValue (depthValue->load (std::memory_order_relaxed));

    if (passesUnchanged (buffer.getArrayOfReadPointers(), 1, n, preRamp))
        return;

    auto* samples = buffer.getWritePointer (0);

    if (! depthRamp.isSmoothing() && ! preRamp.isSmoothing())
    {
        duckAtRest (samples, n, preRamp.getTargetValue());
        return;
    }

    makeGains();
    const auto* gain = gains.getReadPointer (0);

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

    postRamp.setTargetValue (preRouting() ? 0.0f : 1.0f);

    // A buffer marked clear holds zeros: only the ramps need asking.
    if (passesUnchanged (buffer.getArrayOfReadPointers(), buffer.hasBeenCleared() ? 0 : 2, n,
                         postRamp))
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    if (! depthRamp.isSmoothing() && ! postRamp.isSmoothing())
    {
        const float route = postRamp.getTargetValue();
        duckAtRest (left, n, route);
        duckAtRest (right, n, route);
        return;
    }

    makeGains();
    const auto* gain = gains.getReadPointer (0);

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

void SidechainDucker::duckAtRest (float* samples, int numSamples, float route) noexcept
{
    // Resting ramps give their targets at every step.
    const float depth = depthRamp.getTargetValue();
    const float keep = 1.0f - depth, bypass = 1.0f - route;

    // Every gain with finite levels lies in 0 .. 1, where a zero depth times the gain is the same
    // zero as times 0: at depth 0 the gains are not needed, nor read whatever they hold.
    if (depth == 0.0f)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            samples[i] = route * (depth * 0.0f * x + keep * x) + bypass * x;
        }
        return;
    }

    makeGains();
    const auto* gain = gains.getReadPointer (0);

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        samples[i] = route * (depth * gain[i] * x + keep * x) + bypass * x;
    }
}

} // namespace zr5
