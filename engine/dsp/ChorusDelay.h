#pragma once

#include "engine/dsp/DcBlocker.h"
#include "engine/dsp/FiniteState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace zr5
{

/** One short modulated delay of a chorus.

    A triangle LFO sweeps the delay between 0.1 and 0.7 of the base delay; the delayed signal is
    read with first-order allpass interpolation and softened by a one-pole low-pass. The ring holds
    twice the base delay, so every delay the triangle reaches lies inside it; it is stored twice
    in a row, so that a run of reads behind any write position finds its slots without wrapping.
*/
class ChorusDelay
{
public:
    /** @param sampleRate  Hz
        @param polarity    0 starts the triangle at -1, 1 at +1
        @param rateHz      triangle rate in Hz (the increment is rate x 4 / sample rate per sample)
        @param baseMs      base delay in milliseconds */
    ChorusDelay (float sampleRate, int polarity, float rateHz, float baseMs);

    /** The triangle's increment per sample (a triangle of f Hz steps 4 f / sample rate). */
    void setLfoStep (float newStep) noexcept { lfoStep = newStep; }
    float getLfoStep() const noexcept { return lfoStep; }
    float getLfoValue() const noexcept { return lfoValue; }

    /** Stores the input and returns the delayed, interpolated and filtered sample. */
    float processSample (float input) noexcept
    {
        stepPositions();

        const float a = 1.0f - fraction;
        float y = a * buffer[(std::size_t) readPosition] + buffer[(std::size_t) previousPosition]
            - a * interpolationState;
        interpolationState = y;

        y = 0.24872541f * y + 0.7512746f * lowPassState;
        lowPassState = y;
        output = y;

        buffer[(std::size_t) writePosition] = input;
        buffer[(std::size_t) (writePosition + size)] = input;
        if (++writePosition >= size)
            writePosition = 0;

        return y;
    }

    /** The same, for callers that hold a pointer to the input sample. */
    float processSample (const float* input) noexcept { return processSample (*input); }

    /** Whether the filter states are finite numbers (the ring's own samples are the owner's to
        judge: each comes out through them). */
    bool hasFiniteStates() const noexcept
    {
        return allFinite (output, lowPassState, interpolationState);
    }

    /** Back to silence: zeros in the ring and the filter states; the triangle and the positions
        move on as they were. */
    void clearSignal() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        output = lowPassState = interpolationState = 0.0f;
    }

    /** The four delays of a chorus and the DC blockers after them (one per line, one per
        output), as both products' choruses chain them. */
    struct Chain
    {
        std::array<ChorusDelay, 4>& delays;
        std::array<DcBlocker, 4>& lineBlockers;
        std::array<DcBlocker, 2>& outputBlockers;

        bool hasFiniteStates() const noexcept
        {
            bool finite = true;
            for (const auto& delay : delays)
                finite &= delay.hasFiniteStates();
            for (const auto& blocker : lineBlockers)
                finite &= blocker.hasFiniteState();
            for (const auto& blocker : outputBlockers)
                finite &= blocker.hasFiniteState();
            return finite;
        }

        void clearSignals() noexcept
        {
            for (auto& delay : delays)
                delay.clearSignal();
            for (auto& blocker : lineBlockers)
                blocker.clear();
            for (auto& blocker : outputBlockers)
                blocker.clear();
        }
    };

    /** One sample of silence while the ring holds only zeros and the filter states are zero
        (isSilent()): the triangle and the positions move exactly as processSample (0) moves
        them, and its output, 0, needs neither a read nor a write. */
    void skipSilentSample() noexcept
    {
        stepPositions();
        if (++writePosition >= size)
            writePosition = 0;
    }

    /** That many skipSilentSample() calls on each of several delays: the triangles take every
        step, side by side; the read positions and the fractions are those of the last. */
    template <std::size_t numDelays>
    static void skipSilentSamples (std::array<ChorusDelay, numDelays>& delays,
                                   int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;

        if constexpr (numDelays == 4)
        {
            skipFourSilentSamples (delays, numSamples);
            return;
        }

        // The direction is +-1, so its product with the step is exact and changes only at a turn.
        std::array<float, numDelays> value {}, direction {}, step {};
        for (std::size_t k = 0; k < numDelays; ++k)
        {
            value[k] = delays[k].lfoValue;
            direction[k] = delays[k].lfoDirection;
            step[k] = direction[k] * delays[k].lfoStep;
        }

        for (int i = 1; i < numSamples; ++i)
        {
            // A run of steps none of which can start at a turn: each sum moves a value by its
            // step and at most half a unit in the last place (2^-25 inside -1 .. 1), so values
            // this far inside take the additions alone, the same additions.
            constexpr int run = 16;
            if (numSamples - i >= run)
            {
                bool inside = true;
                for (std::size_t k = 0; k < numDelays; ++k)
                    inside = inside
                        && std::abs (value[k]) + (float) run * (std::abs (step[k]) + 1.0e-7f)
                            < 0.999f;

                if (inside)
                {
                    for (int j = 0; j < run; ++j)
                        for (std::size_t k = 0; k < numDelays; ++k)
                            value[k] += step[k];

                    i += run - 1;
                    continue;
                }
            }

            for (std::size_t k = 0; k < numDelays; ++k)
            {
                if (value[k] >= 1.0f || value[k] <= -1.0f)
                {
                    direction[k] = value[k] >= 1.0f ? -1.0f : 1.0f;
                    step[k] = direction[k] * delays[k].lfoStep;
                }

                value[k] += step[k];
            }
        }

        for (std::size_t k = 0; k < numDelays; ++k)
        {
            auto& delay = delays[k];
            delay.lfoValue = value[k];
            delay.lfoDirection = direction[k];
            delay.writePosition = (delay.writePosition + numSamples - 1) % delay.size;
            delay.skipSilentSample();
        }
    }

    /** skipSilentSamples() for four delays, their triangles in the lanes of one register: each
        lane takes the same float additions and turns as one delay on its own. */
    static void skipFourSilentSamples (std::array<ChorusDelay, 4>& delays, int numSamples) noexcept;

    /** A block through four delays side by side, each sample of each delay exactly as
        processSample() takes it: delay k reads inputs[k][i] and writes its output to
        outputs[4 i + k]. The four must share their ring size and write position (as delays
        stepped together from their construction do); otherwise each runs on its own. */
    static void processFour (std::array<ChorusDelay, 4>& delays, const float* const* inputs,
                             float* outputs, int numSamples) noexcept;

    /** Whether the interpolation and low-pass states are zero. */
    bool isSilent() const noexcept { return interpolationState == 0.0f && lowPassState == 0.0f; }

    int getSize() const noexcept { return size; }
    float getRate() const noexcept { return rate; }
    float getDelaySamples() const noexcept { return delaySamples; }

private:
    void stepPositions() noexcept
    {
        if (lfoValue >= 1.0f)
            lfoDirection = -1.0f;
        else if (lfoValue <= -1.0f)
            lfoDirection = 1.0f;
        lfoValue += lfoDirection * lfoStep;

        delaySamples = (0.3f * lfoValue + 0.4f) * baseMs * sampleRate * 0.001f;
        const int whole = (int) delaySamples;
        fraction = delaySamples - (float) whole;

        readPosition = writePosition - whole;
        if (readPosition < 0)
            readPosition += size;
        previousPosition = readPosition - 1;
        if (previousPosition < 0)
            previousPosition += size;
    }

    std::vector<float> buffer;
    int size;
    int writePosition;
    float output = 0.0f;
    float sampleRate;
    float rate;
    float baseMs;
    float delaySamples = 0.0f;
    float fraction = 0.0f;
    int readPosition = 0;
    int previousPosition = 0;
    float lowPassState = 0.0f;
    float interpolationState = 0.0f;
    float lfoValue;
    float lfoStep;
    float lfoDirection = 1.0f;
};

} // namespace zr5
