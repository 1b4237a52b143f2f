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

#pragma once

#include "marlit/UniformConvolution.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace marlit
{

/** The speaker's two-channel zero-latency convolution: what juce::dsp::Convolution does with a
    mono response, no trimming and no added latency, on UniformConvolution (the same output to
    within float rounding).

    The response is decoded, resampled to the processing rate when it was recorded at another,
    and normalised (or, for the unit impulse it starts with, scaled by the ratio of the rates) as
    the framework does it. prepare() builds the engine for the response last loaded (at first the
    unit impulse); a response loaded after it is built at once and installed by the next block,
    which starts a 0.05 s crossfade from the previous engine to the new one.
*/
class SpeakerConvolution
{
public:
    /** Builds the engine for the rate and block size from the last response loaded. Not for
        the audio thread. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Decodes an audio file's first channel (at most maximumLength samples, 0 for all) and
        builds its engine, which the next block installs. Not for the audio thread. */
    void loadImpulseResponse (const void* data, size_t dataSize, size_t maximumLength);

    /** Ends a crossfade and clears the current engine's history. */
    void reset() noexcept;

    /** Convolves one or two channels in place, at most the prepared block size. */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    /** Whether the last block rested (see UniformConvolution): it and everything the engine held
        were zero, no new engine waits and no crossfade runs, so another zero block would rest
        too. */
    bool isResting() const noexcept
    {
        return current != nullptr && ! hasPending && ! crossfading
            && current->convolution.isResting();
    }

    /** With false, zeros run through the transforms as any input does (for comparisons). */
    void setRestsWhenSilent (bool shouldRest) noexcept { restsWhenSilent = shouldRest; }

    /** The length of the response the current engine runs (0 before prepare). */
    int getCurrentIRSize() const noexcept { return current != nullptr ? current->irSize : 0; }

    /** The convolution runs without added latency. */
    static constexpr int getLatency() noexcept { return 0; }

private:
    struct Engine
    {
        Engine (const juce::AudioBuffer<float>& response, int maximumBlockSize);
        void process (juce::dsp::AudioBlock<float> input,
                      juce::dsp::AudioBlock<float> output) noexcept;
        void reset() noexcept;

        UniformConvolution convolution;
        int irSize;
    };

    std::unique_ptr<Engine> makeEngine() const;

    juce::dsp::ProcessSpec processSpec { 44100.0, 128, 2 };
    juce::AudioBuffer<float> impulseResponse = unitImpulse();
    double originalSampleRate = 44100.0;
    bool normalise = false;

    static juce::AudioBuffer<float> unitImpulse();

    // Engines are freed only by prepare and loads, never by the audio thread: an installed
    // engine's slot takes the one it retires.
    std::unique_ptr<Engine> current, previous, pending;
    bool hasPending = false, crossfading = false, restsWhenSilent = true;
    juce::LinearSmoothedValue<float> smoother;
    juce::AudioBuffer<float> smootherBuffer, mixBuffer;
};

} // namespace marlit
