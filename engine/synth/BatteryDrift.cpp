#include "engine/synth/BatteryDrift.h"

#include "engine/dsp/RandomSeedJump.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zr5
{

namespace
{
/** floatFromDrawBits() in operations that run on many values at once. The two 16-bit halves convert
    exactly and their sum rounds once, as the conversion of all 32 bits does; the division by 2^32
    is exact, a multiplication by 2^-32.
*/
float floatOfBitsInHalves (std::uint32_t bits) noexcept
{
    const float value =
        (float) (std::int32_t) (bits >> 16) * 65536.0f + (float) (std::int32_t) (bits & 0xffffu);
    const float result = value * (1.0f / 4294967296.0f);
    return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
}

/** The 32 bits of count samples' two juce::Random::nextFloat() draws each, from a seed held
    locally: the same recurrence (x -> a x + c modulo 2^48), two steps of it per sample. The
    seeds before even and odd samples form two chains of their own, each four steps of the
    recurrence at a time (randomSteps (4)), so that the chains' multiplications
    overlap; a sample's second draw is the other chain's seed. The seed runs modulo 2^64, whose
    low 48 bits are the seed modulo 2^48: the draws take bits 16 .. 47, and the mask is applied
    once, at the end. */
void drawPairs (std::uint64_t& seed, std::uint32_t* first, std::uint32_t* second,
                int count) noexcept
{
    constexpr auto a = randomMultiplier, c = randomIncrement;
    constexpr auto two = randomSteps (2), four = randomSteps (4);
    constexpr auto a2 = two.multiplier, c2 = two.increment;
    constexpr auto a4 = four.multiplier, c4 = four.increment;

    std::uint64_t even = seed, odd = seed * a2 + c2;
    int j = 0;
    for (; j + 2 <= count; j += 2)
    {
        const auto next = even * a4 + c4;
        first[j] = (std::uint32_t) ((even * a + c) >> 16);
        second[j] = (std::uint32_t) (odd >> 16);
        first[j + 1] = (std::uint32_t) ((odd * a + c) >> 16);
        second[j + 1] = (std::uint32_t) (next >> 16);
        even = next;
        odd = odd * a4 + c4;
    }

    if (j < count)
    {
        first[j] = (std::uint32_t) ((even * a + c) >> 16);
        second[j] = (std::uint32_t) (odd >> 16);
        seed = odd;
    }
    else
    {
        seed = even;
    }
}

/** A drift LFO's rate from a draw: 0.18 .. 0.324 Hz. */
float driftRate (float r) noexcept
{
    return (std::abs (r) * 0.8f + 1.0f) * 0.18f;
}

std::unique_ptr<LFO> makeLfo (float sampleRate, int shape)
{
    auto lfo = std::make_unique<LFO> (sampleRate);
    lfo->setShape (shape);
    lfo->setFrequency (0.8f);
    return lfo;
}
} // namespace

BatteryDrift::BatteryDrift()
{
    prepare (sampleRate);
}

void BatteryDrift::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    driftLfoA = makeLfo (sampleRate, LFO::sinus);
    driftLfoB = makeLfo (sampleRate, LFO::triangle);
}

float BatteryDrift::octavesFor (float a1, float a2, float battery) noexcept
{
    const float driftBase = (a2 * 0.01f + 0.87f) * battery;
    return (driftBase == 0.0f ? 0.0f : std::pow (driftBase, 1.7f)) * a1 / 24.0f;
}

float BatteryDrift::nextSample (float battery, float& stereo) noexcept
{
    driftLfoA->setFrequency (driftRate (random.nextFloat()));
    driftLfoB->setFrequency (driftRate (random.nextFloat()));
    const float a1 = driftLfoA->nextValue();
    const float a2 = driftLfoA->nextValue();
    octaves = octavesFor (a1, a2, battery);
    stereo = driftLfoB->nextValue();
    return octaves;
}

void BatteryDrift::render (int numSamples, float battery, float* octavesOut, float* stereo) noexcept
{
    if (numSamples <= 0)
        return;

    auto& a = *driftLfoA;
    auto& b = *driftLfoB;
    auto seed = (std::uint64_t) random.getSeed();
    auto phaseA = a.getPhase(), phaseB = b.getPhase();
    std::uint32_t lastBitsA = 0, lastBitsB = 0;

    // Every draw lies in 0 .. 1, so every rate in 0.18 .. 0.324 Hz: finite, inside the LFOs'
    // clamp (0 .. half the sample rate) and, times 2^32 / the rate, below 2^31. Then each
    // increment is incrementFor()'s arithmetic without its branches, which runs on many samples
    // at once; the phases are sums of whole increments, the same in any order.
    const bool ratesInsideClamp = sampleRate >= 1.0f;
    const float rate = sampleRate;
    constexpr int chunk = 64;

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int count = std::min (chunk, numSamples - start);
        std::uint32_t bitsA[chunk], bitsB[chunk], incrementA[chunk], incrementB[chunk];

        drawPairs (seed, bitsA, bitsB, count);

        if (ratesInsideClamp)
        {
            auto increments =
                [rate, count] (const std::uint32_t* bits, std::uint32_t* increments) noexcept
            {
                // Two loops: in one, the select of the draw's conversion would keep the
                // compiler from running the rate's arithmetic on several samples at once.
                float draws[chunk];
                for (int j = 0; j < count; ++j)
                    draws[j] = floatOfBitsInHalves (bits[j]);

                for (int j = 0; j < count; ++j)
                    increments[j] = (std::uint32_t) (std::int32_t) (driftRate (draws[j]) * 256.0f
                                                                    / rate * 16777216.0f);
            };

            increments (bitsA, incrementA);
            increments (bitsB, incrementB);
        }
        else
        {
            for (int j = 0; j < count; ++j)
            {
                incrementA[j] = a.incrementFor (driftRate (floatFromDrawBits (bitsA[j])));
                incrementB[j] = b.incrementFor (driftRate (floatFromDrawBits (bitsB[j])));
            }
        }

        if (octavesOut != nullptr)
        {
            for (int j = 0; j < count; ++j)
            {
                const float a1 = a.valueAt (phaseA);
                const float a2 = a.valueAt (phaseA + incrementA[j]);
                phaseA += 2u * incrementA[j];
                octavesOut[start + j] = octavesFor (a1, a2, battery);
            }
        }
        else
        {
            std::uint32_t sum = 0;
            for (int j = 0; j < count; ++j)
                sum += incrementA[j];
            phaseA += 2u * sum;
        }

        if (stereo != nullptr)
        {
            for (int j = 0; j < count; ++j)
            {
                stereo[start + j] = b.valueAt (phaseB);
                phaseB += incrementB[j];
            }
        }
        else
        {
            std::uint32_t sum = 0;
            for (int j = 0; j < count; ++j)
                sum += incrementB[j];
            phaseB += sum;
        }

        lastBitsA = bitsA[count - 1];
        lastBitsB = bitsB[count - 1];
    }

    random.setSeed ((juce::int64) (seed & randomSeedMask));
    a.setFrequency (driftRate (floatFromDrawBits (lastBitsA)));
    b.setFrequency (driftRate (floatFromDrawBits (lastBitsB)));
    a.setPhase (phaseA);
    b.setPhase (phaseB);

    if (octavesOut != nullptr)
    {
        octaves = octavesOut[numSamples - 1];
    }
    else
    {
        const auto increment = a.getPhaseIncrement();
        octaves = octavesFor (a.valueAt (phaseA - 2u * increment), a.valueAt (phaseA - increment),
                              battery);
    }
}

void BatteryDrift::skip (int numSamples, float battery) noexcept
{
    if (numSamples <= 0)
        return;

    // Two draws a sample; a draw's mean is 0.5.
    skipDraws (random, 2u * (juce::uint64) numSamples);
    const float meanRate = driftRate (0.5f);
    auto& a = *driftLfoA;
    auto& b = *driftLfoB;
    a.setFrequency (meanRate);
    b.setFrequency (meanRate);
    const auto increment = a.getPhaseIncrement();
    const auto phaseA = a.getPhase() + 2u * increment * (std::uint32_t) numSamples;
    a.setPhase (phaseA);
    b.setPhase (b.getPhase() + increment * (std::uint32_t) numSamples);
    octaves =
        octavesFor (a.valueAt (phaseA - 2u * increment), a.valueAt (phaseA - increment), battery);
}

} // namespace zr5
