/*
  ==============================================================================

   This file is part of the JUCE library.
   Copyright (c) 2022 - Raw Material Software Limited

   JUCE is an open source library subject to commercial or open-source
   licensing.

   By using JUCE, you agree to the terms of both the JUCE 7 End-User License
   Agreement and JUCE Privacy Policy.

   End User License Agreement: www.juce.com/juce-7-licence
   Privacy Policy: www.juce.com/juce-privacy-policy

   Or: You may also use this code under the terms of the GPL v3 (see
   www.gnu.org/licenses).

   JUCE IS PROVIDED "AS IS" WITHOUT ANY WARRANTY, AND ALL WARRANTIES, WHETHER
   EXPRESSED OR IMPLIED, INCLUDING MERCHANTABILITY AND FITNESS FOR PURPOSE, ARE
   DISCLAIMED.

  ==============================================================================

   Adapted from JUCE's fallback FFT (juce_FFT.cpp) for ZR-5 Marlit by
   KIVO Audio, and distributed under the GPL v3 or later.

  ==============================================================================
*/

#include "marlit/ComplexFft.h"

#include "engine/dsp/TanhLanes.h"
#include "engine/dsp/WideLanes.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <functional>
#include <immintrin.h>

namespace marlit
{

namespace
{
/** Products of two complex values in each half of the registers, as (a c - b d, a d + b c). */
inline __m128 multiply (__m128 a, __m128 t) noexcept
{
    const __m128 realSign =
        _mm_castsi128_ps (_mm_set_epi32 (0, (int) 0x80000000, 0, (int) 0x80000000));
    const __m128 tReal = _mm_shuffle_ps (t, t, _MM_SHUFFLE (2, 2, 0, 0));
    const __m128 tImag = _mm_shuffle_ps (t, t, _MM_SHUFFLE (3, 3, 1, 1));
    const __m128 swapped = _mm_shuffle_ps (a, a, _MM_SHUFFLE (2, 3, 0, 1));
    return _mm_add_ps (_mm_mul_ps (a, tReal), _mm_xor_ps (_mm_mul_ps (swapped, tImag), realSign));
}

/** Two complex values from anywhere (through the vector unit's pair loads, which may read
    any type). */
inline __m128 pair (const std::complex<float>* first, const std::complex<float>* second) noexcept
{
    const __m128 low = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (first));
    return _mm_loadh_pi (low, reinterpret_cast<const __m64*> (second));
}

// Every function of this file that takes or gives a vector by value is inlined, so none crosses a
// call: the note that a vector argument's calling convention differs with AVX does not apply (to
// the end of the file, where the templates are instantiated).
#pragma GCC diagnostic ignored "-Wpsabi"

typedef int Int4 __attribute__ ((vector_size (16)));
typedef int Int8 __attribute__ ((vector_size (32)));

/** Each pair of lanes swapped: (a.im, a.re) of each complex value. */
template <typename V, typename I>
ZR5_LANES_INLINE V swapPairs (V a) noexcept
{
    static_assert (sizeof (I) / sizeof (int) == 4 || sizeof (I) / sizeof (int) == 8);
    if constexpr (sizeof (I) / sizeof (int) == 4)
        return __builtin_shufflevector (a, a, 1, 0, 3, 2);
    else
        return __builtin_shufflevector (a, a, 1, 0, 3, 2, 5, 4, 7, 6);
}

/** The framework's radix-4 butterfly after its products, on as many independent sets of four
    values as a register holds. */
template <typename V, typename I>
ZR5_LANES_INLINE void radix4Sums (V& d0, V& d1, V& d2, V& d3, V s0, V s1, V s2, I sign) noexcept
{
    const V s3 = s0 + s2;
    const V s4 = s0 - s2;
    const V s5 = d0 - s1;
    const V sum = d0 + s1;
    d2 = sum - s3;
    d0 = sum + s3;
    const V turned = (V) ((I) swapPairs<V, I> (s4) ^ sign);
    d1 = s5 + turned;
    d3 = s5 - turned;
}

/** The sign that turns s4 by a quarter: (s4.im, -s4.re) forward, (-s4.im, s4.re) inverse. */
template <typename I>
ZR5_LANES_INLINE I turnSign (bool inverse) noexcept
{
    I sign;
    for (int k = 0; k < (int) (sizeof (I) / sizeof (int)); ++k)
        sign[k] = (k % 2 == (inverse ? 0 : 1)) ? (int) 0x80000000 : 0;
    return sign;
}

/** The framework's radix-4 butterfly on two independent sets of four values. */
inline void radix4 (__m128& d0, __m128& d1, __m128& d2, __m128& d3, __m128 w1, __m128 w2, __m128 w3,
                    Int4 sign) noexcept
{
    radix4Sums<__m128, Int4> (d0, d1, d2, d3, multiply (d1, w1), multiply (d2, w2),
                              multiply (d3, w3), sign);
}

template <typename V>
ZR5_LANES_INLINE V read (const void* from) noexcept
{
    V v;
    std::memcpy (&v, from, sizeof (V));
    return v;
}

template <typename V>
ZR5_LANES_INLINE void write (void* to, V v) noexcept
{
    std::memcpy (to, &v, sizeof (V));
}

/** a x t for as many complex values as a register holds, t's real parts twice each, then its
    imaginary parts with the first of each pair negated. */
template <typename V, typename I>
ZR5_LANES_INLINE V product (V a, const float* t) noexcept
{
    return a * read<V> (t) + swapPairs<V, I> (a) * read<V> (t + sizeof (V) / sizeof (float));
}

/** Every block of a radix-4 level, as many butterflies to a register as it holds complex values;
    the twiddles of each such group are that many real parts twice each, then their imaginary parts
    with the first of each pair negated. Each product is (a.re t.re + a.im (-t.im), a.im t.re +
    a.re t.im): a c - b d and a d + b c, as x + (-y) is x - y and a negated factor negates the
    product exactly. */
template <typename V, typename I>
ZR5_LANES_INLINE void radix4Blocks (std::complex<float>* data, int size, int length,
                                    const std::vector<float>* twiddles, bool inverse) noexcept
{
    constexpr int width = (int) (sizeof (V) / sizeof (std::complex<float>));
    const I sign = turnSign<I> (inverse);

    for (int start = 0; start < size; start += 4 * length)
    {
        const float* w1 = twiddles[0].data();
        const float* w2 = twiddles[1].data();
        const float* w3 = twiddles[2].data();

        for (int i = 0; i < length; i += width, w1 += 4 * width, w2 += 4 * width, w3 += 4 * width)
        {
            auto* d = data + start + i;
            V d0 = read<V> (d), d1 = read<V> (d + length), d2 = read<V> (d + 2 * length),
              d3 = read<V> (d + 3 * length);
            radix4Sums<V, I> (d0, d1, d2, d3, product<V, I> (d1, w1), product<V, I> (d2, w2),
                              product<V, I> (d3, w3), sign);
            write<V> (d, d0);
            write<V> (d + length, d1);
            write<V> (d + 2 * length, d2);
            write<V> (d + 3 * length, d3);
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__ ((target ("avx2"))) void radix4BlocksAvx2 (std::complex<float>* data, int size,
                                                         int length,
                                                         const std::vector<float>* twiddles,
                                                         bool inverse) noexcept
{
    radix4Blocks<__m256, Int8> (data, size, length, twiddles, inverse);
}
#endif

inline __m128 load (const std::complex<float>* c) noexcept
{
    return _mm_loadu_ps (reinterpret_cast<const float*> (c));
}

inline void store (std::complex<float>* c, __m128 v) noexcept
{
    _mm_storeu_ps (reinterpret_cast<float*> (c), v);
}

} // namespace

std::vector<ComplexFft::Complex> ComplexFft::makeTwiddles (int fftSize, bool inverse)
{
    // The framework's table: cosines and sines of the first quarter, the rest by symmetry.
    std::vector<Complex> table ((size_t) fftSize);
    const auto inverseFactor =
        (inverse ? 2.0 : -2.0) * juce::MathConstants<double>::pi / (double) fftSize;

    if (fftSize <= 4)
    {
        for (int i = 0; i < fftSize; ++i)
        {
            const auto phase = i * inverseFactor;
            table[(size_t) i] = { (float) std::cos (phase), (float) std::sin (phase) };
        }
        return table;
    }

    for (int i = 0; i < fftSize / 4; ++i)
    {
        const auto phase = i * inverseFactor;
        table[(size_t) i] = { (float) std::cos (phase), (float) std::sin (phase) };
    }

    for (int i = fftSize / 4; i < fftSize / 2; ++i)
    {
        const auto other = table[(size_t) (i - fftSize / 4)];
        table[(size_t) i] = { inverse ? -other.imag() : other.imag(),
                              inverse ? other.real() : -other.real() };
    }

    table[(size_t) fftSize / 2] = { -1.0f, 0.0f };

    for (int i = fftSize / 2; i < fftSize; ++i)
        table[(size_t) i] = std::conj (table[(size_t) (fftSize / 2 - (i - fftSize / 2))]);

    return table;
}

ComplexFft::ComplexFft (int order)
    : size (1 << order)
{
    jassert (order >= 2);

    // The framework's factors of a power of two: fours while they divide, then a two.
    struct Factor
    {
        int radix, length;
    };
    std::vector<Factor> factors;
    for (int n = size; n > 1;)
    {
        const int radix = n % 4 == 0 ? 4 : 2;
        n /= radix;
        factors.push_back ({ radix, n });
    }

    const auto forwardTable = makeTwiddles (size, false);
    const auto inverseTable = makeTwiddles (size, true);

    // Each level's butterflies, deepest first; the recursion ends at a length of 1, where it
    // gathers its inputs.
    int stride = 1;
    std::vector<Pass> levels;
    for (const auto& factor : factors)
    {
        Pass pass { factor.radix, factor.length, stride, {}, {}, {}, {}, {}, {} };
        for (int q = 1; q < factor.radix; ++q)
        {
            for (int i = 0; i < factor.length; ++i)
            {
                pass.forward[q - 1].push_back (forwardTable[(size_t) (q * i * stride)]);
                pass.inverse[q - 1].push_back (inverseTable[(size_t) (q * i * stride)]);
            }

            for (int i = 0; factor.length % 4 == 0 && i < factor.length; i += 4)
                for (auto [twiddles, quads] :
                     { std::pair { &pass.forward[q - 1], &pass.forwardQuads[q - 1] },
                       std::pair { &pass.inverse[q - 1], &pass.inverseQuads[q - 1] } })
                {
                    for (int k = 0; k < 4; ++k)
                        quads->insert (quads->end(), 2, (*twiddles)[(size_t) (i + k)].real());
                    for (int k = 0; k < 4; ++k)
                    {
                        const auto t = (*twiddles)[(size_t) (i + k)];
                        quads->insert (quads->end(), { -t.imag(), t.imag() });
                    }
                }

            for (int i = 0; i + 2 <= factor.length; i += 2)
                for (auto [twiddles, pairs] :
                     { std::pair { &pass.forward[q - 1], &pass.forwardPairs[q - 1] },
                       std::pair { &pass.inverse[q - 1], &pass.inversePairs[q - 1] } })
                {
                    const auto t0 = (*twiddles)[(size_t) i], t1 = (*twiddles)[(size_t) i + 1];
                    pairs->insert (pairs->end(),
                                   { t0.real(), t0.real(), t1.real(), t1.real(), -t0.imag(),
                                     t0.imag(), -t1.imag(), t1.imag() });
                }
        }
        levels.push_back (std::move (pass));
        stride *= factor.radix;
    }
    passes.assign (levels.rbegin(), levels.rend());

    gatherOrder.assign ((size_t) size, 0);
    const std::function<void (int, int, int, size_t)> gather =
        [&] (int input, int output, int step, size_t level)
    {
        const auto& factor = factors[level];
        for (int k = 0; k < factor.radix; ++k)
        {
            if (factor.length == 1)
                gatherOrder[(size_t) (output + k)] = input + k * step;
            else
                gather (input + k * step, output + k * factor.length, step * factor.radix,
                        level + 1);
        }
    };
    gather (0, 0, 1, 0);
}

void ComplexFft::butterfly2 (const Pass& pass, const Complex* twiddles, Complex* data) noexcept
{
    const int length = pass.length;
    auto* upper = data + length;
    int i = 0;

    for (; i + 2 <= length; i += 2)
    {
        const __m128 s = multiply (load (upper + i), load (twiddles + i));
        const __m128 d = load (data + i);
        store (upper + i, _mm_sub_ps (d, s));
        store (data + i, _mm_add_ps (d, s));
    }

    for (; i < length; ++i)
    {
        auto s = upper[i];
        s *= twiddles[i];
        upper[i] = data[i] - s;
        data[i] += s;
    }
}

void ComplexFft::butterflies4 (const Pass& pass, bool inverse, Complex* data) const noexcept
{
    const int length = pass.length;

    if (length < 2)
    {
        for (int start = 0; start < size; start += 4 * length)
            butterfly4 (pass, inverse ? pass.inverse : pass.forward, inverse, data + start);
        return;
    }

#if defined(__x86_64__) || defined(__i386__)
    if (length % 4 == 0 && zr5::avx2Lanes())
    {
        radix4BlocksAvx2 (data, size, length, inverse ? pass.inverseQuads : pass.forwardQuads,
                          inverse);
        return;
    }
#endif

    radix4Blocks<__m128, Int4> (data, size, length, inverse ? pass.inversePairs : pass.forwardPairs,
                                inverse);
}

void ComplexFft::butterfly4 (const Pass& pass, const std::vector<Complex>* twiddles, bool inverse,
                             Complex* data) noexcept
{
    const int length = pass.length;
    const Complex* w1 = twiddles[0].data();
    const Complex* w2 = twiddles[1].data();
    const Complex* w3 = twiddles[2].data();

    // The framework's butterfly as it is (for a length of 1: the four values of a size of 4).
    for (int i = 0; i < length; ++i)
    {
        auto* d = data + i;
        auto s0 = d[length] * w1[i];
        auto s1 = d[2 * length] * w2[i];
        auto s2 = d[3 * length] * w3[i];
        auto s3 = s0;
        s3 += s2;
        auto s4 = s0;
        s4 -= s2;
        auto s5 = *d;
        s5 -= s1;

        *d += s1;
        d[2 * length] = *d;
        d[2 * length] -= s3;
        *d += s3;

        if (inverse)
        {
            d[length] = { s5.real() - s4.imag(), s5.imag() + s4.real() };
            d[3 * length] = { s5.real() + s4.imag(), s5.imag() - s4.real() };
        }
        else
        {
            d[length] = { s5.real() + s4.imag(), s5.imag() - s4.real() };
            d[3 * length] = { s5.real() - s4.imag(), s5.imag() + s4.real() };
        }
    }
}

void ComplexFft::gatherWithButterflies2 (const Complex* input, Complex* output,
                                         const Complex* twiddles) const noexcept
{
    // Two blocks of the deepest level at a time: the first values of both in one register, the
    // second values in another.
    const __m128 w = pair (twiddles, twiddles);
    const auto* order = gatherOrder.data();

    for (int j = 0; j < size; j += 4)
    {
        const __m128 a = pair (input + order[j], input + order[j + 2]);
        const __m128 s = multiply (pair (input + order[j + 1], input + order[j + 3]), w);
        const __m128 sum = _mm_add_ps (a, s), difference = _mm_sub_ps (a, s);
        store (output + j, _mm_movelh_ps (sum, difference));
        store (output + j + 2, _mm_movehl_ps (difference, sum));
    }
}

void ComplexFft::gatherWithButterflies4 (const Complex* input, Complex* output,
                                         const Complex* twiddles, bool inverse) const noexcept
{
    // Two blocks of the deepest level at a time, each value of both blocks in one register.
    const __m128 w = pair (twiddles, twiddles);
    const Int4 sign = turnSign<Int4> (inverse);
    const auto* order = gatherOrder.data();

    for (int j = 0; j < size; j += 8)
    {
        __m128 d[4];
        for (int q = 0; q < 4; ++q)
            d[q] = pair (input + order[j + q], input + order[j + 4 + q]);

        radix4 (d[0], d[1], d[2], d[3], w, w, w, sign);

        for (int q = 0; q < 4; ++q)
        {
            _mm_storel_pi (reinterpret_cast<__m64*> (output + j + q), d[q]);
            _mm_storeh_pi (reinterpret_cast<__m64*> (output + j + 4 + q), d[q]);
        }
    }
}

void ComplexFft::transform (const Complex* input, Complex* output, bool inverse) const noexcept
{
    const auto& deepest = passes.front();
    const auto* deepestTwiddles = inverse ? deepest.inverse : deepest.forward;
    const bool fused = deepest.length == 1 && size >= 8;

    if (fused && deepest.radix == 2)
        gatherWithButterflies2 (input, output, deepestTwiddles[0].data());
    else if (fused)
        gatherWithButterflies4 (input, output, deepestTwiddles[0].data(), inverse);
    else
        for (int j = 0; j < size; ++j)
            output[j] = input[gatherOrder[(size_t) j]];

    for (auto pass = passes.begin() + (fused ? 1 : 0); pass != passes.end(); ++pass)
    {
        if (pass->radix == 4)
        {
            butterflies4 (*pass, inverse, output);
            continue;
        }

        const int blockLength = 2 * pass->length;
        for (int start = 0; start < size; start += blockLength)
            butterfly2 (*pass, (inverse ? pass->inverse : pass->forward)[0].data(), output + start);
    }
}

void ComplexFft::perform (const Complex* input, Complex* output, bool inverse) const noexcept
{
    transform (input, output, inverse);

    if (inverse)
    {
        const float scaleFactor = 1.0f / (float) size;
        auto* values = reinterpret_cast<float*> (output);
        const __m128 scale = _mm_set1_ps (scaleFactor);
        for (int i = 0; i < 2 * size; i += 4)
            _mm_storeu_ps (values + i, _mm_mul_ps (_mm_loadu_ps (values + i), scale));
    }
}

void ComplexFft::performRealOnlyForwardTransform (float* data, Complex* scratch) const noexcept
{
    for (int i = 0; i < size; ++i)
        scratch[i] = { data[i], 0.0f };

    perform (scratch, reinterpret_cast<Complex*> (data), false);
}

void ComplexFft::performRealOnlyInverseTransform (float* data, Complex* scratch) const noexcept
{
    auto* input = reinterpret_cast<Complex*> (data);

    for (int i = size >> 1; i < size; ++i)
        input[i] = std::conj (input[size - i]);

    perform (input, scratch, true);

    for (int i = 0; i < size; ++i)
    {
        data[i] = scratch[i].real();
        data[i + size] = scratch[i].imag();
    }
}

} // namespace marlit
