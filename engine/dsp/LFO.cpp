/*
 * Produces a periodic control signal by reading a one-cycle table with linear interpolation.
 * setShape() fills entries 0 to 255 plus entry 256, which closes the cycle so that interpolating
 * from entry 255 needs no wrap. The 32-bit phase holds the table index in its top 8 bits and the
 * fraction in the lower 24, and its overflow starts the next cycle. renderValues() moves that
 * phase on, so consecutive calls join seamlessly.
 */
#include "engine/dsp/LFO.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zr5
{

LFO::LFO (float newSampleRate)
    : sampleRate (newSampleRate)
{
    setShape (triangle);
    setFrequency (1.0f);
}

// Rewrites the table but leaves the phase alone, so a new shape continues from the same point in
// the cycle. An unknown index keeps the current table.
void LFO::setShape (int index) noexcept
{
    switch (index)
    {
        case triangle:
            for (int k = 0; k < 64; ++k)
            {
                table[(size_t) k] = (float) k / 64.0f;
                table[(size_t) (64 + k)] = (float) (64 - k) / 64.0f;
                table[(size_t) (128 + k)] = (float) -k / 64.0f;
                table[(size_t) (192 + k)] = (float) (k - 64) / 64.0f;
            }
            table[256] = 0.0f;
            break;

        case sinus:
        {
            const float twoPi = (float) (4.0 * std::atan (1.0)) * 2.0f;
            for (int k = 0; k <= 256; ++k)
                table[(size_t) k] = std::sin ((float) k / 256.0f * twoPi);
            break;
        }

        case sawtooth:
            for (int k = 0; k < 256; ++k)
                table[(size_t) k] = (float) k / 255.0f * 2.0f - 1.0f;
            // Entry 255 is 1, so the drop back to -1 is interpolated over the last 1/256 of the
            // cycle.
            table[256] = -1.0f;
            break;

        case square:
            for (int k = 0; k < 256; ++k)
                table[(size_t) k] = k < 128 ? 1.0f : -1.0f;
            table[256] = 1.0f;
            break;

        case exponent:
        {
            const float e = std::exp (1.0f);
            auto curve = [e] (int k)
            { return (std::exp ((float) k / 128.0f) - 1.0f) / (e - 1.0f) * 2.0f - 1.0f; };
            for (int k = 0; k < 128; ++k)
            {
                table[(size_t) k] = curve (k);
                // Mirrors the rise: entry 128 is curve (128) = 1, the peak, and entry 255 is curve
                // (1), one step before the closing -1.
                table[(size_t) (128 + k)] = curve (128 - k);
            }
            table[256] = -1.0f;
            break;
        }

        case pump:
            for (int k = 0; k < 108; ++k)
                table[(size_t) k] = 0.05f;
            for (int k = 0; k < 20; ++k)
                table[(size_t) (108 + k)] = 0.05f + (float) k * 0.95f / 20.0f;
            for (int k = 128; k < 240; ++k)
                table[(size_t) k] = 1.0f;
            for (int k = 0; k < 16; ++k)
                table[(size_t) (240 + k)] = 1.05f - (float) k * 0.0625f;
            table[256] = 0.05f;
            break;

        default: break;
    }
}

void LFO::renderValues (float* out, int numSamples) noexcept
{
    int i = 0;

#if defined(__SSE2__)
    // Four phases a step apart: the fraction (below 2^24) converts exactly either way, and the
    // interpolation takes the same operations in the same order as valueAt().
    const auto increment = phaseIncrement;
    __m128i phases =
        _mm_setr_epi32 ((int) phase, (int) (phase + increment), (int) (phase + 2u * increment),
                        (int) (phase + 3u * increment));
    const __m128i step = _mm_set1_epi32 ((int) (4u * increment));
    const __m128i fractionBits = _mm_set1_epi32 (0xffffff);
    const __m128 scale = _mm_set1_ps (fractionScale), one = _mm_set1_ps (1.0f);
    const float* t = table.data();
    alignas (16) std::uint32_t index[4];

    for (; i + 4 <= numSamples; i += 4)
    {
        // The shift must be logical: phases past half a cycle have the top bit set, and an
        // arithmetic shift would make their index negative.
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), _mm_srli_epi32 (phases, 24));
        const __m128 fraction =
            _mm_mul_ps (_mm_cvtepi32_ps (_mm_and_si128 (phases, fractionBits)), scale);
        const __m128 below = _mm_setr_ps (t[index[0]], t[index[1]], t[index[2]], t[index[3]]);
        const __m128 above =
            _mm_setr_ps (t[index[0] + 1], t[index[1] + 1], t[index[2] + 1], t[index[3] + 1]);
        _mm_storeu_ps (out + i,
                       _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, fraction), below),
                                   _mm_mul_ps (fraction, above)));
        phases = _mm_add_epi32 (phases, step);
    }

    // Brings the scalar phase up to the samples already written. For 10 samples i is 8 here, and
    // nextValue() supplies the last two; without this they would repeat the start of the block.
    phase += (std::uint32_t) i * increment;
#endif

    for (; i < numSamples; ++i)
        out[i] = nextValue();
}

void LFO::resetPhase() noexcept
{
    phase = 0;
    setFrequency (frequency);
}

} // namespace zr5
