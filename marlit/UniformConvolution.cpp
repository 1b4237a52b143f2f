#include "marlit/UniformConvolution.h"

#include "engine/dsp/RowScan.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace marlit
{

namespace
{
size_t partitionSize (size_t maximumBlockSize)
{
    return (size_t) juce::nextPowerOfTwo ((int) juce::jmax ((size_t) 2, maximumBlockSize));
}

} // namespace

UniformConvolution::UniformConvolution (const float* response, size_t numSamples,
                                        size_t maximumBlockSize)
    : blockSize (partitionSize (maximumBlockSize))
    , fftSize (2 * blockSize)
    , fft (juce::roundToInt (std::log2 (fftSize)))
    , numPartitions (juce::jmax ((size_t) 1, (numSamples + blockSize - 1) / blockSize))
    , restLength ((numPartitions + 2) * blockSize)
    , responseSpectra (numPartitions * fftSize * 4)
    , inputSpectra (numPartitions * fftSize)
    , input (fftSize)
    , earlier (fftSize)
    , sum (fftSize)
    , output (fftSize)
    , overlap (blockSize)
{
    std::vector<Complex> segment (fftSize), spectrum (fftSize);
    for (size_t p = 0; p < numPartitions; ++p)
    {
        std::fill (segment.begin(), segment.end(), Complex {});
        const auto start = p * blockSize;
        for (size_t i = start; i < std::min (numSamples, start + blockSize); ++i)
            segment[i - start] = response[i];

        fft.perform (segment.data(), spectrum.data(), false);

        auto* pairs = responseSpectra.data() + p * fftSize * 4;
        for (size_t bin = 0; bin < fftSize; bin += 2, pairs += 8)
        {
            const auto t0 = spectrum[bin], t1 = spectrum[bin + 1];
            const float values[] { t0.real(),  t0.real(), t1.real(),  t1.real(),
                                   -t0.imag(), t0.imag(), -t1.imag(), t1.imag() };
            std::copy (std::begin (values), std::end (values), pairs);
        }
    }

    reset();
}

void UniformConvolution::reset() noexcept
{
    for (auto* buffer : { &inputSpectra, &input, &earlier, &sum, &output, &overlap })
        std::fill (buffer->begin(), buffer->end(), Complex {});

    newest = 0;
    filled = 0;
    silentSamples = restLength;
}

void UniformConvolution::skipSilence (size_t numSamples) noexcept
{
    filled += numSamples;
    for (; filled >= blockSize; filled -= blockSize)
        newest = newest > 0 ? newest - 1 : numPartitions - 1;
}

void UniformConvolution::multiplyAdd (const Complex* spectrum, const float* partition,
                                      Complex* accumulator) const noexcept
{
    // Two bins to a register: (a.re t.re - a.im t.im, a.im t.re + a.re t.im).
    const auto* x = reinterpret_cast<const float*> (spectrum);
    auto* acc = reinterpret_cast<float*> (accumulator);
    for (size_t i = 0; i < 2 * fftSize; i += 4, partition += 8)
    {
        const __m128 a = _mm_loadu_ps (x + i);
        const __m128 swapped = _mm_shuffle_ps (a, a, _MM_SHUFFLE (2, 3, 0, 1));
        const __m128 product = _mm_add_ps (_mm_mul_ps (a, _mm_loadu_ps (partition)),
                                           _mm_mul_ps (swapped, _mm_loadu_ps (partition + 4)));
        _mm_storeu_ps (acc + i, _mm_add_ps (_mm_loadu_ps (acc + i), product));
    }
}

void UniformConvolution::process (const float* inLeft, const float* inRight, float* outLeft,
                                  float* outRight, size_t numSamples) noexcept
{
    const auto spectrumSize = fftSize;

    // The input partitions, the sum of the earlier ones and the overlap each come from inputs
    // at most the response and two partitions back: after that many zeros all of them are zero.
    const bool silent = zr5::allEqualTo (inLeft, 0.0f, (int) numSamples)
        && (inRight == nullptr || zr5::allEqualTo (inRight, 0.0f, (int) numSamples));

    resting = silent && restsWhenSilent && silentSamples >= restLength;
    silentSamples = silent ? std::min (restLength, silentSamples + numSamples) : 0;

    if (resting)
    {
        std::fill (outLeft, outLeft + numSamples, 0.0f);
        if (outRight != nullptr)
            std::fill (outRight, outRight + numSamples, 0.0f);
        skipSilence (numSamples);
        return;
    }

    for (size_t done = 0; done < numSamples;)
    {
        const auto count = std::min (numSamples - done, blockSize - filled);

        for (size_t i = 0; i < count; ++i)
            input[filled + i] = { inLeft[done + i], inRight != nullptr ? inRight[done + i] : 0.0f };

        auto* newestSpectrum = inputSpectra.data() + newest * spectrumSize;
        fft.perform (input.data(), newestSpectrum, false);

        // The earlier partitions' products change once per partition: summed at its start.
        if (filled == 0)
        {
            std::fill (earlier.begin(), earlier.end(), Complex {});
            auto index = newest;
            for (size_t p = 1; p < numPartitions; ++p)
            {
                index = index + 1 < numPartitions ? index + 1 : 0;
                multiplyAdd (inputSpectra.data() + index * spectrumSize,
                             responseSpectra.data() + p * fftSize * 4, earlier.data());
            }
        }

        std::copy (earlier.begin(), earlier.end(), sum.begin());
        multiplyAdd (newestSpectrum, responseSpectra.data(), sum.data());
        fft.perform (sum.data(), output.data(), true);

        for (size_t i = 0; i < count; ++i)
        {
            const auto y = output[filled + i] + overlap[filled + i];
            outLeft[done + i] = y.real();
            if (outRight != nullptr)
                outRight[done + i] = y.imag();
        }

        filled += count;
        done += count;

        if (filled == blockSize)
        {
            // The second half of the last transform overlaps the next partition.
            std::copy (output.begin() + (std::ptrdiff_t) blockSize, output.end(), overlap.begin());
            std::fill (input.begin(), input.begin() + (std::ptrdiff_t) blockSize, Complex {});
            filled = 0;
            newest = newest > 0 ? newest - 1 : numPartitions - 1;
        }
    }
}

} // namespace marlit
