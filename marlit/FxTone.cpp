/*
 * Shapes the tone with a low shelf, a high shelf and a level gain in series, gliding between
 * settings. Each block starts in beginBlock, which turns the two factors into ramp targets and
 * reports whether every ramp has stopped; processBegun takes that answer. While a ramp moves, the
 * member shelves get new coefficients sample by sample. At rest, atRest sets them once and hands
 * out a copy that runs the samples, and end must bring its states back. Both routes continue from
 * the same shelf states, so switching between them keeps the filters' memory.
 */
#include "marlit/FxTone.h"

#include "engine/dsp/FiniteState.h"

#include <cmath>
#include <emmintrin.h>

namespace marlit
{

void FxTone::prepare (double newSampleRate)
{
    setSampleRate (newSampleRate);

    const float lowW0 = 628.31854f / sampleRate;  // 2 pi 100 Hz
    const float highW0 = 31415.928f / sampleRate; // 2 pi 5 kHz
    lowCos = std::cos (lowW0);
    lowSin = std::sin (lowW0);
    highCos = std::cos (highW0);
    highSin = std::sin (highW0);
    // NaN equals nothing, not even itself, so the next setCoefficients cannot return early.
    // Without this, an unchanged gain would keep coefficients computed for the previous rate's
    // corners.
    lowShelf.coefficientsGain = highShelf.coefficientsGain =
        std::numeric_limits<float>::quiet_NaN();

    lowGainRamp.reset (rampSteps (0.04, newSampleRate));
    highGainRamp.reset (rampSteps (0.04, newSampleRate));
    compensationRamp.reset (rampSteps (0.02, newSampleRate));
    compensationRamp.setCurrentAndTargetValue (
        (float) compensationFor (shelfFactor (dark().load()), shelfFactor (bright().load())));
    reset();
}

void FxTone::reset() noexcept
{
    for (auto* shelf : { &lowShelf, &highShelf })
        shelf->s1 = shelf->s2 = {};
}

// Factors 1 and 1 give exactly 1; 4 and 4 give 1 / (1 + 1) = 0.5; 0.1 and 0.1 give about 3.16.
double FxTone::compensationFor (float darkFactor, float brightFactor) noexcept
{
    return 1.0 / (0.5 * std::sqrt ((double) brightFactor) + 0.5 * std::sqrt ((double) darkFactor));
}

// Leaves s1 and s2 alone, so the gain can change between two samples while the signal runs on.
void FxTone::Shelf::setCoefficients (float gainDb, float cs, float sn, bool highShelf) noexcept
{
    if (gainDb == coefficientsGain)
        return;

    coefficientsGain = gainDb;

    // The square root of the linear gain: 20 dB gives a = 3.16, and the low shelf's gain at DC is
    // a * a = 10. At 0 dB a is 1 and down is 0, so b1 equals a1, b2 equals a2 and b0 is 1, apart
    // from rounding: the shelf passes its input.
    const float a = std::pow (10.0f, gainDb / 40.0f);
    const float beta = std::sqrt (a) * sn / 0.1f;
    const float up = a + 1.0f, down = a - 1.0f;

    if (highShelf)
    {
        // Dividing by a0 scales the coefficient of y itself to 1, which Shelf::process takes for
        // granted.
        const float a0 = up - down * cs + beta;
        b0 = a * (up + down * cs + beta) / a0;
        b1 = -2.0f * a * (down + up * cs) / a0;
        b2 = a * (up + down * cs - beta) / a0;
        a1 = 2.0f * (down - up * cs) / a0;
        a2 = (up - down * cs - beta) / a0;
    }
    else
    {
        // The high shelf mirrored: cs changes sign throughout, and b1 and a1 are negated.
        const float a0 = up + down * cs + beta;
        b0 = a * (up - down * cs + beta) / a0;
        b1 = 2.0f * a * (down - up * cs) / a0;
        b2 = a * (up - down * cs - beta) / a0;
        a1 = -2.0f * (down + up * cs) / a0;
        a2 = (up + down * cs - beta) / a0;
    }
}

bool FxTone::isAtRest() const noexcept
{
    return ! lowGainRamp.isSmoothing() && ! highGainRamp.isSmoothing()
        && ! compensationRamp.isSmoothing();
}

bool FxTone::isFlat() const noexcept
{
    // At 0 dB both shelves pass their input unchanged while their states are zero, and they stay
    // zero; the compensation is then exactly 1.
    if (lowGainRamp.getCurrentValue() != 0.0f || highGainRamp.getCurrentValue() != 0.0f
        || compensationRamp.getCurrentValue() != 1.0f)
        return false;

    // Any remaining state is a tail still to be played, so only exact zeros count. Both channels
    // are checked, even for a mono block.
    for (const auto* shelf : { &lowShelf, &highShelf })
        for (size_t ch = 0; ch < 2; ++ch)
            if (shelf->s1[ch] != 0.0f || shelf->s2[ch] != 0.0f)
                return false;

    return true;
}

bool FxTone::beginBlock() noexcept
{
    // The targets of a block: a target set again to the same value leaves a ramp as it is.
    const float darkFactor = shelfFactor (dark().load (std::memory_order_relaxed));
    const float brightFactor = shelfFactor (bright().load (std::memory_order_relaxed));
    compensationRamp.setTargetValue ((float) compensationFor (darkFactor, brightFactor));
    // A factor of 10 gives 20 dB, 0.1 gives -20 dB and 1 gives exactly 0, the value isFlat
    // compares with.
    lowGainRamp.setTargetValue (20.0f * std::log10 (darkFactor));
    highGainRamp.setTargetValue (20.0f * std::log10 (brightFactor));

    // Asked after the targets are set, so a factor changed since the last block already counts as
    // movement.
    const bool atRest = isAtRest();
    if (atRest)
        settleFlatStates();
    return atRest;
}

void FxTone::settleFlatStates() noexcept
{
    // Flat shelves (0 dB, resting) hold only what a glide to flat left in them, dying away, and
    // their coefficients' rounding (about 1e-7 of the signal): below -120 dBFS they are cleared,
    // and the flat tone passes its blocks as they are from then on.
    if (lowGainRamp.getCurrentValue() != 0.0f || highGainRamp.getCurrentValue() != 0.0f
        || compensationRamp.getCurrentValue() != 1.0f)
        return;

    constexpr float inaudible = 1.0e-6f;
    // All or nothing: a single state at or above the limit keeps both shelves as they are until a
    // later block.
    for (auto* shelf : { &lowShelf, &highShelf })
        for (size_t ch = 0; ch < 2; ++ch)
            if (std::abs (shelf->s1[ch]) >= inaudible || std::abs (shelf->s2[ch]) >= inaudible)
                return;

    reset();
}

// blockAtRest must be beginBlock's answer for this same block. The shelves hold states for two
// channels, so the block has one or two.
void FxTone::processBegun (juce::dsp::AudioBlock<float> block, bool blockAtRest) noexcept
{
    const auto numChannels = block.getNumChannels();
    if (blockAtRest)
    {
        if (isFlat())
            return;

        processAtRest (block);
        return;
    }

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        if (numChannels == 1)
        {
            // Mono skips the flat low shelf; a second step then moves its ramp on.
            if (std::abs (lowGainRamp.getNextValue()) >= 0.001f)
            {
                lowShelf.setCoefficients (lowGainRamp.getNextValue(), lowCos, lowSin, false);
                block.setSample (0, (int) i, lowShelf.process (block.getSample (0, (int) i), 0));
            }
        }
        else
        {
            lowShelf.setCoefficients (lowGainRamp.getNextValue(), lowCos, lowSin, false);
            for (size_t ch = 0; ch < numChannels; ++ch)
                block.setSample ((int) ch, (int) i,
                                 lowShelf.process (block.getSample ((int) ch, (int) i), ch));
        }

        // Set once per frame, ahead of the channel loop, so both channels get the same curve.
        // Unlike the low shelf, this one runs on mono at every gain.
        highShelf.setCoefficients (highGainRamp.getNextValue(), highCos, highSin, true);

        const float gain = compensationRamp.getNextValue();
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            const float shelved = highShelf.process (block.getSample ((int) ch, (int) i), ch);
            block.setSample ((int) ch, (int) i, shelved * gain);
        }
    }

    clearIfNotFinite();
}

// A NaN in s1 or s2 would feed itself through y into each later sample. Checking each channel's
// pair by itself lets a bad left input leave the right channel's states alone.
void FxTone::clearIfNotFinite() noexcept
{
    for (auto* shelf : { &lowShelf, &highShelf })
        for (size_t ch = 0; ch < 2; ++ch)
            zr5::clearIfNotFinite (shelf->s1[ch], shelf->s2[ch]);
}

FxTone::AtRest FxTone::atRest (size_t numChannels) noexcept
{
    // When flat, gain and useLowShelf stay unset, so flat must be tested before either is read.
    AtRest work;
    work.flat = isFlat();
    if (work.flat)
        return work;

    // The per-sample path with its constant coefficients and gain taken out of the loop.
    const float lowGain = lowGainRamp.getCurrentValue();
    work.useLowShelf = numChannels == 2 || std::abs (lowGain) >= 0.001f;
    lowShelf.setCoefficients (lowGain, lowCos, lowSin, false);
    highShelf.setCoefficients (highGainRamp.getCurrentValue(), highCos, highSin, true);
    work.gain = compensationRamp.getCurrentValue();
    // Copied after setCoefficients, so the copies carry this block's coefficients as well as the
    // states.
    work.low = lowShelf;
    work.high = highShelf;
    return work;
}

void FxTone::AtRest::process (float* left, float* right, size_t n) noexcept
{
    if (flat)
        return;

    // Shelf::process on both channels side by side, left in lane 0 and right in lane 1 of each
    // vector, so their shelves' feedback chains overlap. Two channels always take the low shelf.
    jassert (useLowShelf);
    struct Lanes
    {
        __m128 b0, b1, b2, a1, a2, s1, s2;
    };
    const auto lanesOf = [] (const Shelf& c)
    {
        return Lanes { _mm_set1_ps (c.b0),
                       _mm_set1_ps (c.b1),
                       _mm_set1_ps (c.b2),
                       _mm_set1_ps (c.a1),
                       _mm_set1_ps (c.a2),
                       _mm_setr_ps (c.s1[0], c.s1[1], 0.0f, 0.0f),
                       _mm_setr_ps (c.s2[0], c.s2[1], 0.0f, 0.0f) };
    };
    const auto shelf = [] (Lanes& c, __m128 x)
    {
        const __m128 y = _mm_add_ps (_mm_mul_ps (c.b0, x), c.s1);
        // Uses the old s2, so it has to come before s2 is overwritten.
        c.s1 = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (c.b1, x), c.s2), _mm_mul_ps (c.a1, y));
        c.s2 = _mm_sub_ps (_mm_mul_ps (c.b2, x), _mm_mul_ps (c.a2, y));
        return y;
    };
    const auto storeStates = [] (const Lanes& lanes, Shelf& c)
    {
        // _mm_store_ps needs a 16-byte aligned address.
        alignas (16) float s1[4], s2[4];
        _mm_store_ps (s1, lanes.s1);
        _mm_store_ps (s2, lanes.s2);
        c.s1 = { s1[0], s1[1] };
        c.s2 = { s2[0], s2[1] };
    };

    Lanes lowLanes = lanesOf (low), highLanes = lanesOf (high);
    const __m128 gain4 = _mm_set1_ps (gain);

    for (size_t i = 0; i < n; ++i)
    {
        // Gives (left, right, 0, 0); the two upper lanes start from zero states and stay zero.
        const __m128 x = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
        const __m128 y = _mm_mul_ps (shelf (highLanes, shelf (lowLanes, x)), gain4);
        _mm_store_ss (left + i, y);
        // _mm_store_ss writes lane 0 only, so the right sample is first moved there from lane 1.
        _mm_store_ss (right + i, _mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    // The loop advanced only the local lanes; end reads the states from low and high.
    storeStates (lowLanes, low);
    storeStates (highLanes, high);
}

void FxTone::end (const AtRest& work) noexcept
{
    if (work.flat)
        return;

    // Only the states return, since atRest already set the members' coefficients. Skipping this
    // would start the next block from outdated states.
    lowShelf.s1 = work.low.s1;
    lowShelf.s2 = work.low.s2;
    highShelf.s1 = work.high.s1;
    highShelf.s2 = work.high.s2;
    clearIfNotFinite();
}

void FxTone::processAtRest (juce::dsp::AudioBlock<float> block) noexcept
{
    auto work = atRest (block.getNumChannels());
    const auto n = block.getNumSamples();
    auto* left = block.getChannelPointer (0);

    if (block.getNumChannels() == 2)
    {
        // The channels side by side: their shelves' feedback chains overlap.
        work.process (left, block.getChannelPointer (1), n);
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            left[i] = work.process (0, left[i]);
    }

    end (work);
}

} // namespace marlit
