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

#include "marlit/SpeakerRoom.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace marlit
{

namespace
{
/** The framework's guard against denormals: 0.1 added and taken away again. */
inline __m128 undenormalise (__m128 x) noexcept
{
    const __m128 tenth = _mm_set1_ps (0.1f);
    return _mm_sub_ps (_mm_add_ps (x, tenth), tenth);
}

inline float undenormalise (float x) noexcept
{
    x += 0.1f;
    x -= 0.1f;
    return x;
}
} // namespace

void SpeakerRoom::Line::setSize (int newSize)
{
    if (newSize != size)
    {
        index = 0;
        buffer.assign ((size_t) newSize, 0.0f);
        size = newSize;
    }
    clear();
}

SpeakerRoom::SpeakerRoom()
{
    setParameters (juce::Reverb::Parameters());
    setSampleRate (44100.0);
}

void SpeakerRoom::setParameters (const juce::Reverb::Parameters& newParameters)
{
    const float wet = newParameters.wetLevel * 3.0f;
    dryGain.setTargetValue (newParameters.dryLevel * 2.0f);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + newParameters.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - newParameters.width));
    const bool frozen = newParameters.freezeMode >= 0.5f;
    gain = frozen ? 0.0f : 0.015f;
    parameters = newParameters;

    damping.setTargetValue (frozen ? 0.0f : parameters.damping * 0.4f);
    feedback.setTargetValue (frozen ? 1.0f : parameters.roomSize * 0.28f + 0.7f);
}

void SpeakerRoom::setSampleRate (double sampleRate)
{
    static constexpr short combTunings[] { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    static constexpr short allPassTunings[] { 556, 441, 341, 225 };
    const int stereoSpread = 23;
    const int intSampleRate = (int) sampleRate;

    for (int i = 0; i < numCombs; ++i)
    {
        combs[(size_t) i].setSize ((intSampleRate * combTunings[i]) / 44100);
        combs[(size_t) (numCombs + i)].setSize ((intSampleRate * (combTunings[i] + stereoSpread))
                                                / 44100);
        combLast[(size_t) i] = combLast[(size_t) (numCombs + i)] = 0.0f;
    }

    for (int i = 0; i < numAllPasses; ++i)
    {
        allPasses[(size_t) i].setSize ((intSampleRate * allPassTunings[i]) / 44100);
        allPasses[(size_t) (numAllPasses + i)].setSize (
            (intSampleRate * (allPassTunings[i] + stereoSpread)) / 44100);
    }

    chunkLength = maximumChunk;
    for (const auto& line : combs)
        chunkLength = std::min (chunkLength, line.size);
    for (const auto& line : allPasses)
        chunkLength = std::min (chunkLength, line.size);
    chunkLength = std::max (1, chunkLength);

    longestLine = 1;
    for (const auto& line : combs)
        longestLine = std::max (longestLine, line.size);
    for (const auto& line : allPasses)
        longestLine = std::max (longestLine, line.size);

    for (auto* smoothed : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        smoothed->reset (sampleRate, 0.01);
}

void SpeakerRoom::reset() noexcept
{
    for (auto& comb : combs)
        comb.clear();
    combLast.fill (0.0f);
    for (auto& allPass : allPasses)
        allPass.clear();
    quietSamples = 0;
    clear = true;
}

bool SpeakerRoom::canRest (const float* left, const float* right, int numSamples) const noexcept
{
    if (! clear)
        return false;

    for (const auto* smoothed : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        if (smoothed->isSmoothing())
            return false;

    // A ring of zeros holds the same wherever it stands, so the lines need not move on.
    for (const auto* samples : { left, right })
        if (samples != nullptr)
            for (int i = 0; i < numSamples; ++i)
                if (samples[i] != 0.0f)
                    return false;

    return true;
}

void SpeakerRoom::countQuiet (float peak, int numSamples) noexcept
{
    // Zeros written into a clear room keep it clear.
    clear = clear && peak == 0.0f;
    quietSamples = peak < quietLevel ? quietSamples + numSamples : 0;
    if (quietSamples >= longestLine)
        reset();
}

float SpeakerRoom::processComb (int channel, int comb, float input, float damp,
                                float feedbackLevel) noexcept
{
    const auto lane = (size_t) (channel * numCombs + comb);
    auto& line = combs[lane];
    auto& last = combLast[lane];
    const float output = line.buffer[(size_t) line.index];
    last = undenormalise ((output * (1.0f - damp)) + (last * damp));
    const float written = undenormalise (input + (last * feedbackLevel));
    line.buffer[(size_t) line.index] = written;
    line.step();
    monoPeak = std::max (monoPeak, std::max (std::abs (written), std::abs (last)));
    return output;
}

float SpeakerRoom::processAllPass (int channel, int allPass, float input) noexcept
{
    auto& line = allPasses[(size_t) (channel * numAllPasses + allPass)];
    const float bufferedValue = line.buffer[(size_t) line.index];
    const float written = undenormalise (input + (bufferedValue * 0.5f));
    line.buffer[(size_t) line.index] = written;
    line.step();
    monoPeak = std::max (monoPeak, std::abs (written));
    return bufferedValue - input;
}

void SpeakerRoom::Line::read (float* run, int count) const noexcept
{
    // Slots index .. index + count - 1, wrapped: each is read before it is written, and a chunk
    // is no longer than the line, so none of them is one this chunk writes first.
    const int first = std::min (count, size - index);
    std::copy_n (buffer.data() + index, first, run);
    std::copy_n (buffer.data(), count - first, run + first);
}

void SpeakerRoom::Line::write (const float* run, int count) noexcept
{
    const int first = std::min (count, size - index);
    std::copy_n (run, first, buffer.data() + index);
    std::copy_n (run + first, count - first, buffer.data());
    index = (int) (((long long) index + count) % size);
}

namespace
{
/** to[c * toStride + r] = from[r * fromStride + c] for r < rows and c < columns, both multiples
    of four, four by four through the vector unit. */
void transpose (const float* from, int fromStride, float* to, int toStride, int rows,
                int columns) noexcept
{
    for (int r = 0; r < rows; r += 4)
        for (int c = 0; c < columns; c += 4)
        {
            __m128 v0 = _mm_loadu_ps (from + r * fromStride + c);
            __m128 v1 = _mm_loadu_ps (from + (r + 1) * fromStride + c);
            __m128 v2 = _mm_loadu_ps (from + (r + 2) * fromStride + c);
            __m128 v3 = _mm_loadu_ps (from + (r + 3) * fromStride + c);
            _MM_TRANSPOSE4_PS (v0, v1, v2, v3);
            _mm_storeu_ps (to + c * toStride + r, v0);
            _mm_storeu_ps (to + (c + 1) * toStride + r, v1);
            _mm_storeu_ps (to + (c + 2) * toStride + r, v2);
            _mm_storeu_ps (to + (c + 3) * toStride + r, v3);
        }
}
} // namespace

void SpeakerRoom::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (canRest (left, right, numSamples))
        return;

    constexpr int lanes = 2 * numCombs, allPassLanes = 2 * numAllPasses;

    // A chunk's reads of every line are staged first, its writes stored after it: the combs'
    // sixteen steps of a sample then run on one row, side by side. Each line's run of slots is
    // copied whole and turned into the rows (and back) four by four; a chunk's samples are
    // rounded up to four, the rows past its end never written back.
    alignas (16) float combRows[maximumChunk][lanes];
    alignas (16) float allPassRows[maximumChunk][allPassLanes];
    alignas (16) float combRuns[lanes][maximumChunk] {};
    alignas (16) float allPassRuns[allPassLanes][maximumChunk] {};

    __m128 last[4];
    for (int r = 0; r < 4; ++r)
        last[r] = _mm_load_ps (combLast.data() + 4 * r);
    const __m128 sign = _mm_set1_ps (-0.0f);

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int count = std::min (chunkLength, numSamples - start);
        const int columns = (count + 3) & ~3;
        for (int k = 0; k < lanes; ++k)
            combs[(size_t) k].read (combRuns[k], count);
        for (int k = 0; k < allPassLanes; ++k)
            allPasses[(size_t) k].read (allPassRuns[k], count);
        transpose (&combRuns[0][0], maximumChunk, &combRows[0][0], lanes, lanes, columns);
        transpose (&allPassRuns[0][0], maximumChunk, &allPassRows[0][0], allPassLanes, allPassLanes,
                   columns);

        // The largest size of a value written into a line or left in a comb's state.
        __m128 peak = _mm_setzero_ps();
        float allPassPeak = 0.0f;

        for (int s = 0; s < count; ++s)
        {
            const int i = start + s;
            const float input = (left[i] + right[i]) * gain;
            const float damp = damping.getNextValue();
            const float feedbackLevel = feedback.getNextValue();
            const __m128 damp4 = _mm_set1_ps (damp), undamp4 = _mm_set1_ps (1.0f - damp);
            const __m128 input4 = _mm_set1_ps (input), feedback4 = _mm_set1_ps (feedbackLevel);

            float* row = combRows[s];
            float outL = 0, outR = 0;
            for (int j = 0; j < numCombs; ++j)
            {
                outL += row[j];
                outR += row[numCombs + j];
            }

            for (int r = 0; r < 4; ++r)
            {
                const __m128 output = _mm_load_ps (row + 4 * r);
                last[r] = undenormalise (
                    _mm_add_ps (_mm_mul_ps (output, undamp4), _mm_mul_ps (last[r], damp4)));
                const __m128 written =
                    undenormalise (_mm_add_ps (input4, _mm_mul_ps (last[r], feedback4)));
                _mm_store_ps (row + 4 * r, written);
                peak = _mm_max_ps (
                    peak,
                    _mm_max_ps (_mm_andnot_ps (sign, written), _mm_andnot_ps (sign, last[r])));
            }

            float* allPassRow = allPassRows[s];
            for (int j = 0; j < numAllPasses; ++j)
            {
                const float bufferedLeft = allPassRow[j],
                            bufferedRight = allPassRow[numAllPasses + j];
                allPassRow[j] = undenormalise (outL + (bufferedLeft * 0.5f));
                allPassRow[numAllPasses + j] = undenormalise (outR + (bufferedRight * 0.5f));
                allPassPeak = std::max (
                    allPassPeak,
                    std::max (std::abs (allPassRow[j]), std::abs (allPassRow[numAllPasses + j])));
                outL = bufferedLeft - outL;
                outR = bufferedRight - outR;
            }

            const float dry = dryGain.getNextValue();
            const float wet1 = wetGain1.getNextValue();
            const float wet2 = wetGain2.getNextValue();

            left[i] = outL * wet1 + outR * wet2 + left[i] * dry;
            right[i] = outR * wet1 + outL * wet2 + right[i] * dry;
        }

        transpose (&combRows[0][0], lanes, &combRuns[0][0], maximumChunk, columns, lanes);
        transpose (&allPassRows[0][0], allPassLanes, &allPassRuns[0][0], maximumChunk, columns,
                   allPassLanes);
        for (int k = 0; k < lanes; ++k)
            combs[(size_t) k].write (combRuns[k], count);
        for (int k = 0; k < allPassLanes; ++k)
            allPasses[(size_t) k].write (allPassRuns[k], count);

        alignas (16) float peaks[4];
        _mm_store_ps (peaks, peak);
        for (const float p : peaks)
            allPassPeak = std::max (allPassPeak, p);
        countQuiet (allPassPeak, count);
        if (clear)
            for (auto& state : last)
                state = _mm_setzero_ps();
    }

    for (int r = 0; r < 4; ++r)
        _mm_store_ps (combLast.data() + 4 * r, last[r]);
}

void SpeakerRoom::processMono (float* samples, int numSamples) noexcept
{
    if (canRest (samples, nullptr, numSamples))
        return;

    monoPeak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float input = samples[i] * gain;
        float output = 0;

        const float damp = damping.getNextValue();
        const float feedbackLevel = feedback.getNextValue();

        for (int j = 0; j < numCombs; ++j)
            output += processComb (0, j, input, damp, feedbackLevel);

        for (int j = 0; j < numAllPasses; ++j)
            output = processAllPass (0, j, output);

        const float dry = dryGain.getNextValue();
        const float wet1 = wetGain1.getNextValue();

        samples[i] = output * wet1 + samples[i] * dry;
    }

    countQuiet (monoPeak, numSamples);
}

} // namespace marlit
