/*
  ==============================================================================

   This file is part of the JUCE library.
   Copyright (c) 2022 - Raw Material Software Limited

   JUCE is an open source library subject to commercial or open-source
   licensing.

   The code included in this file is provided under the terms of the ISC license
   http://www.isc.org/downloads/software-support-policy/isc-license. Permission
   To use, copy, modify, and/or distribute this software for any purpose with or
   without fee is hereby granted provided that the above copyright notice and
   this permission notice appear in all copies.

   JUCE IS PROVIDED "AS IS" WITHOUT ANY WARRANTY, AND ALL WARRANTIES, WHETHER
   EXPRESSED OR IMPLIED, INCLUDING MERCHANTABILITY AND FITNESS FOR PURPOSE, ARE
   DISCLAIMED.

  ==============================================================================

   Adapted from JUCE's reverb (juce_Reverb.h) for ZR-5 Marlit by
   KIVO Audio, and distributed under the GPL v3 or later.

  ==============================================================================
*/

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace marlit
{

/** The speaker's small room: the framework's juce::Reverb (eight combs and four all-passes per
    channel), float for float, with the sixteen combs of a stereo frame side by side in SSE2. A
    stereo block runs in chunks no longer than the shortest line: each line's slots for the chunk
    are read before it and written after it, as no slot is read after the chunk writes it.

    The combs' and all-passes' positions carry on through setSampleRate() and reset() as the
    framework's do: only a change of size sends a line back to its start.

    The framework's guard against denormals rounds the combs to steps of about 7e-9, where they
    keep ringing at about -150 dB for ever. Once every value written into the lines has stayed
    below -120 dBFS for as long as the longest line, the room is cleared; a silent block into a
    clear room (its ramps at rest) then leaves the block as it is, silent, and the room rests.
*/
class SpeakerRoom
{
public:
    SpeakerRoom();

    /** As juce::Reverb::setParameters: the smoothed values glide to the new targets. */
    void setParameters (const juce::Reverb::Parameters& parameters);

    /** Sizes the lines for the rate and sets the smoothed values on their targets. Not for the
        audio thread when the sizes change. */
    void setSampleRate (double sampleRate);

    /** Clears the lines and the combs' filter states. */
    void reset() noexcept;

    void processStereo (float* left, float* right, int numSamples) noexcept;
    void processMono (float* samples, int numSamples) noexcept;

private:
    static constexpr int numCombs = 8, numAllPasses = 4;
    /** Samples of a stereo chunk: at most this, and no more than the shortest line. */
    static constexpr int maximumChunk = 64;

    struct Line
    {
        std::vector<float> buffer;
        int size = 0, index = 0;

        void setSize (int newSize);
        void clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }
        void step() noexcept { index = index + 1 == size ? 0 : index + 1; }
        /** The next count slots' values to run[0 .. count - 1] (count at most the size), and
            back from there, moving on by count. */
        void read (float* run, int count) const noexcept;
        void write (const float* run, int count) noexcept;
        /** The next count slots to work on in place: where they stand in the line when they
            are columns (count rounded up to four) in a row there, else copied to run, which
            has room for columns and is zero past count. */
        float* slotsFor (int count, int columns, float* run) noexcept;
        /** Ends the work on slotsFor()'s slots: written back from the run where they were
            copied, moving on by count. */
        void finish (const float* slots, int count) noexcept;
    };

    float processComb (int channel, int comb, float input, float damp,
                       float feedbackLevel) noexcept;
    float processAllPass (int channel, int allPass, float input) noexcept;

    /** What is written into the lines counts as quiet below this: -120 dBFS. */
    static constexpr float quietLevel = 1.0e-6f;

    /** Whether a block of samples can pass a clear room as it is: all zero, the ramps at rest. */
    bool canRest (const float* left, const float* right, int numSamples) const noexcept;

    /** Counts samples whose writes into the lines peaked at peak; clears the room once they
        have been quiet for the longest line's length. */
    void countQuiet (float peak, int numSamples) noexcept;

    // Combs by lane: the left channel's eight, then the right's.
    std::array<Line, 2 * numCombs> combs;
    alignas (16) std::array<float, 2 * numCombs> combLast {};
    std::array<Line, 2 * numAllPasses> allPasses;

    juce::Reverb::Parameters parameters;
    float gain = 0.0f;
    int chunkLength = 1;
    int longestLine = 1;
    /** Samples in a row whose every write into a line was quiet. */
    int quietSamples = 0;
    /** Every line and comb state is zero. */
    bool clear = true;
    /** The largest size written into a line over a one-channel block. */
    float monoPeak = 0.0f;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
};

} // namespace marlit
