#include "engine/fx/BatteryFilter.h"

#include "engine/dsp/FiniteState.h"
#include "engine/dsp/RandomSeedJump.h"

#include <cmath>

namespace zr5
{

BatteryFilter::BatteryFilter (juce::int64 seed)
    : random (seed)
{
}

void BatteryFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    chargeRamp.reset ((int) std::floor (0.015 * newSampleRate));
    weaknessRamp.reset ((int) std::floor (0.05 * newSampleRate));
    cutoff = 12000.0f;
    resonance = 0.001f;

    // The cutoff never moves after prepare, so the coefficients are computed here once.
    const double fc = std::max (std::min ((double) cutoff, 0.92 * 0.5 * newSampleRate), 10.0);
    cutoff = (float) fc;
    const double c = std::tan (juce::MathConstants<double>::pi * fc / newSampleRate);
    const double k = std::max (2.0 * (1.0 - (double) resonance), 0.001);
    const double d = k * c;
    const double e = c * c;
    const double s = d + 1.0 + e;
    b0 = e / s;
    b1 = 2.0 * e / s;
    a1 = 2.0 * (e - 1.0) / s;
    a2 = (1.0 - d + e) / s;
}

// The powers depend on the weakness alone, which rests most of the time: each keeps its last
// argument and result.
double BatteryFilter::noiseLevel (double h) noexcept
{
    if (h != noiseCache.argument)
        noiseCache = { h, std::pow (h, 13.0) };
    return noiseCache.result;
}

double BatteryFilter::dryFade (double h) noexcept
{
    if (h != fadeCache.argument)
        fadeCache = { h, std::pow (h, 20.0) };
    return fadeCache.result;
}

double BatteryFilter::saturatedGain (double h2, double h3) noexcept
{
    if (h2 != attenuationCache.argument)
        attenuationCache = { h2, 1.0 / std::pow (40.0, h2) };
    if (h3 != bodyCache.argument)
        bodyCache = { h3, std::pow (h3, 7.0) };
    return attenuationCache.result * bodyCache.result;
}

void BatteryFilter::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    const double drive = 6.3 * std::pow (40.0, 1.0 - (double) batteryLevel);
    const float weaknessTarget = 1.0f - batteryLevel;

    weaknessRamp.setTargetValue (weaknessTarget);
    if (processAtFullStrength (channels, numChannels, numSamples))
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const float f = chargeRamp.getNextValue();
        weaknessRamp.setTargetValue (weaknessTarget);
        const float t = f < 0.05f ? 0.0f : f;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const float x = channels[channel][i];
            float u = 0.0f;

            // Every sample takes its draw, so the noise follows time alone: a quiet sample
            // leaves its draw unused instead of passing it on to the next loud one.
            const double r = random.nextFloat();
            if (std::abs (x) > 1e-4f)
            {
                const double h0 = weaknessRamp.getNextValue();
                u = (float) ((0.25 * r - 0.125) * noiseLevel (h0) * 0.06 * 0.8);
            }

            const double h1 = weaknessRamp.getNextValue();
            const double h2 = weaknessRamp.getNextValue();
            const double h3 = weaknessRamp.getNextValue();
            const auto w = (float) dryFade (h1);
            const double wetGain = saturatedGain (h2, h3);
            // A zero gain (full battery) makes the saturated part exactly 0; skip its tanh.
            const auto a =
                wetGain == 0.0 ? 0.0f : (float) (std::tanh (drive * (double) (x + u)) * wetGain);

            double q = 0.0;

            // With no saturated input and resting states both stages stay exactly at 0.
            if (a != 0.0f || stageOne1 != 0.0 || stageOne2 != 0.0 || stageTwo1 != 0.0
                || stageTwo2 != 0.0)
            {
                const double y1 = b0 * a + stageOne1;
                stageOne1 = b1 * a + stageOne2 - a1 * y1;
                stageOne2 = b0 * a - a2 * y1;
                const auto y = (float) y1;

                q = std::tanh (b0 * y + stageTwo1);
                const double previous = stageTwo2;
                stageTwo2 = b0 * y - a2 * q;
                stageTwo1 = b1 * y + previous - a1 * q;
            }

            channels[channel][i] = (float) (0.5 * t * (q + (1.0 - w) * x));
        }
    }

    // The four stages keep their states through prepare: ones that took a NaN or an infinity
    // start again from silence.
    clearIfNotFinite (stageOne1, stageOne2, stageTwo1, stageTwo2);
}

bool BatteryFilter::processAtFullStrength (float* const* channels, int numChannels,
                                           int numSamples) noexcept
{
    if (chargeRamp.isSmoothing() || weaknessRamp.isSmoothing() || stageOne1 != 0.0
        || stageOne2 != 0.0 || stageTwo1 != 0.0 || stageTwo2 != 0.0)
        return false;

    // Resting ramps give their targets at every step. With no saturated part the stages stay at
    // 0, and the noise, drawn for every sample, is added only to that part's input: the draws
    // move the generator and nothing else.
    const double h = weaknessRamp.getTargetValue();
    if (saturatedGain (h, h) != 0.0)
        return false;

    const float f = chargeRamp.getTargetValue();
    const double level = 0.5 * (f < 0.05f ? 0.0f : f);
    const double dry = 1.0 - (double) (float) dryFade (h);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = channels[channel];
        for (int i = 0; i < numSamples; ++i)
            samples[i] = (float) (level * (0.0 + dry * samples[i]));
    }

    skipDraws (random, (juce::uint64) numChannels * (juce::uint64) numSamples);
    return true;
}

} // namespace zr5
