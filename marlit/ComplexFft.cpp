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
        Pass pass { factor.radix, factor.length, stride, {}, {} };
        for (int q = 1; q < factor.radix; ++q)
            for (int i = 0; i < factor.length; ++i)
            {
                pass.forward[q - 1].push_back (forwardTable[(size_t) (q * i * stride)]);
                pass.inverse[q - 1].push_back (inverseTable[(size_t) (q * i * stride)]);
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

void ComplexFft::butterfly4 (const Pass& pass, const std::vector<Complex>* twiddles, bool inverse,
                             Complex* data) noexcept
{
    const int length = pass.length;
    const Complex* w1 = twiddles[0].data();
    const Complex* w2 = twiddles[1].data();
    const Complex* w3 = twiddles[2].data();
    int i = 0;

    if (length >= 2)
    {
        // (s5.re + s4.im, s5.im - s4.re) forward, the signs swapped inverse.
        const __m128 sign = inverse
            ? _mm_castsi128_ps (_mm_set_epi32 (0, (int) 0x80000000, 0, (int) 0x80000000))
            : _mm_castsi128_ps (_mm_set_epi32 ((int) 0x80000000, 0, (int) 0x80000000, 0));

        for (; i + 2 <= length; i += 2)
        {
            auto* d = data + i;
            const __m128 s0 = multiply (load (d + length), load (w1 + i));
            const __m128 s1 = multiply (load (d + 2 * length), load (w2 + i));
            const __m128 s2 = multiply (load (d + 3 * length), load (w3 + i));
            const __m128 s3 = _mm_add_ps (s0, s2);
            const __m128 s4 = _mm_sub_ps (s0, s2);
            const __m128 d0 = load (d);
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

    for (; i < length; ++i)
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

void ComplexFft::transform (const Complex* input, Complex* output, bool inverse) const noexcept
{
    for (int j = 0; j < size; ++j)
        output[j] = input[gatherOrder[(size_t) j]];

    for (const auto& pass : passes)
    {
        const int blockLength = pass.radix * pass.length;
        const auto* twiddles = inverse ? pass.inverse : pass.forward;

        for (int start = 0; start < size; start += blockLength)
        {
            if (pass.radix == 4)
                butterfly4 (pass, twiddles, inverse, output + start);
            else
                butterfly2 (pass, twiddles[0].data(), output + start);
        }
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
