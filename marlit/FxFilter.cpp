/*
 * Runs each channel through two low-pass sections in series and crossfades the result to a table
 * sine when the resonance reaches a threshold. beginBlock() sets the ramp targets and reports
 * whether all three ramps rest. processBegun() then either derives its values frame by frame or
 * leaves the block to processAtRest(), which works on a copy of the states between atRest() and
 * end(). Both paths share the section states, the sine's phase and the coefficients, which are
 * cached under the cutoff and resonance they were made for.
 */
#include "marlit/FxFilter.h"

#include "engine/dsp/FiniteState.h"
#include "engine/dsp/SineTable.h"

#include <algorithm>
#include <cmath>

namespace marlit
{

void FxFilter::prepare (double newSampleRate)
{
    setSampleRate (newSampleRate);
    const int steps = rampSteps (0.02, newSampleRate);
    cutoffRamp.reset (steps);
    cutoffRamp.setTargetValue (18000.0f);
    selfOscRamp.reset (steps);
    selfOscRamp.setTargetValue (0.0f);
    // The coefficients depend on the sample rate too, which the cache does not compare. No clamped
    // cutoff or resonance equals -1, so the next block computes them anew.
    coefficientsCutoff = coefficientsResonance = -1.0f;
    reset();
}

void FxFilter::reset() noexcept
{
    sections = {};
}

double FxFilter::dampingFor (float r) noexcept
{
    // Up to r 0.25 the damping is 1.5, at 0.94 it is 0.12, and at 1 the floor of 0.001 keeps it
    // above zero, so the poles stay inside the unit circle.
    return std::max (2.0 * (1.0 - (double) std::max (0.25f, r)), 0.001);
}

void FxFilter::updateCoefficients (float cutoffHz, float r) noexcept
{
    coefficientsCutoff = cutoffHz;
    coefficientsResonance = r;

    // The tangent needs a cutoff below half the sample rate, which both callers ensure by
    // clamping. At a quarter of the rate c is 1, and with k 1.5 that gives d 3.5, b0 0.286, b1
    // 0.571, a1 0 and a2 0.143. The third numerator coefficient equals b0, so it is not stored,
    // and each section's linear gain at 0 Hz is 1.
    const double c = std::tan (juce::MathConstants<double>::pi * (double) (cutoffHz / sampleRate));
    const double k = dampingFor (r);
    const double d = 1.0 + k * c + c * c;
    coefficients.b0 = c * c / d;
    coefficients.b1 = 2.0 * coefficients.b0;
    coefficients.a1 = 2.0 * (c * c - 1.0) / d;
    coefficients.a2 = (1.0 - k * c + c * c) / d;
}

float FxFilter::nextSine (float frequencyHz) noexcept
{
    // The step is the share of the table covered in one sample: 480 Hz at 48 kHz moves a hundredth
    // of it, so 100 calls make one cycle. Wrapping keeps the fraction, which holds the pitch.
    sineIncrement = frequencyHz * tableSize / sampleRate;
    sineReadIndex = wrapIntoTable (sinePhase);
    sinePhase = wrapIntoTable (sinePhase + sineIncrement);
    const auto index = std::min ((size_t) sineReadIndex, (size_t) zr5::sineTableSize - 1);
    return zr5::sineTable[index];
}

bool FxFilter::beginBlock() noexcept
{
    // The targets of a block: a target set again to the same value leaves a ramp as it is.
    const float res = resonance().load (std::memory_order_relaxed);
    // The comparison is made in double, where the float nearest to 0.94 lies slightly below the
    // threshold and leaves the sine off.
    selfOscRamp.setTargetValue ((double) res >= selfOscillationThreshold ? 1.0f : 0.0f);
    cutoffRamp.setTargetValue (std::min (18000.0f, cutoff().load (std::memory_order_relaxed)));
    resonanceRamp.setTargetValue (std::max (0.25f, res));

    return ! cutoffRamp.isSmoothing() && ! resonanceRamp.isSmoothing()
        && ! selfOscRamp.isSmoothing();
}

void FxFilter::processBegun (juce::dsp::AudioBlock<float> block, bool blockAtRest) noexcept
{
    const auto numChannels = block.getNumChannels();
    const float highestCutoff = maxCutoffFor (sampleRate);

    if (blockAtRest)
    {
        processAtRest (block);
        return;
    }

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        // The cutoff glides at two steps per sample.
        cutoffRamp.getNextValue();
        // The ceiling matters at low rates: at 32 kHz it is 14400 Hz and cuts an 18 kHz cutoff, at
        // 48 kHz it is 21600 Hz and has no effect.
        const float fc = std::min (std::max (10.0f, cutoffRamp.getNextValue()), highestCutoff);
        const float r = resonanceRamp.getNextValue();

        if (fc != coefficientsCutoff || r != coefficientsResonance)
            updateCoefficients (fc, r);

        std::array<double, 2> filtered {};
        for (size_t ch = 0; ch < numChannels; ++ch)
            filtered[ch] = filterSample (coefficients, sections[2 * ch], sections[2 * ch + 1],
                                         block.getSample ((int) ch, (int) i));

        // Called once per frame, so both channels get the same sine, and also while it is silent,
        // so its phase runs on.
        const float sine = nextSine (numChannels == 2 ? fc : std::min (fc, monoSineLimitHz));

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            // The fade takes two steps per channel, so a stereo frame moves it four steps and a
            // mono frame two: 960 steps last 240 or 480 frames.
            const float fadeOut = selfOscRamp.getNextValue();
            const float fadeIn = selfOscRamp.getNextValue();
            const double out =
                0.15 * (double) (fadeIn * sine) + (double) (1.0f - fadeOut) * filtered[ch];
            block.setSample ((int) ch, (int) i, (float) out);
        }
    }

    clearIfNotFinite();
}

void FxFilter::clearIfNotFinite() noexcept
{
    // The sections feed their output back, so a NaN would never leave them by itself.
    for (auto& section : sections)
        zr5::clearIfNotFinite (section.s1, section.s2);
    zr5::clearIfNotFinite (sinePhase, sineReadIndex);
}

FxFilter::AtRest FxFilter::atRest (size_t numChannels) noexcept
{
    // The per-sample path with the ramps' constant values taken out of the loop.
    const float highestCutoff = maxCutoffFor (sampleRate);
    // The same clamps as in the gliding loop, so a given ramp value yields the same cutoff on
    // either path.
    const float fc = std::min (std::max (10.0f, cutoffRamp.getCurrentValue()), highestCutoff);
    const float r = resonanceRamp.getCurrentValue();
    if (fc != coefficientsCutoff || r != coefficientsResonance)
        updateCoefficients (fc, r);

    const float fade = selfOscRamp.getCurrentValue();
    const float sineHz = numChannels == 2 ? fc : std::min (fc, monoSineLimitHz);

    AtRest work;
    work.coefficients = coefficients;
    for (size_t lane = 0; lane < 2; ++lane)
    {
        work.pairs_.b0[lane] = coefficients.b0;
        work.pairs_.b1[lane] = coefficients.b1;
        work.pairs_.a1[lane] = coefficients.a1;
        work.pairs_.a2[lane] = coefficients.a2;
    }
    // Channel 0 owns sections 0 and 1, channel 1 sections 2 and 3. The right states are copied for
    // mono too, since end() writes both channels back.
    for (size_t ch = 0; ch < 2; ++ch)
    {
        work.firstS1[ch] = sections[2 * ch].s1;
        work.firstS2[ch] = sections[2 * ch].s2;
        work.secondS1[ch] = sections[2 * ch + 1].s1;
        work.secondS2[ch] = sections[2 * ch + 1].s2;
    }
    work.fade = fade;
    work.dryWeight = (double) (1.0f - fade);
    work.sineHeard = fade != 0.0f;
    work.sineIncrement = sineHz * tableSize / sampleRate;
    work.sineReadIndex = sineReadIndex;
    work.sinePhase = sinePhase;
    return work;
}

void FxFilter::end (const AtRest& work) noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        sections[2 * ch] = { work.firstS1[ch], work.firstS2[ch] };
        sections[2 * ch + 1] = { work.secondS1[ch], work.secondS2[ch] };
    }
    sinePhase = work.sinePhase;
    sineReadIndex = work.sineReadIndex;
    sineIncrement = work.sineIncrement;
    // The check reads the members, so it has to follow the write-back above.
    clearIfNotFinite();
}

void FxFilter::processAtRest (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto n = block.getNumSamples();
    auto work = atRest (block.getNumChannels());
    auto* left = block.getChannelPointer (0);

    if (block.getNumChannels() == 2)
    {
        auto* right = block.getChannelPointer (1);
        auto pairs = work.pairs();
        for (size_t i = 0; i < n; ++i)
            work.process (pairs, left[i], right[i]);
        // The frames changed only the local pairs; without this step end() would write back the
        // states from before the block.
        work.keep (pairs);
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            left[i] = work.process (left[i]);
    }

    end (work);
}

} // namespace marlit
