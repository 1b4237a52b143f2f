#include "engine/fx/ChorusUnit.h"

#include "engine/dsp/RandomSeedJump.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zr5
{

ChorusUnit::ChorusUnit (float sampleRate, juce::int64 seed)
    : delays { { { sampleRate, 1, 0.5f, 7.0f },
                 { sampleRate, 0, 0.5f, 7.0f },
                 { sampleRate, 0, 0.83f, 7.0f },
                 { sampleRate, 1, 0.83f, 7.0f } } }
    , random (seed)
{
    chaosRamp.reset ((int) std::floor (0.08 * sampleRate));
    depthRamp.reset ((int) std::floor (0.12 * sampleRate));
}

void ChorusUnit::setLfoSteps (float firstPair, float secondPair) noexcept
{
    delays[0].setLfoStep (firstPair);
    delays[1].setLfoStep (firstPair);
    delays[2].setLfoStep (secondPair);
    delays[3].setLfoStep (secondPair);
}

void ChorusUnit::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    depthRamp.setTargetValue (amount.load (std::memory_order_relaxed));
    if (depthRamp.getNextValue() <= 0.0f)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const int n = buffer.getNumSamples();

    if (canSkipSilence (left, right, n))
    {
        skipSilence (n);
        return;
    }

    countSilentInputs (left, right, n);

    // The delays run side by side over a stretch of the block, then the filters after them.
    constexpr int stretch = 64;
    alignas (16) float lines[4 * stretch];
    auto blockers = lineBlockers;
    auto outputs = outputBlockers;
    auto lows = lowPasses;

    for (int start = 0; start < n; start += stretch)
    {
        const int length = std::min (stretch, n - start);
        float* const l = left + start;
        float* const r = right + start;
        const float* const inputs[4] { l, r, l, r };
        ChorusDelay::processFour (delays, inputs, lines, length);

        for (int i = 0; i < length; ++i)
        {
            const float* const y = lines + 4 * i;
            const float yA = blockers[0].process (y[0]);
            const float yB = blockers[1].process (y[1]);
            const float zL = blockers[2].process (y[2] + yA);
            const float zR = blockers[3].process (y[3] + yB);
            const float wL = lows[0].process (outputs[0].process (zL));
            const float wR = lows[1].process (outputs[1].process (zR));

            const double dL = depthRamp.getNextValue();
            l[i] = (float) (l[i] + 0.22 * (1.8 * wL * dL));
            const double dR = depthRamp.getNextValue();
            r[i] = (float) (r[i] + 0.22 * (1.8 * wR * dR));
        }
    }

    lineBlockers = blockers;
    outputBlockers = outputs;
    lowPasses = lows;

    widen (left, right, n, depthRamp.getNextValue(), 1.5f);
}

void ChorusUnit::countSilentInputs (const float* left, const float* right, int numSamples) noexcept
{
    // Zeros (of either sign) in both channels: one more sample of silence in the rings; any other
    // sample starts the count again.
    auto isSilent = [left, right] (int i) noexcept
    {
        std::uint32_t lBits, rBits;
        std::memcpy (&lBits, left + i, sizeof (lBits));
        std::memcpy (&rBits, right + i, sizeof (rBits));
        return ((lBits | rBits) & 0x7fffffffu) == 0;
    };

    int trailing = 0;
    while (trailing < numSamples && isSilent (numSamples - 1 - trailing))
        ++trailing;

    silentInputs = trailing == numSamples ? silentInputs + numSamples : trailing;
}

bool ChorusUnit::canSkipSilence (const float* left, const float* right,
                                 int numSamples) const noexcept
{
    // Once every ring has been written zeros for its whole length and every filter rests at 0,
    // a block of silence comes out as silence.
    if (silentInputs < delays[0].getSize() || silentInputs < delays[2].getSize())
        return false;

    if (depthRamp.isSmoothing() || chaosRamp.isSmoothing()
        || chaosRamp.getTargetValue() != chaos.load (std::memory_order_relaxed))
        return false;

    for (const auto& delay : delays)
        if (! delay.isSilent())
            return false;

    for (const auto& b : lineBlockers)
        if (b.previousInput != 0.0f || b.previousOutput != 0.0f)
            return false;

    for (const auto& b : outputBlockers)
        if (b.previousInput != 0.0f || b.previousOutput != 0.0f)
            return false;

    for (const auto& p : lowPasses)
        if (p.previousOutput != 0.0f)
            return false;

    for (int i = 0; i < numSamples; ++i)
        if (left[i] != 0.0f || right[i] != 0.0f)
            return false;

    return true;
}

void ChorusUnit::skipSilence (int numSamples) noexcept
{
    // The triangles, positions and the widener's random flutter move on; the ramps rest.
    ChorusDelay::skipSilentSamples (delays, numSamples);

    skipDraws (random, (juce::uint64) numSamples);

    silentInputs += numSamples;
}

void ChorusUnit::widen (float* left, float* right, int numSamples, float width,
                        float sideFactor) noexcept
{
    chaosRamp.setTargetValue (chaos.load (std::memory_order_relaxed));

    const float keep = 1.0f - width;
    auto widenSample = [=] (float& l, float& r, float sideGain, float midGain) noexcept
    {
        const float mid = 0.5f * (l + r);
        const float side = 0.5f * (l - r);
        const float wideSide = sideGain * (side * sideFactor);
        const float narrowMid = mid * midGain;

        l = width * (narrowMid + wideSide) + keep * l;
        r = width * (narrowMid - wideSide) + keep * r;
    };

    if (chaosRamp.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float c1 = chaosRamp.getNextValue();
            const float draw = random.nextFloat();
            const float sideGain = (0.125f * std::abs (draw) + 2.0f) * c1 + 1.0f;
            widenSample (left[i], right[i], sideGain, 1.0f - chaosRamp.getNextValue());
        }
        return;
    }

    // A resting ramp gives its target at every step. At chaos 0 the side gain
    // (0.125 |r| + 2) x 0 + 1 is exactly 1 for every draw r in 0 .. 1: the draws only move on.
    const float c = chaosRamp.getTargetValue();
    const float midGain = 1.0f - c;

    if (c == 0.0f)
    {
        skipDraws (random, (juce::uint64) numSamples);
        for (int i = 0; i < numSamples; ++i)
            widenSample (left[i], right[i], 1.0f, midGain);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float draw = random.nextFloat();
        widenSample (left[i], right[i], (0.125f * std::abs (draw) + 2.0f) * c + 1.0f, midGain);
    }
}

} // namespace zr5
