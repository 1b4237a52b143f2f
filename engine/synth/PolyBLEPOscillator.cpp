/*
 * Renders the oscillator by the sample or by the block, turning the waveform index into a template
 * argument so that the choice is made once per call. Block loops work on a captured copy of the
 * state and write it back at the end, so the next call continues from there. Blocks that are
 * silent throughout, and saws at one frequency with no silent sample, take shorter paths.
 */
#include "engine/synth/PolyBLEPOscillator.h"

#include "engine/dsp/RandomSeedJump.h"
#include "engine/dsp/RowScan.h"
#include "engine/dsp/TanhLanes.h"
#include "engine/dsp/WideLanes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

// The saw's vectors never cross a call that is not inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zr5
{

namespace
{
/** True when every gate[i] differs from silentGate. */
bool noneSilent (const float* gate, float silentGate, int numSamples) noexcept
{
    return noneEqualTo (gate, silentGate, numSamples);
}

/** True when no gate[i] differs from silentGate. */
bool allSilent (const float* gate, float silentGate, int numSamples) noexcept
{
    return allEqualTo (gate, silentGate, numSamples);
}
} // namespace

// Returns true only if a NaN or infinite lastOutput had to be replaced by 0; the phase and the
// random sequence stay as they are.
bool PolyBLEPOscillator::clearIfNotFinite() noexcept
{
    if (std::isfinite (lastOutput))
        return false;

    lastOutput = 0.0;
    return true;
}

double PolyBLEPOscillator::nextSample() noexcept
{
    switch (waveform)
    {
        case triangle: return sampleOf<triangle>();
        case saw: return sampleOf<saw>();
        case square: return sampleOf<square>();
        case pulse: return sampleOf<pulse>();
        case pwm: return sampleOf<pwm>();
        case noise: return sampleOf<noise>();
        case sine: return sampleOf<sine>();
        default: return sampleOf<-1>();
    }
}

template <int wave>
void PolyBLEPOscillator::renderBlockOf (const float* hz, const float* widths, const float* gate,
                                        float silentGate, float* out, int numSamples) noexcept
{
    auto r = capture();
    double hzNow = frequency;

    for (int i = 0; i < numSamples; ++i)
    {
        // setFrequency()
        const double newHz = (double) hz[i];
        if (newHz != hzNow)
        {
            hzNow = newHz;
            r.increment = incrementFor (hzNow);
        }

        if (widths != nullptr)
            r.pulseWidth = widths[i];

        // The triangle ignores the gate and is computed at silent samples too, which is why
        // renderBlock() keeps it off the all-silent path.
        if (wave == triangle || gate[i] != silentGate)
        {
            out[i] = (float) r.sampleOf<wave>();
        }
        else
        {
            r.skipOf (wave);
            out[i] = 0.0f;
        }
    }

    restore (r);
    // frequency and phaseIncrement must be stored together. If frequency stayed at 440 beside the
    // step for 880, a later setFrequency (440) would see no change and keep the wrong step.
    frequency = hzNow;
    phaseIncrement = r.increment;
}

template <bool draws>
void PolyBLEPOscillator::skipBlock (const float* hz, const float* widths, float* out,
                                    int numSamples) noexcept
{
    auto r = capture();
    double hzNow = frequency;

    if (numSamples > 0 && allEqual (hz, numSamples))
    {
        // At one frequency only the phase runs sample by sample; the draws nobody hears are
        // jumped over at once.
        if ((double) hz[0] != hzNow)
        {
            hzNow = (double) hz[0];
            r.increment = incrementFor (hzNow);
        }

        // Stepped one sample at a time because a single multiplied step could round to a different
        // phase.
        for (int i = 0; i < numSamples; ++i)
            r.advancePhase();

        // One draw a sample, as in the branch below: 512 skipped samples move the seed on by 512
        // draws.
        if constexpr (draws)
            r.random.seed = seedAfterDraws (r.random.seed, (juce::uint64) numSamples);

        std::fill (out, out + numSamples, 0.0f);
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const double newHz = (double) hz[i];
            if (newHz != hzNow)
            {
                hzNow = newHz;
                r.increment = incrementFor (hzNow);
            }

            if constexpr (draws)
                r.random.nextFloat();

            r.advancePhase();
            out[i] = 0.0f;
        }
    }

    // Leaves the width a per-sample loop would end with; the count test keeps an empty block from
    // reading widths[-1].
    if (widths != nullptr && numSamples > 0)
        r.pulseWidth = widths[numSamples - 1];

    restore (r);
    frequency = hzNow;
    phaseIncrement = r.increment;
}

void PolyBLEPOscillator::renderBlock (const float* hz, const float* widths, const float* gate,
                                      float silentGate, float* out, int numSamples) noexcept
{
    // A block with every sample skipped only advances the phase and the draws.
    if (waveform != triangle && allSilent (gate, silentGate, numSamples))
    {
        // Indexes outside the enum use no random numbers, so their seed must not move; the
        // triangle was excluded above.
        if (waveform >= saw && waveform <= sine)
            skipBlock<true> (hz, widths, out, numSamples);
        else
            skipBlock<false> (hz, widths, out, numSamples);

        return;
    }

    switch (waveform)
    {
        case triangle:
            renderBlockOf<triangle> (hz, widths, gate, silentGate, out, numSamples);
            break;
        case saw:
            // renderRestingSaw() is given one frequency and no gate, so both must hold for the
            // whole block. The count is tested first because hz[0] is read below.
            if (numSamples > 0 && allEqual (hz, numSamples)
                && noneSilent (gate, silentGate, numSamples))
            {
                renderRestingSaw ((double) hz[0], out, numSamples);
                // The widths are not passed to renderRestingSaw(), so the last one is stored here,
                // ready for a later change of waveform.
                if (widths != nullptr)
                    pulseWidth = widths[numSamples - 1];
            }
            else
            {
                renderBlockOf<saw> (hz, widths, gate, silentGate, out, numSamples);
            }
            break;
        case square: renderBlockOf<square> (hz, widths, gate, silentGate, out, numSamples); break;
        case pulse: renderBlockOf<pulse> (hz, widths, gate, silentGate, out, numSamples); break;
        case pwm: renderBlockOf<pwm> (hz, widths, gate, silentGate, out, numSamples); break;
        case noise: renderBlockOf<noise> (hz, widths, gate, silentGate, out, numSamples); break;
        case sine: renderBlockOf<sine> (hz, widths, gate, silentGate, out, numSamples); break;
        default: renderBlockOf<-1> (hz, widths, gate, silentGate, out, numSamples); break;
    }
}

} // namespace zr5
