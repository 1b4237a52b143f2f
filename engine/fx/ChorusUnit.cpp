#include "engine/fx/ChorusUnit.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zr5
{

namespace
{
/** The seed of a juce::Random after that many draws: its recurrence x -> a x + c (mod 2^48)
    composed with itself by squaring. */
juce::int64 seedAfterDraws (juce::int64 seed, juce::uint64 draws) noexcept
{
    if (draws == 0)
        return seed;

    juce::uint64 a = 0x5deece66dULL, c = 11, multiplier = 1, increment = 0;

    for (; draws != 0; draws >>= 1)
    {
        if ((draws & 1) != 0)
        {
            multiplier *= a;
            increment = increment * a + c;
        }

        c *= a + 1;
        a *= a;
    }

    return (juce::int64) ((multiplier * (juce::uint64) seed + increment) & 0xffffffffffffULL);
}
} // namespace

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

    for (int i = 0; i < n; ++i)
    {
        const float l = left[i];
        const float r = right[i];

        // Zeros (of either sign) in both channels: one more sample of silence in the rings.
        std::uint32_t lBits, rBits;
        std::memcpy (&lBits, &l, sizeof (lBits));
        std::memcpy (&rBits, &r, sizeof (rBits));
        silentInputs = ((lBits | rBits) & 0x7fffffffu) == 0 ? silentInputs + 1 : 0;

        const float yA = lineBlockers[0].process (delays[0].processSample (l));
        const float yB = lineBlockers[1].process (delays[1].processSample (r));
        const float g = delays[2].processSample (l);
        const float h = delays[3].processSample (r);
        const float zL = lineBlockers[2].process (g + yA);
        const float zR = lineBlockers[3].process (h + yB);
        const float wL = lowPasses[0].process (outputBlockers[0].process (zL));
        const float wR = lowPasses[1].process (outputBlockers[1].process (zR));

        const double dL = depthRamp.getNextValue();
        left[i] = (float) (l + 0.22 * (1.8 * wL * dL));
        const double dR = depthRamp.getNextValue();
        right[i] = (float) (r + 0.22 * (1.8 * wR * dR));
    }

    widen (left, right, n, depthRamp.getNextValue(), 1.5f);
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

    random.setSeed (seedAfterDraws (random.getSeed(), (juce::uint64) numSamples));

    silentInputs += numSamples;
}

void ChorusUnit::widen (float* left, float* right, int numSamples, float width,
                        float sideFactor) noexcept
{
    const float chaosTarget = chaos.load (std::memory_order_relaxed);

    for (int i = 0; i < numSamples; ++i)
    {
        chaosRamp.setTargetValue (chaosTarget);

        const float mid = 0.5f * (left[i] + right[i]);
        const float side = 0.5f * (left[i] - right[i]);
        const float c1 = chaosRamp.getNextValue();
        const float r = random.nextFloat();
        const float wideSide = ((0.125f * std::abs (r) + 2.0f) * c1 + 1.0f) * (side * sideFactor);
        const float c2 = chaosRamp.getNextValue();
        const float narrowMid = mid * (1.0f - c2);

        left[i] = width * (narrowMid + wideSide) + (1.0f - width) * left[i];
        right[i] = width * (narrowMid - wideSide) + (1.0f - width) * right[i];
    }
}

} // namespace zr5
