/*
 * Convolves one or two channels with a real response by splitting it into equal partitions and
 * overlap-adding in the frequency domain. The constructor transforms the response once, and
 * process() transforms the input partition as filled so far, multiplies it and the stored older
 * spectra by the response's, and transforms the sum back. Because a partly filled partition is
 * transformed again on each pass, output needs no wait for a full one. The fill position, the ring
 * of input spectra and the overlap carry over between calls, and skipSilence() moves the first two
 * on when a silent block skips the transforms.
 */
#include "marlit/UniformConvolution.h"

#include "engine/dsp/RowScan.h"
#include "engine/dsp/WideLanes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <immintrin.h>

namespace marlit
{

namespace
{
// At least 2, so the transform has at least four bins and the loops that take bins in fours come
// out even. A maximum block of 480 gives 512.
size_t partitionSize (size_t maximumBlockSize)
{
    return (size_t) juce::nextPowerOfTwo ((int) juce::jmax ((size_t) 2, maximumBlockSize));
}

} // namespace

// For 1000 samples and a maximum block of 480: blockSize 512, fftSize 1024, order 10, two
// partitions and a restLength of 2048. An empty response still gets one partition, of zeros.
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
    , spectrumRows (numPartitions)
{
    std::vector<Complex> segment (fftSize), spectrum (fftSize);
    for (size_t p = 0; p < numPartitions; ++p)
    {
        // The second half must stay zero: two runs of blockSize samples convolve to 2 * blockSize
        // - 1, which then fits the transform without wrapping round. The last partition may also
        // be short.
        std::fill (segment.begin(), segment.end(), Complex {});
        const auto start = p * blockSize;
        for (size_t i = start; i < std::min (numSamples, start + blockSize); ++i)
            segment[i - start] = response[i];

        fft.perform (segment.data(), spectrum.data(), false);

        auto* quads = responseSpectra.data() + p * fftSize * 4;
        for (size_t bin = 0; bin < fftSize; bin += 4, quads += 16)
            for (size_t k = 0; k < 4; ++k)
            {
                const auto t = spectrum[bin + k];
                quads[2 * k] = quads[2 * k + 1] = t.real();
                // The signs are stored here so the products need only additions. For 1+2i times
                // 3+4i: (1, 2) * (3, 3) + (2, 1) * (-4, 4) = (-5, 10).
                quads[8 + 2 * k] = -t.imag();
                quads[8 + 2 * k + 1] = t.imag();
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
    // Counts as a full run of silence, so a zero block straight after a reset can rest at once.
    silentSamples = restLength;
}

// Moves the position as process() would, so partitions still begin at the same samples. The
// spectra are all zero here and need no update. With blockSize 512 and filled at 300, 480 samples
// leave filled at 268 and newest one slot back.
void UniformConvolution::skipSilence (size_t numSamples) noexcept
{
    filled += numSamples;
    for (; filled >= blockSize; filled -= blockSize)
        newest = newest > 0 ? newest - 1 : numPartitions - 1;
}

namespace
{
/** Four bins' products (a.re t.re - a.im t.im, a.im t.re + a.re t.im) added to acc, two bins to a
    register: one float addition after one multiplication each, in the order the wide form takes. */
inline __m128 productPair (__m128 acc, const float* x, const float* quad, size_t pair) noexcept
{
    const __m128 a = _mm_loadu_ps (x + 4 * pair);
    const __m128 swapped = _mm_shuffle_ps (a, a, _MM_SHUFFLE (2, 3, 0, 1));
    const __m128 product = _mm_add_ps (_mm_mul_ps (a, _mm_loadu_ps (quad + 4 * pair)),
                                       _mm_mul_ps (swapped, _mm_loadu_ps (quad + 8 + 4 * pair)));
    return _mm_add_ps (acc, product);
}

#if defined(__x86_64__) || defined(__i386__)
// Multiplies and adds separately, as productPair() does, to round alike. The permute stays within
// each 128-bit half, which is enough to swap the parts of each bin.
__attribute__ ((target ("avx2"))) inline __m256 productQuad (__m256 acc, const float* x,
                                                             const float* quad) noexcept
{
    const __m256 a = _mm256_loadu_ps (x);
    const __m256 swapped = _mm256_permute_ps (a, _MM_SHUFFLE (2, 3, 0, 1));
    const __m256 product = _mm256_add_ps (_mm256_mul_ps (a, _mm256_loadu_ps (quad)),
                                          _mm256_mul_ps (swapped, _mm256_loadu_ps (quad + 8)));
    return _mm256_add_ps (acc, product);
}

__attribute__ ((target ("avx2"))) void sumProductsAvx2 (const UniformConvolution::Products& job,
                                                        size_t numFloats) noexcept
{
    for (size_t i = 0; i < numFloats; i += 8)
    {
        // Eight spectrum floats (four bins) match sixteen response floats, hence twice the offset.
        const auto* quads = job.response + 2 * i;
        __m256 acc;
        if (job.earlierFresh)
        {
            acc = _mm256_setzero_ps();
            for (size_t p = 1; p < job.numPartitions; ++p)
                acc = productQuad (acc, job.spectra[p] + i, quads + p * job.partitionStride);
            // Stored before the newest partition is added, so later passes in the same partition
            // can start from it. With a single partition it is zero.
            _mm256_storeu_ps (job.earlier + i, acc);
        }
        else
        {
            acc = _mm256_loadu_ps (job.earlier + i);
        }
        _mm256_storeu_ps (job.sum + i, productQuad (acc, job.spectra[0] + i, quads));
    }
}
#endif

void sumProductsSse2 (const UniformConvolution::Products& job, size_t numFloats) noexcept
{
    for (size_t i = 0; i < numFloats; i += 8)
    {
        const auto* quads = job.response + 2 * i;
        for (size_t pair = 0; pair < 2; ++pair)
        {
            __m128 acc;
            if (job.earlierFresh)
            {
                acc = _mm_setzero_ps();
                for (size_t p = 1; p < job.numPartitions; ++p)
                    acc = productPair (acc, job.spectra[p] + i, quads + p * job.partitionStride,
                                       pair);
                _mm_storeu_ps (job.earlier + i + 4 * pair, acc);
            }
            else
            {
                acc = _mm_loadu_ps (job.earlier + i + 4 * pair);
            }
            _mm_storeu_ps (job.sum + i + 4 * pair,
                           productPair (acc, job.spectra[0] + i, quads, pair));
        }
    }
}
} // namespace

void UniformConvolution::sumProducts (bool earlierFresh) noexcept
{
    // The partitions' spectra from the newest on: partition p multiplies the input p back.
    auto index = newest;
    // The ring runs from newer to older as the index rises: with four partitions and newest at 2,
    // the rows are 2, 3, 0, 1.
    for (size_t p = 0; p < numPartitions; ++p)
    {
        spectrumRows[p] = reinterpret_cast<const float*> (inputSpectra.data() + index * fftSize);
        index = index + 1 < numPartitions ? index + 1 : 0;
    }

    const Products job { spectrumRows.data(),
                         responseSpectra.data(),
                         fftSize * 4,
                         numPartitions,
                         earlierFresh,
                         reinterpret_cast<float*> (earlier.data()),
                         reinterpret_cast<float*> (sum.data()) };
#if defined(__x86_64__) || defined(__i386__)
    if (zr5::avx2Lanes())
    {
        sumProductsAvx2 (job, 2 * fftSize);
        return;
    }
#endif
    sumProductsSse2 (job, 2 * fftSize);
}

void UniformConvolution::process (const float* inLeft, const float* inRight, float* outLeft,
                                  float* outRight, size_t numSamples) noexcept
{
    const auto spectrumSize = fftSize;

    // The input partitions, the sum of the earlier ones and the overlap each come from inputs
    // at most the response and two partitions back: after that many zeros all of them are zero.
    const bool silent = zr5::allEqualTo (inLeft, 0.0f, (int) numSamples)
        && (inRight == nullptr || zr5::allEqualTo (inRight, 0.0f, (int) numSamples));

    // Tests the count before this block is added: with a restLength of 2048, four zero blocks of
    // 512 still run and the fifth rests.
    resting = silent && restsWhenSilent && silentSamples >= restLength;
    // The cap keeps the count from growing without end in a long silence.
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
        // Stops at the partition's end: with blockSize 512 and filled at 400, 480 samples run as
        // 112 and then 368.
        const auto count = std::min (numSamples - done, blockSize - filled);

        // Left is the real part and right the imaginary one; a real response keeps them apart, so
        // one transform serves both. The piece is read before its output is written, so a channel
        // can be processed in place.
        for (size_t i = 0; i < count; ++i)
            input[filled + i] = { inLeft[done + i], inRight != nullptr ? inRight[done + i] : 0.0f };

        auto* newestSpectrum = inputSpectra.data() + newest * spectrumSize;
        fft.perform (input.data(), newestSpectrum, false);

        // The earlier partitions' products change once per partition: summed at its start, in
        // the same pass over the bins as the newest partition's.
        sumProducts (filled == 0);
        fft.perform (sum.data(), output.data(), true);

        for (size_t i = 0; i < count; ++i)
        {
            // Samples before filled went out in earlier passes, and later input can't change them.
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
            // Only the first half is ever written, so the zero padding behind it stays.
            std::fill (input.begin(), input.begin() + (std::ptrdiff_t) blockSize, Complex {});
            filled = 0;
            // Stepping back lands on the oldest spectrum, which the next transform overwrites.
            newest = newest > 0 ? newest - 1 : numPartitions - 1;
        }
    }
}

} // namespace marlit
