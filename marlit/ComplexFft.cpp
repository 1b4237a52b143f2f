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

#include <juce_core/juce_core.h>

#include <cmath>
#include <emmintrin.h>
#include <functional>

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

/** The sign that turns s4 by a quarter: (s4.im, -s4.re) forward, (-s4.im, s4.re) inverse. */
inline __m128 turnSign (bool inverse) noexcept
{
    const int sign = (int) 0x80000000;
    return _mm_castsi128_ps (inverse ? _mm_set_epi32 (0, sign, 0, sign)
                                     : _mm_set_epi32 (sign, 0, sign, 0));
}

/** The framework's radix-4 butterfly on two independent sets of four values. */
inline void radix4 (__m128& d0, __m128& d1, __m128& d2, __m128& d3, __m128 w1, __m128 w2, __m128 w3,
                    __m128 sign) noexcept
{
    const __m128 s0 = multiply (d1, w1);
    const __m128 s1 = multiply (d2, w2);
    const __m128 s2 = multiply (d3, w3);
    const __m128 s3 = _mm_add_ps (s0, s2);
    const __m128 s4 = _mm_sub_ps (s0, s2);
    const __m128 s5 = _mm_sub_ps (d0, s1);
    const __m128 sum = _mm_add_ps (d0, s1);
    d2 = _mm_sub_ps (sum, s3);
    d0 = _mm_add_ps (sum, s3);
    const __m128 turned = _mm_xor_ps (_mm_shuffle_ps (s4, s4, _MM_SHUFFLE (2, 3, 0, 1)), sign);
    d1 = _mm_add_ps (s5, turned);
    d3 = _mm_sub_ps (s5, turned);
}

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
        Pass pass { factor.radix, factor.length, stride, {}, {}, {}, {} };
        for (int q = 1; q < factor.radix; ++q)
        {
            for (int i = 0; i < factor.length; ++i)
            {
                pass.forward[q - 1].push_back (forwardTable[(size_t) (q * i * stride)]);
                pass.inverse[q - 1].push_back (inverseTable[(size_t) (q * i * stride)]);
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
    const int length = pass.length, blockLength = 4 * length;

    if (length < 2)
    {
        for (int start = 0; start < size; start += blockLength)
            butterfly4 (pass, inverse ? pass.inverse : pass.forward, inverse, data + start);
        return;
    }

    // (a.re t.re + a.im (-t.im), a.im t.re + a.re t.im): a c - b d and a d + b c, as x + (-y) is
    // x - y and a negated factor negates the product exactly.
    const auto multiplyPair = [] (__m128 a, const float* t)
    {
        const __m128 swapped = _mm_shuffle_ps (a, a, _MM_SHUFFLE (2, 3, 0, 1));
        return _mm_add_ps (_mm_mul_ps (a, _mm_loadu_ps (t)),
                           _mm_mul_ps (swapped, _mm_loadu_ps (t + 4)));
    };

    const auto* pairs = inverse ? pass.inversePairs : pass.forwardPairs;
    const __m128 sign = turnSign (inverse);

    for (int start = 0; start < size; start += blockLength)
    {
        const float* w1 = pairs[0].data();
        const float* w2 = pairs[1].data();
        const float* w3 = pairs[2].data();

        for (int i = 0; i < length; i += 2, w1 += 8, w2 += 8, w3 += 8)
        {
            auto* d = data + start + i;
            const __m128 d0 = load (d);
            const __m128 s0 = multiplyPair (load (d + length), w1);
            const __m128 s1 = multiplyPair (load (d + 2 * length), w2);
            const __m128 s2 = multiplyPair (load (d + 3 * length), w3);
            const __m128 s3 = _mm_add_ps (s0, s2);
            const __m128 s4 = _mm_sub_ps (s0, s2);
            const __m128 s5 = _mm_sub_ps (d0, s1);
            const __m128 sum = _mm_add_ps (d0, s1);
            store (d + 2 * length, _mm_sub_ps (sum, s3));
            store (d, _mm_add_ps (sum, s3));
            const __m128 turned =
                _mm_xor_ps (_mm_shuffle_ps (s4, s4, _MM_SHUFFLE (2, 3, 0, 1)), sign);
            store (d + length, _mm_add_ps (s5, turned));
            store (d + 3 * length, _mm_sub_ps (s5, turned));
        }
    }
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
    const __m128 sign = turnSign (inverse);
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
