#include "engine/synth/PolyBLEPOscillator.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace zr5
{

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

template <bool draws>
void PolyBLEPOscillator::skipBlock (const float* hz, const float* widths, float* out,
                                    int numSamples) noexcept
{
    auto r = capture();
    double hzNow = frequency;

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

    if (widths != nullptr && numSamples > 0)
        r.pulseWidth = widths[numSamples - 1];

    restore (r);
    frequency = hzNow;
    phaseIncrement = r.increment;
}

namespace
{
/** True when no gate[i] differs from silentGate (a value that is no number differs). */
bool allSilent (const float* gate, float silentGate, int numSamples) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128 silent = _mm_set1_ps (silentGate);
    __m128 differs = _mm_setzero_ps();
    for (; i + 4 <= numSamples; i += 4)
        differs = _mm_or_ps (differs, _mm_cmpneq_ps (_mm_loadu_ps (gate + i), silent));
    if (_mm_movemask_ps (differs) != 0)
        return false;
#endif
    for (; i < numSamples; ++i)
        if (gate[i] != silentGate)
            return false;

    return true;
}
} // namespace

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
        case saw: renderBlockOf<saw> (hz, widths, gate, silentGate, out, numSamples); break;
        case square: renderBlockOf<square> (hz, widths, gate, silentGate, out, numSamples); break;
        case pulse: renderBlockOf<pulse> (hz, widths, gate, silentGate, out, numSamples); break;
        case pwm: renderBlockOf<pwm> (hz, widths, gate, silentGate, out, numSamples); break;
        case noise: renderBlockOf<noise> (hz, widths, gate, silentGate, out, numSamples); break;
        case sine: renderBlockOf<sine> (hz, widths, gate, silentGate, out, numSamples); break;
        default: renderBlockOf<-1> (hz, widths, gate, silentGate, out, numSamples); break;
    }
}

} // namespace zr5
