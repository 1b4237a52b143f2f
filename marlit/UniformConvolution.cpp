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

#include "marlit/UniformConvolution.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace marlit
{

namespace
{
using FVO = juce::FloatVectorOperations;

size_t partitionSize (size_t maximumBlockSize)
{
    return (size_t) juce::nextPowerOfTwo ((int) maximumBlockSize);
}

size_t transformSize (size_t blockSize)
{
    return blockSize > 128 ? 2 * blockSize : 4 * blockSize;
}
} // namespace

UniformConvolution::UniformConvolution (const float* response, size_t numSamples,
                                        size_t maximumBlockSize)
    : blockSize (partitionSize (maximumBlockSize))
    , fftSize (transformSize (blockSize))
    , fft (juce::roundToInt (std::log2 (fftSize)))
    , numSegments (numSamples / (fftSize - blockSize) + 1u)
    , numInputSegments (blockSize > 128 ? numSegments : 3 * numSegments)
    , bufferInput (fftSize)
    , bufferOutput (fftSize * 2)
    , bufferTempOutput (fftSize * 2)
    , bufferOverlap (fftSize)
    , inputSegments (numInputSegments, std::vector<float> (fftSize * 2))
    , impulseSegments (numSegments, std::vector<float> (fftSize * 2))
    , scratch (fftSize)
{
    // Each segment of the response, transformed; the first starts from a unit impulse that the
    // response's first sample overwrites.
    size_t currentPtr = 0;
    for (auto& segment : impulseSegments)
    {
        auto* impulse = segment.data();
        if (&segment == &impulseSegments.front())
            impulse[0] = 1.0f;

        FVO::copy (impulse, response + currentPtr,
                   (int) std::min (fftSize - blockSize, numSamples - currentPtr));
        fft.performRealOnlyForwardTransform (impulse, scratch.data());
        prepareForConvolution (impulse);
        currentPtr += fftSize - blockSize;
    }

    reset();
}

void UniformConvolution::reset() noexcept
{
    std::fill (bufferInput.begin(), bufferInput.end(), 0.0f);
    std::fill (bufferOverlap.begin(), bufferOverlap.end(), 0.0f);
    std::fill (bufferTempOutput.begin(), bufferTempOutput.end(), 0.0f);
    std::fill (bufferOutput.begin(), bufferOutput.end(), 0.0f);
    for (auto& segment : inputSegments)
        std::fill (segment.begin(), segment.end(), 0.0f);

    currentSegment = 0;
    inputDataPos = 0;
}

void UniformConvolution::process (const float* input, float* output, size_t numSamples) noexcept
{
    size_t numSamplesProcessed = 0;
    const auto indexStep = numInputSegments / numSegments;

    auto* inputData = bufferInput.data();
    auto* outputTempData = bufferTempOutput.data();
    auto* outputData = bufferOutput.data();
    auto* overlapData = bufferOverlap.data();

    while (numSamplesProcessed < numSamples)
    {
        const bool inputDataWasEmpty = inputDataPos == 0;
        const auto numSamplesToProcess =
            std::min (numSamples - numSamplesProcessed, blockSize - inputDataPos);

        FVO::copy (inputData + inputDataPos, input + numSamplesProcessed,
                   (int) numSamplesToProcess);

        auto* inputSegmentData = inputSegments[currentSegment].data();
        FVO::copy (inputSegmentData, inputData, (int) fftSize);

        fft.performRealOnlyForwardTransform (inputSegmentData, scratch.data());
        prepareForConvolution (inputSegmentData);

        // The earlier segments' products change once per partition: summed at its start.
        if (inputDataWasEmpty)
        {
            FVO::fill (outputTempData, 0, (int) (fftSize + 1));

            auto index = currentSegment;
            for (size_t i = 1; i < numSegments; ++i)
            {
                index += indexStep;
                if (index >= numInputSegments)
                    index -= numInputSegments;

                multiplyAndAccumulate (inputSegments[index].data(), impulseSegments[i].data(),
                                       outputTempData);
            }
        }

        FVO::copy (outputData, outputTempData, (int) (fftSize + 1));
        multiplyAndAccumulate (inputSegmentData, impulseSegments.front().data(), outputData);

        updateSymmetricFrequencyDomainData (outputData);
        fft.performRealOnlyInverseTransform (outputData, scratch.data());

        FVO::add (output + numSamplesProcessed, outputData + inputDataPos,
                  overlapData + inputDataPos, (int) numSamplesToProcess);

        inputDataPos += numSamplesToProcess;

        if (inputDataPos == blockSize)
        {
            FVO::fill (inputData, 0.0f, (int) fftSize);
            inputDataPos = 0;

            // With a transform of four partitions, the overlap spans more than one block.
            FVO::add (outputData + blockSize, overlapData + blockSize,
                      (int) (fftSize - 2 * blockSize));
            FVO::copy (overlapData, outputData + blockSize, (int) (fftSize - blockSize));

            currentSegment = currentSegment > 0 ? currentSegment - 1 : numInputSegments - 1;
        }

        numSamplesProcessed += numSamplesToProcess;
    }
}

void UniformConvolution::prepareForConvolution (float* samples) const noexcept
{
    // Real parts in the lower half, the negated imaginary parts of the mirrored bins above.
    const auto half = fftSize / 2;

    for (size_t i = 0; i < half; i++)
        samples[i] = samples[i << 1];

    samples[half] = 0;

    for (size_t i = 1; i < half; i++)
        samples[i + half] = -samples[((fftSize - i) << 1) + 1];
}

void UniformConvolution::multiplyAndAccumulate (const float* input, const float* impulse,
                                                float* output) const noexcept
{
    const auto half = fftSize / 2;

    FVO::addWithMultiply (output, input, impulse, (int) half);
    FVO::subtractWithMultiply (output, input + half, impulse + half, (int) half);
    FVO::addWithMultiply (output + half, input, impulse + half, (int) half);
    FVO::addWithMultiply (output + half, input + half, impulse, (int) half);

    output[fftSize] += input[fftSize] * impulse[fftSize];
}

void UniformConvolution::updateSymmetricFrequencyDomainData (float* samples) const noexcept
{
    // Back to interleaved bins, the upper half as the conjugate of the lower.
    const auto half = fftSize / 2;

    for (size_t i = 1; i < half; i++)
    {
        samples[(fftSize - i) << 1] = samples[i];
        samples[((fftSize - i) << 1) + 1] = -samples[half + i];
    }

    samples[1] = 0.f;

    for (size_t i = 1; i < half; i++)
    {
        samples[i << 1] = samples[(fftSize - i) << 1];
        samples[(i << 1) + 1] = -samples[((fftSize - i) << 1) + 1];
    }
}

} // namespace marlit
