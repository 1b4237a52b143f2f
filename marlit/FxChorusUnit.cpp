#include "marlit/FxChorusUnit.h"

namespace marlit
{

namespace
{
constexpr float voiceGain = 1.8f * 0.22f;

float lowPass (float& state, float x) noexcept
{
    state = 0.39483434f * x + 0.60516566f * state;
    return state;
}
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

FxChorusUnit::Voices FxChorusUnit::chorusVoices (float left, float right) noexcept
{
    const float a = lineBlockers[0].process (lines[0].processSample (left));
    const float b = lineBlockers[1].process (lines[1].processSample (right));
    const float g = lineBlockers[2].process (lines[2].processSample (left) + a);
    const float h = lineBlockers[3].process (lines[3].processSample (right) + b);
    return { lowPass (lowPassStates[0], outputBlockers[0].process (g)),
             lowPass (lowPassStates[1], outputBlockers[1].process (h)) };
}

void FxChorusUnit::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    if (numChannels != 1 && numChannels != 2)
        return;

    const float target = depth.load (std::memory_order_relaxed);
    if (target != depthRamp.getTargetValue())
        depthRamp.setTargetValue (target);

    if (! (depthRamp.getNextValue() > 0.0f))
        return;

    const int n = buffer.getNumSamples();

    if (numChannels == 1)
    {
        // Both voices land on the one channel, the right on top of the left.
        auto* samples = buffer.getWritePointer (0);
        for (int i = 0; i < n; ++i)
        {
            const auto voices = chorusVoices (samples[i], samples[i]);
            samples[i] += voices.left * voiceGain * depthRamp.getNextValue();
            samples[i] += voices.right * voiceGain * depthRamp.getNextValue();
        }
        return;
    }

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    for (int i = 0; i < n; ++i)
    {
        const auto voices = chorusVoices (left[i], right[i]);
        left[i] += voices.left * voiceGain * depthRamp.getNextValue();
        right[i] += voices.right * voiceGain * depthRamp.getNextValue();
    }

    widen (left, right, n, depthRamp.getNextValue(), 1.5f);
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
