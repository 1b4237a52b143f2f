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

   Adapted from JUCE's convolution (juce_Convolution.cpp) for ZR-5 Marlit by
   KIVO Audio, and distributed under the GPL v3 or later.

  ==============================================================================
*/

#include "marlit/SpeakerConvolution.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <numeric>

namespace marlit
{

namespace
{
using FVO = juce::FloatVectorOperations;

juce::AudioBuffer<float> decodeFirstChannel (const void* data, size_t dataSize,
                                             size_t maximumLength, double& sampleRate)
{
    juce::AudioFormatManager manager;
    manager.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (
        std::make_unique<juce::MemoryInputStream> (data, dataSize, false)));

    juce::AudioBuffer<float> result (1, 1);
    result.setSample (0, 0, 1.0f);
    sampleRate = 0.0;
    if (reader == nullptr)
        return result;

    const auto fileLength = (size_t) reader->lengthInSamples;
    const auto length = maximumLength == 0 ? fileLength : juce::jmin (maximumLength, fileLength);
    juce::AudioBuffer<float> decoded (juce::jlimit (1, 2, (int) reader->numChannels), (int) length);
    reader->read (decoded.getArrayOfWritePointers(), decoded.getNumChannels(), 0,
                  decoded.getNumSamples());
    sampleRate = reader->sampleRate;

    if (decoded.getNumSamples() > 0)
    {
        result.setSize (1, decoded.getNumSamples());
        result.copyFrom (0, 0, decoded.getReadPointer (0), decoded.getNumSamples());
    }
    return result;
}

/** The framework's resampling of a response to the processing rate. */
juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& buffer, double sourceRate,
                                   double destinationRate)
{
    if (sourceRate == destinationRate)
        return buffer;

    const auto factorReading = sourceRate / destinationRate;

    juce::AudioBuffer<float> original = buffer;
    juce::MemoryAudioSource memorySource (original, false);
    juce::ResamplingAudioSource resamplingSource (&memorySource, false, buffer.getNumChannels());

    const auto finalSize =
        juce::roundToInt (juce::jmax (1.0, buffer.getNumSamples() / factorReading));
    resamplingSource.setResamplingRatio (factorReading);
    resamplingSource.prepareToPlay (finalSize, sourceRate);

    juce::AudioBuffer<float> result (buffer.getNumChannels(), finalSize);
    resamplingSource.getNextAudioBlock ({ &result, 0, result.getNumSamples() });
    return result;
}

/** The framework's normalisation: the loudest channel's energy to 1 / 64. */
void normaliseResponse (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    float maxSumSquared = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* channel = buffer.getReadPointer (ch);
        maxSumSquared = juce::jmax (maxSumSquared,
                                    std::accumulate (channel, channel + numSamples, 0.0f,
                                                     [] (float sum, float sample)
                                                     { return sum + (sample * sample); }));
    }

    const float factor = maxSumSquared < 1e-8f ? 1.0f : 0.125f / std::sqrt (maxSumSquared);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        FVO::multiply (buffer.getWritePointer (ch), factor, numSamples);
}
} // namespace

juce::AudioBuffer<float> SpeakerConvolution::unitImpulse()
{
    juce::AudioBuffer<float> result (1, 1);
    result.setSample (0, 0, 1.0f);
    return result;
}

SpeakerConvolution::Engine::Engine (const juce::AudioBuffer<float>& response, int maximumBlockSize)
    : convolution (response.getReadPointer (0), (size_t) response.getNumSamples(),
                   (size_t) maximumBlockSize)
    , irSize (response.getNumSamples())
{
}

void SpeakerConvolution::Engine::reset() noexcept
{
    convolution.reset();
}

void SpeakerConvolution::Engine::process (juce::dsp::AudioBlock<float> input,
                                          juce::dsp::AudioBlock<float> output) noexcept
{
    const auto numChannels =
        juce::jmin ((size_t) 2, input.getNumChannels(), output.getNumChannels());
    const auto numSamples = juce::jmin (input.getNumSamples(), output.getNumSamples());

    if (numChannels == 0)
        return;

    const bool stereo = numChannels == 2;
    convolution.process (
        input.getChannelPointer (0), stereo ? input.getChannelPointer (1) : nullptr,
        output.getChannelPointer (0), stereo ? output.getChannelPointer (1) : nullptr, numSamples);

    for (auto ch = numChannels; ch < output.getNumChannels(); ++ch)
        output.getSingleChannelBlock (ch).copyFrom (output.getSingleChannelBlock (0));
}

std::unique_ptr<SpeakerConvolution::Engine> SpeakerConvolution::makeEngine() const
{
    auto response = resample (impulseResponse, originalSampleRate, processSpec.sampleRate);
    if (normalise)
        normaliseResponse (response);
    else
        response.applyGain ((float) (originalSampleRate / processSpec.sampleRate));

    return std::make_unique<Engine> (response, (int) processSpec.maximumBlockSize);
}

void SpeakerConvolution::prepare (const juce::dsp::ProcessSpec& spec)
{
    smoother.reset (spec.sampleRate, 0.05);
    smootherBuffer.setSize (1, (int) spec.maximumBlockSize);
    mixBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
    smoother.setCurrentAndTargetValue (1.0f);

    processSpec = spec;
    current = makeEngine();
    previous = nullptr;
    pending = nullptr;
    hasPending = crossfading = false;
}

void SpeakerConvolution::loadImpulseResponse (const void* data, size_t dataSize,
                                              size_t maximumLength)
{
    impulseResponse = decodeFirstChannel (data, dataSize, maximumLength, originalSampleRate);
    normalise = true;
    pending = makeEngine();
    hasPending = true;
}

void SpeakerConvolution::reset() noexcept
{
    smoother.setCurrentAndTargetValue (1.0f);
    if (current != nullptr)
        current->reset();
    crossfading = false;
}

void SpeakerConvolution::process (juce::dsp::AudioBlock<float> block) noexcept
{
    if (current == nullptr)
        return;

    if (! crossfading && hasPending)
    {
        // The new engine takes over; the one it retires keeps its memory in the pending slot.
        std::swap (previous, current);
        std::swap (current, pending);
        hasPending = false;
        crossfading = true;
        smoother.setCurrentAndTargetValue (1.0f);
        smoother.setTargetValue (0.0f);
    }

    current->convolution.setRestsWhenSilent (restsWhenSilent);
    if (previous != nullptr)
        previous->convolution.setRestsWhenSilent (restsWhenSilent);

    if (! smoother.isSmoothing())
    {
        current->process (block, block);
        return;
    }

    // The framework's crossover: the previous engine's output fades out as the current's fades in.
    const auto numSamples = (int) block.getNumSamples();
    auto* fade = smootherBuffer.getWritePointer (0);
    for (int i = 0; i < numSamples; ++i)
        fade[i] = smoother.getNextValue();

    juce::dsp::AudioBlock<float> mixBlock (mixBuffer);
    mixBlock.clear();
    previous->process (block, mixBlock);

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        FVO::multiply (mixBlock.getChannelPointer (ch), fade, numSamples);

    FVO::multiply (fade, -1.0f, numSamples);
    FVO::add (fade, 1.0f, numSamples);
    current->process (block, block);

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        FVO::multiply (block.getChannelPointer (ch), fade, numSamples);
        FVO::add (block.getChannelPointer (ch), mixBlock.getChannelPointer (ch), numSamples);
    }

    if (! smoother.isSmoothing())
        crossfading = false;
}

} // namespace marlit
