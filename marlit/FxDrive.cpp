/*
 * Adds a saturated, filtered copy of the signal to each sample, frame by frame while a parameter
 * glides, or with fixed values once both have settled. beginBlock() gives the ramps their targets
 * and reports whether they rest, and processBegun() takes that answer to pick the loop. The
 * at-rest loop works on a copy of the filter states that atRest() hands out and end() writes back,
 * so either loop continues where the other stopped. Both also share the normalisers cached for the
 * last amount.
 */
#include "marlit/FxDrive.h"

#include "engine/dsp/RationalTanh.h"

#include <cmath>

namespace marlit
{

using zr5::rationalTanh;

namespace
{
constexpr double hardSlope = 3.6;   // the symmetric curve
constexpr double softSlope = 0.085; // the positive half of the asymmetric curve
} // namespace

void FxDrive::prepare (double sampleRate)
{
    const int steps = rampSteps (0.1, sampleRate);
    amountRamp.reset (steps);
    amountRamp.setTargetValue (1.0f);
    modeRamp.reset (steps);
    reset();
}

void FxDrive::reset() noexcept
{
    filters = {};
}

float FxDrive::addedCopy (float filtered, float t, float m) noexcept
{
    return addedCopy (filtered, t, m, std::tanh (hardSlope * (double) t),
                      std::tanh (softSlope * (double) t));
}

// Dividing by tanh (slope x t) brings each curve to about 0.94 when the filtered copy reaches 1,
// whatever the drive. At t 30, m 0 and a filtered value of 1, hard is 0.94 and the result 0.8 x
// 0.94 x 0.01 x 29, about 0.218.
float FxDrive::addedCopy (float filtered, float t, float m, double hardNormaliser,
                          double softNormaliser) noexcept
{
    // A curve whose weight is 0 adds nothing (both are bounded), so it is not computed.
    const double tf = (double) t * (double) filtered;
    const bool positive = tf >= 0.0;
    // At blend 1 a negative half-wave still needs this value, because soft takes it over below.
    const float hard = m != 1.0f || ! positive
        ? (float) (0.94 * rationalTanh (hardSlope * tf) / hardNormaliser)
        : 0.0f;
    const float soft = ! positive ? hard
        : m != 0.0f               ? (float) (0.94 * rationalTanh (softSlope * tf) / softNormaliser)
                                  : 0.0f;
    return (0.8f * hard * (1.0f - m) + soft * m) * 0.01f * (t - 1.0f);
}

bool FxDrive::beginBlock() noexcept
{
    modeRamp.setTargetValue (mode().load (std::memory_order_relaxed));

    if (const float target = amount().load (std::memory_order_relaxed);
        target != amountRamp.getTargetValue())
        amountRamp.setTargetValue (target);

    // Asked after the new targets are in, so a parameter changed since the last block sends this
    // one to the gliding loop.
    return ! amountRamp.isSmoothing() && ! modeRamp.isSmoothing();
}

void FxDrive::processBegun (juce::dsp::AudioBlock<float> block, bool blockAtRest) noexcept
{
    const auto numChannels = block.getNumChannels();
    if (blockAtRest)
    {
        processAtRest (block);
        return;
    }

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        // A change during a gliding block bends the glide at once; an at-rest block keeps the
        // amount it began with until the next beginBlock().
        const float target = amount().load (std::memory_order_relaxed);
        if (target != amountRamp.getTargetValue())
            amountRamp.setTargetValue (target);

        // Both ramps move once per frame, ahead of the channel loop and the early continue, so the
        // channels share their values and the mode glides on at amount 1.
        const float m = modeRamp.getNextValue();
        const float t = amountRamp.getNextValue();

        // The normalisers depend on t alone, so they are kept while only the mode glides. The
        // initial -1 lies outside the amount's range and forces the first computation.
        if (t != cachedT)
        {
            cachedT = t;
            hardNormaliser = std::tanh (hardSlope * (double) t);
            softNormaliser = std::tanh (softSlope * (double) t);
        }

        // At amount 1 the added copy is weighted by 0: its filters rest, cleared.
        if (t == 1.0f)
        {
            filters = {};
            continue;
        }

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = block.getChannelPointer (ch);
            const float x = samples[i];
            samples[i] =
                x + addedCopy (filters[ch].process (x), t, m, hardNormaliser, softNormaliser);
        }
    }

    // A NaN in the feedback would return in every later sample; clearing here keeps it from
    // reaching the next block.
    for (auto& filter : filters)
        filter.clearIfNotFinite();
}

FxDrive::AtRest FxDrive::atRest() noexcept
{
    // The per-sample path with the amount, the mode and their normalisers fixed for the block.
    const float m = modeRamp.getCurrentValue();
    const float t = amountRamp.getCurrentValue();
    if (t != cachedT)
    {
        cachedT = t;
        hardNormaliser = std::tanh (hardSlope * (double) t);
        softNormaliser = std::tanh (softSlope * (double) t);
    }

    AtRest work;
    for (size_t ch = 0; ch < 2; ++ch)
    {
        // The states are turned from per channel to per stage, which puts left and right next to
        // each other for the pair loads.
        for (size_t k = 0; k < 3; ++k)
            work.lowPass[k][ch] = filters[ch].lowPass[k];
        work.dcInput[ch] = filters[ch].dcInput;
        work.dcOutput[ch] = filters[ch].dcOutput;
    }
    work.t = t;
    work.m = m;
    work.hardNormaliser = hardNormaliser;
    work.softNormaliser = softNormaliser;
    work.addsCopy = t != 1.0f;

    // At amount 1 the copy's filters rest, cleared: when the amount rises, the copy starts from
    // them as it does after prepare.
    if (! work.addsCopy)
    {
        for (auto* pair :
             { work.lowPass[0], work.lowPass[1], work.lowPass[2], work.dcInput, work.dcOutput })
            pair[0] = pair[1] = 0.0f;
    }
    return work;
}

// Call this after the work's last sample: until then the filters still hold the states from before
// the block. Both channels are written back, so on a mono block the second returns as atRest()
// left it.
void FxDrive::end (const AtRest& work) noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        for (size_t k = 0; k < 3; ++k)
            filters[ch].lowPass[k] = work.lowPass[k][ch];
        filters[ch].dcInput = work.dcInput[ch];
        filters[ch].dcOutput = work.dcOutput[ch];
        filters[ch].clearIfNotFinite();
    }
}

void FxDrive::processAtRest (juce::dsp::AudioBlock<float> block) noexcept
{
    auto work = atRest();
    const auto n = block.getNumSamples();
    if (block.getNumChannels() == 2)
    {
        // The channels side by side: their filters' feedback chains overlap.
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        for (size_t i = 0; i < n; ++i)
            work.process (left[i], right[i]);
    }
    else
    {
        auto* samples = block.getChannelPointer (0);
        for (size_t i = 0; i < n; ++i)
            samples[i] = work.process (0, samples[i]);
    }
    end (work);
}

} // namespace marlit
