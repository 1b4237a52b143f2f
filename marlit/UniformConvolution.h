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

   Adapted from JUCE's convolution engine (juce_Convolution.cpp) for ZR-5 Marlit by
   KIVO Audio, and distributed under the GPL v3 or later.

  ==============================================================================
*/

#pragma once

#include "marlit/ComplexFft.h"

#include <cstddef>
#include <vector>

namespace marlit
{

/** One channel's zero-latency convolution, uniformly partitioned with overlap-add: the
    framework's zero-latency convolution engine (inside juce::dsp::Convolution), float for float,
    on ComplexFft in place of its fallback FFT.

    Every input block is transformed at once, so the output of a sample is ready in the same call;
    the spectra of earlier segments are summed once per block of the partition size.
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

    /** Convolves numSamples samples; input and output may be the same. */
    void process (const float* input, float* output, size_t numSamples) noexcept;

private:
    void prepareForConvolution (float* samples) const noexcept;
    void multiplyAndAccumulate (const float* input, const float* impulse,
                                float* output) const noexcept;
    void updateSymmetricFrequencyDomainData (float* samples) const noexcept;

    const size_t blockSize, fftSize;
    ComplexFft fft;
    const size_t numSegments, numInputSegments;
    size_t currentSegment = 0, inputDataPos = 0;

    std::vector<float> bufferInput, bufferOutput, bufferTempOutput, bufferOverlap;
    std::vector<std::vector<float>> inputSegments, impulseSegments;
    std::vector<ComplexFft::Complex> scratch;
};

} // namespace marlit
