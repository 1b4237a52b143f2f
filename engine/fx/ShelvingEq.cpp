#include "engine/fx/ShelvingEq.h"

#include "engine/dsp/RowScan.h"

#include <cmath>

namespace zr5
{

void ShelvingEq::Shelf::setFrequency (float hz) noexcept
{
    // Held below Nyquist, where the design has no meaning.
    const float f = std::min (hz, 0.49f * sampleRate);
    const float omega = 2.0f * 3.14159265f * f / sampleRate;
    cosine = std::cos (omega);
    sine = std::sin (omega);
    designed = false;
}

void ShelvingEq::Shelf::design (float gainDb, bool high) noexcept
{
    if (designed && gainDb == designedGain)
        return;

    const auto a = (float) std::pow (10.0, (double) gainDb / 40.0);
    const float c = cosine;
    const float beta = std::sqrt (a) / 0.1f * sine;
    float a0;

    if (! high)
    {
        a0 = (a + 1.0f) + (a - 1.0f) * c + beta;
        biquad.b0 = a * ((a + 1.0f) - (a - 1.0f) * c + beta) / a0;
        biquad.b1 = 2.0f * a * ((a - 1.0f) - (a + 1.0f) * c) / a0;
        biquad.b2 = a * ((a + 1.0f) - (a - 1.0f) * c - beta) / a0;
        biquad.a1 = -2.0f * ((a - 1.0f) + (a + 1.0f) * c) / a0;
        biquad.a2 = ((a + 1.0f) + (a - 1.0f) * c - beta) / a0;
    }
    else
    {
        a0 = (a + 1.0f) - (a - 1.0f) * c + beta;
        biquad.b0 = a * ((a + 1.0f) + (a - 1.0f) * c + beta) / a0;
        biquad.b1 = -2.0f * a * ((a - 1.0f) + (a + 1.0f) * c) / a0;
        biquad.b2 = a * ((a + 1.0f) + (a - 1.0f) * c - beta) / a0;
        biquad.a1 = 2.0f * ((a - 1.0f) - (a + 1.0f) * c) / a0;
        biquad.a2 = ((a + 1.0f) - (a - 1.0f) * c - beta) / a0;
    }

    designedGain = gainDb;
    designed = true;
}

void ShelvingEq::prepare (float sampleRate) noexcept
{
    const int shelfSteps = (int) std::floor (0.04 * (double) sampleRate);
    lowShelf.sampleRate = highShelf.sampleRate = sampleRate;
    lowShelf.setFrequency (100.0f);
    highShelf.setFrequency (5000.0f);
    lowShelf.gainRamp.reset (shelfSteps);
    highShelf.gainRamp.reset (shelfSteps);
    compensationRamp.reset ((int) std::floor (0.02 * (double) sampleRate));
}

float ShelvingEq::shelve (Shelf& shelf, float x, float targetDb, bool high) noexcept
{
    shelf.gainRamp.setTargetValue (targetDb);
    float g = shelf.gainRamp.getNextValue();
    if (std::abs (g) < 0.001f)
        return x;

    g = shelf.gainRamp.getNextValue();
    shelf.design (g, high);
    return shelf.biquad.processSample (x);
}

bool ShelvingEq::process (juce::dsp::AudioBlock<float> block, bool silentInput) noexcept
{
    auto* samples = block.getChannelPointer (0);
    const auto n = (int) block.getNumSamples();

    // The targets are worked out again only when a parameter moved.
    const float bassNow = bassValue->load (std::memory_order_relaxed);
    const float highNow = highValue->load (std::memory_order_relaxed);
    if (! (bassNow == lastBass && highNow == lastHigh))
    {
        const double bass = bassNow, high = highNow;
        compensationTarget = (float) (1.0 / (0.5 * std::sqrt (high) + 0.5 * std::sqrt (bass)));
        lowTargetDb = (float) (20.0 * std::log10 (bass));
        highTargetDb = (float) (20.0 * std::log10 (high));
        lastBass = bassNow;
        lastHigh = highNow;
    }
    const float compensation = compensationTarget, lowDb = lowTargetDb, highDb = highTargetDb;

    // Silence into shelves at rest, with every ramp at rest: every sample would stay 0 and every
    // state at 0.
    lowShelf.gainRamp.setTargetValue (lowDb);
    highShelf.gainRamp.setTargetValue (highDb);
    compensationRamp.setTargetValue (compensation);
    if (lowShelf.isAtRest() && highShelf.isAtRest() && ! compensationRamp.isSmoothing()
        && (silentInput || allEqualTo (samples, 0.0f, n)))
        return true;

    if (! lowShelf.gainRamp.isSmoothing() && ! highShelf.gainRamp.isSmoothing()
        && ! compensationRamp.isSmoothing())
    {
        processAtRest (samples, n);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            compensationRamp.setTargetValue (compensation);
            float x = shelve (lowShelf, samples[i], lowDb, false);
            x = shelve (highShelf, x, highDb, true);
            samples[i] = x * compensationRamp.getNextValue();
        }
    }

    // The shelves keep their states through prepare: one that took a NaN or an infinity starts
    // again from silence.
    lowShelf.biquad.clearIfNotFinite();
    highShelf.biquad.clearIfNotFinite();
    return false;
}

void ShelvingEq::Shelf::filterAtRest (float* samples, int numSamples, bool high) noexcept
{
    // A resting ramp gives its target at every step: the per-sample test and design come out the
    // same for the whole block.
    const float g = gainRamp.getTargetValue();
    if (std::abs (g) < 0.001f)
        return;

    design (g, high);
    auto filter = biquad;
    for (int i = 0; i < numSamples; ++i)
        samples[i] = filter.processSample (samples[i]);
    biquad = filter;
}

void ShelvingEq::processAtRest (float* samples, int numSamples) noexcept
{
    lowShelf.filterAtRest (samples, numSamples, false);
    highShelf.filterAtRest (samples, numSamples, true);

    // x * 1 is x for every value arithmetic makes: flat settings leave the samples as they are.
    const float gain = compensationRamp.getTargetValue();
    if (gain != 1.0f)
        juce::FloatVectorOperations::multiply (samples, gain, numSamples);
}

} // namespace zr5
