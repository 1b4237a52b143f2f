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

   Adapted from JUCE's standalone plug-in wrapper for ZR-5 and ZR-5 Marlit by
   KIVO Audio, and distributed under the GPL v3 or later.

  ==============================================================================
*/

#include "standalone/CallbackMaxSizeEnforcer.h"

#include <algorithm>

namespace zr5
{

CallbackMaxSizeEnforcer::CallbackMaxSizeEnforcer (juce::AudioIODeviceCallback& callbackToWrap)
    : inner (callbackToWrap)
{
}

void CallbackMaxSizeEnforcer::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const auto bufferSize = device->getCurrentBufferSizeSamples();

    storedInputChannels.resize ((size_t) device->getActiveInputChannels().countNumberOfSetBits());
    storedOutputChannels.resize ((size_t) device->getActiveOutputChannels().countNumberOfSetBits());

    // A buffer size of 0 would cut each callback into chunks of nothing, for ever.
    if (bufferSize <= 0)
    {
        maximumSize.store (0, std::memory_order_relaxed);
        return;
    }

    inner.audioDeviceAboutToStart (device);
    maximumSize.store (bufferSize, std::memory_order_relaxed);
}

void CallbackMaxSizeEnforcer::audioDeviceIOCallbackWithContext (
    const float* const* inputChannelData, int numInputChannels, float* const* outputChannelData,
    int numOutputChannels, int numSamples, const juce::AudioIODeviceCallbackContext& context)
{
    const auto chunkLength = maximumSize.load (std::memory_order_relaxed);

    if (chunkLength <= 0)
    {
        for (int channel = 0; channel < numOutputChannels; ++channel)
            if (outputChannelData[channel] != nullptr)
                juce::FloatVectorOperations::clear (outputChannelData[channel], numSamples);

        return;
    }

    jassert ((int) storedInputChannels.size() == numInputChannels);
    jassert ((int) storedOutputChannels.size() == numOutputChannels);

    // Never read more channel pointers than the device passed.
    const auto numIns = std::min ((int) storedInputChannels.size(), numInputChannels);
    const auto numOuts = std::min ((int) storedOutputChannels.size(), numOutputChannels);

    for (int position = 0; position < numSamples;)
    {
        const auto blockLength = std::min (chunkLength, numSamples - position);

        for (int channel = 0; channel < numIns; ++channel)
            storedInputChannels[(size_t) channel] = inputChannelData[channel] + position;

        for (int channel = 0; channel < numOuts; ++channel)
            storedOutputChannels[(size_t) channel] = outputChannelData[channel] + position;

        inner.audioDeviceIOCallbackWithContext (storedInputChannels.data(), numIns,
                                                storedOutputChannels.data(), numOuts, blockLength,
                                                context);
        position += blockLength;
    }
}

void CallbackMaxSizeEnforcer::audioDeviceStopped()
{
    if (maximumSize.exchange (0, std::memory_order_relaxed) > 0)
        inner.audioDeviceStopped();
}

} // namespace zr5
