// The oscillator's lane kernels: the resting saw four samples to a vector, and the phases of
// oscillators that only advance, stepped side by side (DeferredSteps), with their SSE2 and AVX
// forms chosen at run time.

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
/** Samples of a resting saw whose phases and draws are laid out before their values. */
constexpr int sawChunk = 64;

typedef unsigned long long SawSeeds __attribute__ ((vector_size (32)));
typedef long long SawMasks __attribute__ ((vector_size (32)));

#if defined(__x86_64__) || defined(__i386__)
/** Whether any lane of a mask is set, by one instruction of AVX: inlined where the caller is
    built for it. The mask passes by reference, whose calling convention is the same with AVX and
    without. */
__attribute__ ((target ("avx"))) inline bool anyLaneByInstruction (const SawMasks& mask) noexcept
{
    return _mm256_movemask_pd ((__m256d) mask) != 0;
}

/** Four floats widened to doubles by one instruction of AVX, which the vector extension's own
    conversion leaves as two halves; by reference, as above. */
__attribute__ ((target ("avx"))) inline void widenByInstruction (const Float4& in,
                                                                 Double4& out) noexcept
{
    out = (Double4) _mm256_cvtps_pd ((__m128) in);
}
#endif

/** Four floats as doubles: by an instruction in code built for AVX (byInstruction), by the
    vector extension's conversion elsewhere. */
template <bool byInstruction>
ZR5_LANES_INLINE Double4 widen (const Float4& in) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (byInstruction)
    {
        Double4 out;
        widenByInstruction (in, out);
        return out;
    }
    else
#endif
        return __builtin_convertvector(in, Double4);
}

/** Whether any lane of a mask is set: by an instruction in code built for AVX (byInstruction),
    lane by lane elsewhere. */
template <bool byInstruction>
ZR5_LANES_INLINE bool anyLane (const SawMasks& mask) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (byInstruction)
        return anyLaneByInstruction (mask);
    else
#endif
        return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
}

/** The resting saw's steady form: its phases and draws come first, the values after. */
struct RestingSaw
{
    double increment, dt, upper, twoPi;

    /** sampleOf<saw>() at a phase and the generator's seed after the draw, whose bits 16 to 47
        are the draw (the bits above 47 need not be clear). */
    ZR5_LANES_INLINE float valueAt (double phase, std::uint64_t seed) const noexcept
    {
        const double t = phase / twoPi;
        const auto bits = (std::uint32_t) (seed >> 16);
        const double n = (double) (floatFromDrawBits (bits) * 0.25f - 0.125f);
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

        return (float) value;
    }

    /** valueAt() for count samples, four at a time: a group where a sample falls near the jump
        takes the one-sample path for it, as such a sample needs its correction's division.
        byInstruction is for code built for AVX. */
    template <bool byInstruction>
    ZR5_LANES_INLINE void values (const double* phases, const std::uint64_t* seeds, float* out,
                                  int count) const noexcept
    {
        const Double4 cycle { twoPi, twoPi, twoPi, twoPi }, low { dt, dt, dt, dt },
            high { upper, upper, upper, upper };
        int i = 0;

        for (; i + 4 <= count; i += 4)
        {
            Double4 phase;
            SawSeeds seed;
            std::memcpy (&phase, phases + i, sizeof (phase));
            std::memcpy (&seed, seeds + i, sizeof (seed));

            const Double4 t = phase / cycle;

            // The draw's bits as a whole number, exact in a double (set as the low bits of the
            // mantissa of 2^52, which is then taken away), then rounded once to a float: the
            // rounding of the float conversion of the number itself.
            constexpr unsigned long long twoTo52 = 0x4330000000000000ULL;
            const SawSeeds wholeBits = ((seed >> 16) & 0xffffffffULL) | twoTo52;
            Double4 whole;
            std::memcpy (&whole, &wholeBits, sizeof (whole));
            whole = whole - 0x1p52;
            Float4 draw = __builtin_convertvector(whole, Float4) * 0x1p-32f;
            const Float4 one { 1.0f, 1.0f, 1.0f, 1.0f };
            const Float4 belowOne = one - std::numeric_limits<float>::epsilon();
            draw = draw == one ? belowOne : draw;
            const Double4 n = widen<byInstruction> (draw * 0.25f - 0.125f);
            const Double4 value = (2.0 * t - 1.0) + n * 0.001;

            const SawMasks nearJump = (t < low) | (t > high);
            const Float4 result = __builtin_convertvector(value, Float4);
            std::memcpy (out + i, &result, sizeof (result));

            if (anyLane<byInstruction> (nearJump))
                for (int k = 0; k < 4; ++k)
                    if (nearJump[k] != 0)
                        out[i + k] = valueAt (phases[i + k], seeds[i + k]);
        }

        for (; i < count; ++i)
            out[i] = valueAt (phases[i], seeds[i]);
    }

    /** The whole block: the phases and draws of a chunk in one loop, which waits only on the
        phase's additions and the generator's steps, then the chunk's values. The generator's
        chain would hold back every draw: the draws come from four chains instead, one for every
        fourth sample, each four steps of the recurrence at a time (the same seeds, so the same
        draws). The chains leave their seeds unmasked: the recurrence modulo 2^64 has the same
        low 48 bits as the one modulo 2^48, and the draws and the seed returned take only those.
        Returns the seed after the last draw. */
    template <bool byInstruction>
    ZR5_LANES_INLINE juce::uint64 render (double& phase, juce::uint64 seed, float* out,
                                          int numSamples) const noexcept
    {
        constexpr juce::uint64 a = randomMultiplier, c = randomIncrement, mask = randomSeedMask;
        constexpr auto four = randomSteps (4);
        constexpr juce::uint64 a4 = four.multiplier, c4 = four.increment;
        juce::uint64 s0 = seed * a + c;
        juce::uint64 s1 = s0 * a + c;
        juce::uint64 s2 = s1 * a + c;
        juce::uint64 s3 = s2 * a + c;
        juce::uint64 last = seed;

        alignas (32) double phases[sawChunk];
        alignas (32) std::uint64_t seeds[sawChunk];
        double p = phase;

        const auto step = [&] (int i, juce::uint64 s) noexcept
        {
            phases[i] = p;
            seeds[i] = s;
            p += increment;
            while (p >= twoPi)
                p -= twoPi;
        };

        for (int start = 0; start < numSamples; start += sawChunk)
        {
            const int count = std::min (sawChunk, numSamples - start);
            int i = 0;

            for (; i + 4 <= count; i += 4)
            {
                step (i, s0);
                step (i + 1, s1);
                step (i + 2, s2);
                step (i + 3, s3);
                last = s3;
                s0 = s0 * a4 + c4;
                s1 = s1 * a4 + c4;
                s2 = s2 * a4 + c4;
                s3 = s3 * a4 + c4;
            }

            // Only the block's last samples can stand apart from a group of four.
            for (const auto s : { s0, s1, s2 })
                if (i < count)
                {
                    step (i++, s);
                    last = s;
                }

            values<byInstruction> (phases, seeds, out + start, count);
        }

        phase = p;
        return last & mask;
    }
};

#if defined(__x86_64__) || defined(__i386__)
__attribute__ ((target ("avx2"))) juce::uint64 renderRestingSawAvx2 (const RestingSaw& saw,
                                                                     double& phase,
                                                                     juce::uint64 seed, float* out,
                                                                     int numSamples) noexcept
{
    return saw.render<true> (phase, seed, out, numSamples);
}
#endif

juce::uint64 renderRestingSawGeneric (const RestingSaw& saw, double& phase, juce::uint64 seed,
                                      float* out, int numSamples) noexcept
{
    return saw.render<false> (phase, seed, out, numSamples);
}
} // namespace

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

    const RestingSaw saw { r.increment, r.dt, 1.0 - r.dt, r.twoPi };
    const auto seed = (juce::uint64) r.random.seed;

#if defined(__x86_64__) || defined(__i386__)
    if (avx2Lanes())
        r.random.seed = (juce::int64) renderRestingSawAvx2 (saw, r.phase, seed, out, numSamples);
    else
#endif
        r.random.seed = (juce::int64) renderRestingSawGeneric (saw, r.phase, seed, out, numSamples);

    restore (r);
    frequency = hz;
    phaseIncrement = r.increment;
}

void PolyBLEPOscillator::skipSideBySide (PolyBLEPOscillator& first, const float* firstHz,
                                         PolyBLEPOscillator& second, const float* secondHz,
                                         const float* gate, float silentGate, float* out,
                                         int numSamples, DeferredSteps* deferred) noexcept
{
    jassert (allEqualTo (gate, silentGate, numSamples));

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

    const bool later = deferred != nullptr && deferred->add (first, second, numSamples);

    if (! later)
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

bool PolyBLEPOscillator::DeferredSteps::add (PolyBLEPOscillator& first, PolyBLEPOscillator& second,
                                             int numSamples) noexcept
{
    if (count + 2 > capacity || (count > 0 && numSamples != steps))
        return false;

    steps = numSamples;
    oscillators[count++] = &first;
    oscillators[count++] = &second;
    return true;
}

namespace
{
/** Sixteen phases in four vectors, each stepped numSteps times by its increment and brought
    back below its cycle by one subtraction, which is where advancePhase()'s loop leaves a phase
    below its cycle that steps by at most half of it. */
ZR5_LANES_INLINE Double4 advanceOnce (Double4 p, Double4 increment, Double4 cycle) noexcept
{
    p = p + increment;
    return p >= cycle ? p - cycle : p;
}

ZR5_LANES_INLINE void stepPhases (Double4 (&phases)[4], const Double4 (&increments)[4],
                                  const Double4 (&cycles)[4], int numSteps) noexcept
{
    Double4 p0 = phases[0], p1 = phases[1], p2 = phases[2], p3 = phases[3];

    for (int i = 0; i < numSteps; ++i)
    {
        p0 = advanceOnce (p0, increments[0], cycles[0]);
        p1 = advanceOnce (p1, increments[1], cycles[1]);
        p2 = advanceOnce (p2, increments[2], cycles[2]);
        p3 = advanceOnce (p3, increments[3], cycles[3]);
    }

    phases[0] = p0;
    phases[1] = p1;
    phases[2] = p2;
    phases[3] = p3;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__ ((target ("avx2"))) void stepPhasesAvx2 (Double4 (&phases)[4],
                                                       const Double4 (&increments)[4],
                                                       const Double4 (&cycles)[4],
                                                       int numSteps) noexcept
{
    stepPhases (phases, increments, cycles, numSteps);
}
#endif

void stepPhasesGeneric (Double4 (&phases)[4], const Double4 (&increments)[4],
                        const Double4 (&cycles)[4], int numSteps) noexcept
{
    stepPhases (phases, increments, cycles, numSteps);
}
} // namespace

void PolyBLEPOscillator::DeferredSteps::step() noexcept
{
    constexpr int perPass = 16;

    for (int first = 0; first < count; first += perPass)
    {
        // A phase outside its cycle, or one that steps by more than half of it, takes
        // advancePhase()'s own loop; the rest step in lanes, and the lanes left free step 0 by 0.
        Double4 phases[4] {}, increments[4] {}, cycles[4];
        bool inLanes[perPass] {};

        for (int k = 0; k < perPass; ++k)
        {
            cycles[k / 4][k % 4] = 1.0;

            if (first + k >= count)
                continue;

            auto& osc = *oscillators[first + k];
            inLanes[k] = osc.phase >= 0.0 && osc.phase < osc.twoPi && osc.phaseIncrement >= 0.0
                && osc.phaseIncrement <= 0.5 * osc.twoPi;

            if (inLanes[k])
            {
                phases[k / 4][k % 4] = osc.phase;
                increments[k / 4][k % 4] = osc.phaseIncrement;
                cycles[k / 4][k % 4] = osc.twoPi;
            }
            else
            {
                for (int i = 0; i < steps; ++i)
                    osc.advancePhase();
            }
        }

#if defined(__x86_64__) || defined(__i386__)
        if (avx2Lanes())
            stepPhasesAvx2 (phases, increments, cycles, steps);
        else
#endif
            stepPhasesGeneric (phases, increments, cycles, steps);

        for (int k = 0; k < perPass && first + k < count; ++k)
            if (inLanes[k])
                oscillators[first + k]->phase = phases[k / 4][k % 4];
    }

    count = 0;
    steps = 0;
}

} // namespace zr5
