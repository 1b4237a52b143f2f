#include "marlit/FxChorusUnit.h"

#include "engine/dsp/RowScan.h"

#include <algorithm>
#include <cmath>

namespace marlit
{

namespace
{
constexpr float voiceGain = 1.8f * 0.22f;

} // namespace

FxChorusUnit::FxChorusUnit (float sampleRate)
    : lines { { { sampleRate, 1, 0.5f, 7.0f },
                { sampleRate, 0, 0.5f, 7.0f },
                { sampleRate, 0, 0.83f, 7.0f },
                { sampleRate, 1, 0.83f, 7.0f } } }
{
    depthRamp.reset (rampSteps (0.12, sampleRate));
    depthRamp.setCurrentAndTargetValue (0.0f);
}

void FxChorusUnit::setLfoSteps (float firstPair, float secondPair) noexcept
{
    lines[0].setLfoStep (firstPair);
    lines[1].setLfoStep (firstPair);
    lines[2].setLfoStep (secondPair);
    lines[3].setLfoStep (secondPair);
}

FxChorusUnit::Voices FxChorusUnit::chorusVoices (const float* lineOutputs) noexcept
{
    const float a = lineBlockers[0].process (lineOutputs[0]);
    const float b = lineBlockers[1].process (lineOutputs[1]);
    const float g = lineBlockers[2].process (lineOutputs[2] + a);
    const float h = lineBlockers[3].process (lineOutputs[3] + b);
    return { zr5::OnePoleLowPass::step (lowPassStates[0], outputBlockers[0].process (g)),
             zr5::OnePoleLowPass::step (lowPassStates[1], outputBlockers[1].process (h)) };
}

void FxChorusUnit::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    if (numChannels != 1 && numChannels != 2)
        return;

    const float target = depth.load (std::memory_order_relaxed);
    if (target != depthRamp.getTargetValue())
        depthRamp.setTargetValue (target);

    resting = false;
    if (! (depthRamp.getNextValue() > 0.0f))
        return;

    const int n = buffer.getNumSamples();
    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels == 2 ? buffer.getWritePointer (1) : left;

    const bool quietIn = zr5::allBelow (left, restLevel, n)
        && (right == left || zr5::allBelow (right, restLevel, n));
    if (restsWhenQuiet && quietIn && canRest())
    {
        rest (n);
        return;
    }
    float voicePeak = 0.0f;

    // The four lines run side by side over a stretch of the block (lines 1 and 3 on the left
    // input, 2 and 4 on the right), then their filters and the sums sample by sample.
    constexpr int stretch = 64;
    alignas (16) float lineOutputs[4 * stretch];

    for (int start = 0; start < n; start += stretch)
    {
        const int length = std::min (stretch, n - start);
        float* const l = left + start;
        float* const r = right + start;
        const float* const inputs[4] { l, r, l, r };
        zr5::ChorusDelay::processFour (lines, inputs, lineOutputs, length);

        for (int i = 0; i < length; ++i)
        {
            const auto voices = chorusVoices (lineOutputs + 4 * i);
            voicePeak =
                std::max (voicePeak, std::max (std::abs (voices.left), std::abs (voices.right)));

            // On one channel both voices land on it, the right on top of the left.
            float& other = numChannels == 2 ? r[i] : l[i];
            l[i] += voices.left * voiceGain * depthRamp.getNextValue();
            other += voices.right * voiceGain * depthRamp.getNextValue();
        }
    }

    if (numChannels == 2)
        widen (left, right, n, depthRamp.getNextValue(), 1.5f);

    const bool quiet = quietIn && voicePeak < restLevel;
    quietSamples = quiet ? std::min (lines[0].getSize() + 1, quietSamples + n) : 0;
}

bool FxChorusUnit::canRest() const noexcept
{
    // A depth ramp at rest stays where it is however many steps the block would have taken.
    return quietSamples > lines[0].getSize() && ! depthRamp.isSmoothing();
}

void FxChorusUnit::rest (int numSamples) noexcept
{
    if (! resting)
    {
        // Quiet filters for longer than a ring hold nothing a listener could hear.
        const auto clear = [] (auto& blockers)
        {
            for (auto& blocker : blockers)
                blocker.previousInput = blocker.previousOutput = 0.0f;
        };
        clear (lineBlockers);
        clear (outputBlockers);
        lowPassStates = {};
    }

    zr5::ChorusDelay::skipSilentSamples (lines, numSamples);
    resting = true;
}

void FxChorusUnit::widen (float* left, float* right, int numSamples, float width,
                          float sideFactor) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float side = (left[i] - right[i]) * 0.5f * sideFactor;
        const float mid = (left[i] + right[i]) * 0.5f;
        left[i] = (mid + side) * width + (1.0f - width) * left[i];
        right[i] = (mid - side) * width + (1.0f - width) * right[i];
    }
}

} // namespace marlit
