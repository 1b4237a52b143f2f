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

#include "engine/dsp/RampFill.h"
#include "engine/dsp/WideLanes.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <immintrin.h>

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

float* SpeakerRoom::Line::slotsFor (int count, int columns, float* run) noexcept
{
    if (index + columns <= size && count == columns)
        return buffer.data() + index;

    read (run, count);
    std::fill (run + count, run + columns, 0.0f);
    return run;
}

void SpeakerRoom::Line::finish (const float* slots, int count) noexcept
{
    if (slots == buffer.data() + index)
        index = index + count == size ? 0 : index + count;
    else
        write (slots, count);
}

namespace
{
/** The combs' steps over a chunk: for each sample, its sixteen slots' values (in rows) are what
    the combs give, each comb's state follows them through its damping, and the input plus the
    state's feedback goes back into the row, to be written into the line. */
struct CombSteps
{
    float (*rows)[16];
    const float *inputs, *damps, *feedbacks;
    int count;

    /** Four lanes at a time; peak takes the largest size of what is written and of the states. */
    void run (float* states, __m128& peak) const noexcept
    {
        const __m128 sign = _mm_set1_ps (-0.0f);
        __m128 last[4];
        for (int r = 0; r < 4; ++r)
            last[r] = _mm_load_ps (states + 4 * r);

        for (int s = 0; s < count; ++s)
        {
            const __m128 damp4 = _mm_set1_ps (damps[s]), undamp4 = _mm_set1_ps (1.0f - damps[s]);
            const __m128 input4 = _mm_set1_ps (inputs[s]), feedback4 = _mm_set1_ps (feedbacks[s]);
            float* row = rows[s];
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
        }

        for (int r = 0; r < 4; ++r)
            _mm_store_ps (states + 4 * r, last[r]);
    }

    /** run() eight lanes at a time: the same operations on every lane, the same bits. */
    __attribute__ ((target ("avx"))) void runWide (float* states, __m128& peak) const noexcept
    {
        const __m256 sign = _mm256_set1_ps (-0.0f), tenth = _mm256_set1_ps (0.1f);
        __m256 last[2] = { _mm256_loadu_ps (states), _mm256_loadu_ps (states + 8) };
        __m256 widePeak = _mm256_setzero_ps();

        for (int s = 0; s < count; ++s)
        {
            const __m256 damp8 = _mm256_set1_ps (damps[s]),
                         undamp8 = _mm256_set1_ps (1.0f - damps[s]),
                         input8 = _mm256_set1_ps (inputs[s]),
                         feedback8 = _mm256_set1_ps (feedbacks[s]);
            float* row = rows[s];
            for (int r = 0; r < 2; ++r)
            {
                const __m256 output = _mm256_loadu_ps (row + 8 * r);
                // The framework's guard against denormals, as undenormalise().
                const __m256 state =
                    _mm256_add_ps (_mm256_mul_ps (output, undamp8), _mm256_mul_ps (last[r], damp8));
                last[r] = _mm256_sub_ps (_mm256_add_ps (state, tenth), tenth);
                const __m256 sum = _mm256_add_ps (input8, _mm256_mul_ps (last[r], feedback8));
                const __m256 written = _mm256_sub_ps (_mm256_add_ps (sum, tenth), tenth);
                _mm256_storeu_ps (row + 8 * r, written);
                widePeak = _mm256_max_ps (widePeak,
                                          _mm256_max_ps (_mm256_andnot_ps (sign, written),
                                                         _mm256_andnot_ps (sign, last[r])));
            }
        }

        _mm256_storeu_ps (states, last[0]);
        _mm256_storeu_ps (states + 8, last[1]);
        peak = _mm_max_ps (
            peak,
            _mm_max_ps (_mm256_castps256_ps128 (widePeak), _mm256_extractf128_ps (widePeak, 1)));
        _mm256_zeroupper();
    }
};

/** rows[c * rowStride + r] = lines[r][c] for r < numLines and c < columns, both multiples of
    four, four by four through the vector unit. */
void toRows (const float* const* lines, int numLines, float* rows, int rowStride,
             int columns) noexcept
{
    for (int r = 0; r < numLines; r += 4)
        for (int c = 0; c < columns; c += 4)
        {
            __m128 v0 = _mm_loadu_ps (lines[r] + c);
            __m128 v1 = _mm_loadu_ps (lines[r + 1] + c);
            __m128 v2 = _mm_loadu_ps (lines[r + 2] + c);
            __m128 v3 = _mm_loadu_ps (lines[r + 3] + c);
            _MM_TRANSPOSE4_PS (v0, v1, v2, v3);
            _mm_storeu_ps (rows + c * rowStride + r, v0);
            _mm_storeu_ps (rows + (c + 1) * rowStride + r, v1);
            _mm_storeu_ps (rows + (c + 2) * rowStride + r, v2);
            _mm_storeu_ps (rows + (c + 3) * rowStride + r, v3);
        }
}

/** lines[r][c] = rows[c * rowStride + r]: toRows() back. */
void fromRows (const float* rows, int rowStride, float* const* lines, int numLines,
               int columns) noexcept
{
    for (int r = 0; r < numLines; r += 4)
        for (int c = 0; c < columns; c += 4)
        {
            __m128 v0 = _mm_loadu_ps (rows + c * rowStride + r);
            __m128 v1 = _mm_loadu_ps (rows + (c + 1) * rowStride + r);
            __m128 v2 = _mm_loadu_ps (rows + (c + 2) * rowStride + r);
            __m128 v3 = _mm_loadu_ps (rows + (c + 3) * rowStride + r);
            _MM_TRANSPOSE4_PS (v0, v1, v2, v3);
            _mm_storeu_ps (lines[r] + c, v0);
            _mm_storeu_ps (lines[r + 1] + c, v1);
            _mm_storeu_ps (lines[r + 2] + c, v2);
            _mm_storeu_ps (lines[r + 3] + c, v3);
        }
}
} // namespace

void SpeakerRoom::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (canRest (left, right, numSamples))
        return;

    constexpr int lanes = 2 * numCombs, allPassLanes = 2 * numAllPasses;

    // A chunk's reads of every line come before its writes. Each line's chunk of slots is taken
    // where it stands in the line (or copied out where it wraps, or is not a whole number of
    // fours). The combs' sixteen steps of a sample run on one row, side by side, their slots
    // turned into the rows (and back) four by four. What the combs give a sample is what they
    // read, known before the chunk runs, so the sums of their outputs and the all-passes run on
    // four samples at a time, straight on the all-passes' slots. A chunk's samples are rounded up
    // to four; the columns past its end are zeros, never written back.
    alignas (16) float combRows[maximumChunk][lanes];
    alignas (16) float combRuns[lanes][maximumChunk];
    alignas (16) float allPassRuns[allPassLanes][maximumChunk];
    alignas (16) float outputs[2][maximumChunk];
    float* combSlots[lanes];
    float* allPassSlots[allPassLanes];

    const __m128 sign = _mm_set1_ps (-0.0f), half = _mm_set1_ps (0.5f);

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int count = std::min (chunkLength, numSamples - start);
        const int columns = (count + 3) & ~3;
        for (int k = 0; k < lanes; ++k)
            combSlots[k] = combs[(size_t) k].slotsFor (count, columns, combRuns[k]);
        for (int k = 0; k < allPassLanes; ++k)
            allPassSlots[k] = allPasses[(size_t) k].slotsFor (count, columns, allPassRuns[k]);
        toRows (combSlots, lanes, &combRows[0][0], lanes, columns);

        // Each channel's comb outputs summed in turn, then its four all-passes in series.
        __m128 allPassPeak4 = _mm_setzero_ps();
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int s = 0; s < columns; s += 4)
            {
                __m128 out = _mm_setzero_ps();
                for (int j = 0; j < numCombs; ++j)
                    out = _mm_add_ps (out, _mm_loadu_ps (combSlots[channel * numCombs + j] + s));
                _mm_store_ps (outputs[channel] + s, out);
            }
            std::fill (outputs[channel] + count, outputs[channel] + columns, 0.0f);

            for (int j = 0; j < numAllPasses; ++j)
            {
                float* run = allPassSlots[channel * numAllPasses + j];
                for (int s = 0; s < columns; s += 4)
                {
                    const __m128 out = _mm_load_ps (outputs[channel] + s);
                    const __m128 buffered = _mm_loadu_ps (run + s);
                    const __m128 written =
                        undenormalise (_mm_add_ps (out, _mm_mul_ps (buffered, half)));
                    _mm_storeu_ps (run + s, written);
                    allPassPeak4 = _mm_max_ps (allPassPeak4, _mm_andnot_ps (sign, written));
                    _mm_store_ps (outputs[channel] + s, _mm_sub_ps (buffered, out));
                }
            }
        }

        // The smoothed values of every sample of the chunk: their targets once they rest.
        alignas (16) float damps[maximumChunk], feedbacks[maximumChunk], drys[maximumChunk],
            wets1[maximumChunk], wets2[maximumChunk];
        const std::pair<juce::SmoothedValue<float>*, float*> smoothedRuns[] {
            { &damping, damps },
            { &feedback, feedbacks },
            { &dryGain, drys },
            { &wetGain1, wets1 },
            { &wetGain2, wets2 }
        };
        for (const auto& [smoothed, run] : smoothedRuns)
            zr5::fillFromRamp (*smoothed, run, count);

        // The largest size of a value written into a line or left in a comb's state.
        __m128 peak = allPassPeak4;
        alignas (16) float inputs[maximumChunk];
        for (int s = 0; s < count; ++s)
            inputs[s] = (left[start + s] + right[start + s]) * gain;
        const CombSteps steps { combRows, inputs, damps, feedbacks, count };
        if (zr5::avx2Lanes())
            steps.runWide (combLast.data(), peak);
        else
            steps.run (combLast.data(), peak);

        for (int s = 0; s < count; ++s)
        {
            const int i = start + s;
            const float outL = outputs[0][s], outR = outputs[1][s];
            left[i] = outL * wets1[s] + outR * wets2[s] + left[i] * drys[s];
            right[i] = outR * wets1[s] + outL * wets2[s] + right[i] * drys[s];
        }

        fromRows (&combRows[0][0], lanes, combSlots, lanes, columns);
        for (int k = 0; k < lanes; ++k)
            combs[(size_t) k].finish (combSlots[k], count);
        for (int k = 0; k < allPassLanes; ++k)
            allPasses[(size_t) k].finish (allPassSlots[k], count);

        alignas (16) float peaks[4];
        _mm_store_ps (peaks, peak);
        float largest = 0.0f;
        for (const float p : peaks)
            largest = std::max (largest, p);
        countQuiet (largest, count);
        if (clear)
            combLast.fill (0.0f);
    }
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
