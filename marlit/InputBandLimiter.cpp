#include "marlit/InputBandLimiter.h"

namespace marlit
{

void InputBandLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* stage : { &leftHighPass, &leftLowPass, &rightHighPass, &rightLowPass })
        stage->prepare (spec.sampleRate);
}

void InputBandLimiter::reset() noexcept
{
    for (auto* stage : { &leftHighPass, &leftLowPass, &rightHighPass, &rightLowPass })
        stage->reset();
}

void InputBandLimiter::process (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto n = block.getNumSamples();

    if (block.getNumChannels() == 1)
    {
        auto* left = block.getChannelPointer (0);
        for (size_t i = 0; i < n; ++i)
            left[i] = leftLowPass.processSample (leftHighPass.processSample (left[i]));
        return;
    }

    if (block.getNumChannels() > 1)
    {
        // Both channels in one loop: their filters are independent chains the processor can
        // overlap.
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        for (size_t i = 0; i < n; ++i)
        {
            left[i] = leftLowPass.processSample (leftHighPass.processSample (left[i]));
            right[i] = rightLowPass.processSample (rightHighPass.processSample (right[i]));
        }
    }
}

} // namespace marlit
