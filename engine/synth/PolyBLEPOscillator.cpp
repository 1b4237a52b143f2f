#include "engine/synth/PolyBLEPOscillator.h"

#include "engine/dsp/RandomSeedJump.h"
#include "engine/dsp/RowScan.h"

#include <algorithm>
#include <limits>
#include <tuple>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace zr5
{

namespace
{
/** True when every hz[i] equals hz[0]. */
bool allEqual (const float* hz, int numSamples) noexcept
{
    return numSamples <= 0 || allEqualTo (hz, hz[0], numSamples);
}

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
    frequency = hzNow;
    phaseIncrement = r.increment;
}

void PolyBLEPOscillator::renderRestingSaw (double hz, float* out, int numSamples) noexcept
{
    auto r = capture();
    if (hz != frequency)
        r.increment = incrementFor (hz);

    if (numSamples > 0 && r.increment != r.lastIncrement)
    {
        r.lastIncrement = r.increment;
        r.dt = r.increment / r.twoPi;
    }

    // sampleOf<saw>() with the step, its fraction and the jump's bounds held in registers. The
    // generator's chain, a multiplication per draw, would hold back every sample: the draws of
    // even and odd samples come from two chains instead, each two steps of the recurrence at a
    // time (the same seeds, so the same draws).
    const double increment = r.increment, dt = r.dt, upper = 1.0 - dt, twoPiNow = r.twoPi;
    double phase = r.phase;
    constexpr juce::uint64 a = 0x5deece66dULL, c = 11, mask = 0xffffffffffffULL;
    constexpr juce::uint64 a2 = a * a, c2 = c * (a + 1);
    juce::uint64 even = ((juce::uint64) r.random.seed * a + c) & mask;
    juce::uint64 odd = (even * a + c) & mask;
    juce::uint64 last = (juce::uint64) r.random.seed;

    const auto sample = [&] (juce::uint64 seed) noexcept
    {
        const double t = phase / twoPiNow;
        const auto bits = (juce::uint32) (int) (juce::int64) (seed >> 16);
        float draw = (float) bits / ((float) std::numeric_limits<juce::uint32>::max() + 1.0f);
        draw = draw == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : draw;
        const double n = (double) (draw * 0.25f - 0.125f);
        double value = (2.0 * t - 1.0) + n * 0.001;

        if (t < dt)
        {
            const double x = t / dt;
            value -= x + x - x * x - 1.0;
        }
        else if (t > upper)
        {
            const double x = (t - 1.0) / dt;
            value -= x * x + x + x + 1.0;
        }

        phase += increment;
        while (phase >= twoPiNow)
            phase -= twoPiNow;

        return (float) value;
    };

    int i = 0;
    for (; i + 2 <= numSamples; i += 2)
    {
        out[i] = sample (even);
        out[i + 1] = sample (odd);
        last = odd;
        even = (even * a2 + c2) & mask;
        odd = (odd * a2 + c2) & mask;
    }

    if (i < numSamples)
    {
        out[i] = sample (even);
        last = even;
    }

    r.random.seed = (juce::int64) last;
    r.phase = phase;
    restore (r);
    frequency = hz;
    phaseIncrement = increment;
}

void PolyBLEPOscillator::skipSideBySide (PolyBLEPOscillator& first, const float* firstHz,
                                         PolyBLEPOscillator& second, const float* secondHz,
                                         const float* gate, float silentGate, float* out,
                                         int numSamples) noexcept
{
    jassert (allSilent (gate, silentGate, numSamples));

    if (numSamples <= 0 || first.waveform == triangle || second.waveform == triangle
        || ! allEqual (firstHz, numSamples) || ! allEqual (secondHz, numSamples))
    {
        first.renderBlock (firstHz, nullptr, gate, silentGate, out, numSamples);
        second.renderBlock (secondHz, nullptr, gate, silentGate, out, numSamples);
        return;
    }

    // Two chains of additions that wait on nothing but themselves: stepped in one loop, each
    // one's latency hides the other's.
    auto a = first.capture();
    auto b = second.capture();
    const double hzA = (double) firstHz[0], hzB = (double) secondHz[0];
    if (hzA != first.frequency)
        a.increment = first.incrementFor (hzA);
    if (hzB != second.frequency)
        b.increment = second.incrementFor (hzB);

    for (int i = 0; i < numSamples; ++i)
    {
        a.advancePhase();
        b.advancePhase();
    }

    for (auto [osc, r, hz] : { std::tuple { &first, &a, hzA }, std::tuple { &second, &b, hzB } })
    {
        if (osc->waveform >= saw && osc->waveform <= sine)
            r->random.seed = seedAfterDraws (r->random.seed, (juce::uint64) numSamples);

        osc->restore (*r);
        osc->frequency = hz;
        osc->phaseIncrement = r->increment;
    }

    std::fill (out, out + numSamples, 0.0f);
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

        for (int i = 0; i < numSamples; ++i)
            r.advancePhase();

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
            if (numSamples > 0 && allEqual (hz, numSamples)
                && noneSilent (gate, silentGate, numSamples))
            {
                renderRestingSaw ((double) hz[0], out, numSamples);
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
