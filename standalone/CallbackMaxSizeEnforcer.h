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

#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <vector>

namespace zr5
{

/** Cuts every device callback into chunks no longer than the buffer size the device declared
    when it started, so the processor never sees a block larger than it was prepared for.

    The channel pointer vectors are sized when the device starts; a callback allocates nothing.
    A device that declares no usable buffer size (0 or less) is never passed on: its callbacks
    output silence and the inner callback is neither started nor called.
*/
class CallbackMaxSizeEnforcer : public juce::AudioIODeviceCallback
{
public:
    explicit CallbackMaxSizeEnforcer (juce::AudioIODeviceCallback& callbackToWrap);

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void
    audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                      float* const* outputChannelData, int numOutputChannels,
                                      int numSamples,
                                      const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceStopped() override;

    /** Samples per chunk, the device's buffer size at start; 0 while no usable device runs. */
    int getMaximumChunkLength() const noexcept
    {
        return maximumSize.load (std::memory_order_relaxed);
    }

private:
    juce::AudioIODeviceCallback& inner;
    std::atomic<int> maximumSize { 0 };
    std::vector<const float*> storedInputChannels;
    std::vector<float*> storedOutputChannels;

    JUCE_DECLARE_NON_COPYABLE (CallbackMaxSizeEnforcer)
};

} // namespace zr5
