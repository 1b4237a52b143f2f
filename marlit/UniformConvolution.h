#pragma once

#include "marlit/ComplexFft.h"

#include <cstddef>
#include <vector>

namespace marlit
{

/** A two-channel zero-latency convolution with one real response, uniformly partitioned with
    overlap-add.

    The response is cut into partitions of the block size (rounded up to a power of two); each
    is transformed at twice that size. Both channels go through one complex transform, the left
    as the real part and the right as the imaginary part: the response is real, so multiplying by
    its spectrum keeps the parts apart, and the inverse transform gives the left output as its real
    part and the right as its imaginary part.

    Every call transforms the partition filled so far, so the output of a sample is ready in the
    same call; the products of the earlier partitions change once per partition and are summed at
    its start.

    Once its input has been zero for the whole response and two partitions more, every spectrum,
    sum and overlap it holds is zero: from then on a call of zeros only moves the partition's
    place on and writes zeros, as the transforms would, until a sample that is not zero comes in.
*/
class UniformConvolution
{
public:
    /** Allocates and transforms the response. Not for the audio thread.
        @param response          numSamples samples of the impulse response
        @param maximumBlockSize  the largest block process() gets */
    UniformConvolution (const float* response, size_t numSamples, size_t maximumBlockSize);

    /** Clears the input history and the overlap. */
    void reset() noexcept;

    /** Convolves numSamples samples of one channel (right null) or two; outputs may be the
        inputs. */
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                  size_t numSamples) noexcept;

    /** Whether the last call rested: its input and everything the engine held were zero, so it
        wrote zeros without a transform. */
    bool isResting() const noexcept { return resting; }

    /** With false, zeros run through the transforms as any input does (for comparisons). */
    void setRestsWhenSilent (bool shouldRest) noexcept { restsWhenSilent = shouldRest; }

    /** One pass of products over the bins: with earlierFresh, earlier := the sum over the
        partitions p from 1 on of spectra[p] x the response's partition p, added in that order to
        zero; then sum := earlier + spectra[0] x the response's partition 0. */
    struct Products
    {
        const float* const* spectra;
        const float* response;
        size_t partitionStride, numPartitions;
        bool earlierFresh;
        float *earlier, *sum;
    };

private:
    using Complex = ComplexFft::Complex;

    /** Fills sum (and with earlierFresh, earlier first) for the newest input spectrum. */
    void sumProducts (bool earlierFresh) noexcept;

    const size_t blockSize, fftSize;
    ComplexFft fft;
    const size_t numPartitions;
    size_t newest = 0, filled = 0;

    /** Zero input samples in a row, up to restLength; from restLength on the engine holds only
        zeros. */
    size_t silentSamples = 0;
    const size_t restLength;
    bool resting = false, restsWhenSilent = true;

    /** Moves the partition's place on by numSamples zeros, as process() would. */
    void skipSilence (size_t numSamples) noexcept;

    /** Each partition's spectrum, per four bins sixteen floats: the real parts twice each, then
        the imaginary parts, the first of each pair negated. */
    std::vector<float> responseSpectra;
    /** The input partitions' spectra, a ring of numPartitions, newest at newest. */
    std::vector<Complex> inputSpectra;
    std::vector<Complex> input, earlier, sum, output, overlap;
    /** The input spectra in the order of the partitions they multiply, newest first. */
    std::vector<const float*> spectrumRows;
};

} // namespace marlit
