#include "marlit/InputBandLimiter.h"

namespace marlit
{

InputBandLimiter::InputBandLimiter()
{
    using Mode = juce::dsp::LadderFilterMode;
    setUp (leftHighPass, Mode::HPF12, leftHighPassHz, 0.1f);
    setUp (leftLowPass, Mode::LPF12, leftLowPassHz, 0.005f);
    setUp (rightHighPass, Mode::HPF12, rightHighPassHz, 0.09f);
    setUp (rightLowPass, Mode::LPF12, rightLowPassHz, 0.006f);
}

void InputBandLimiter::setUp (juce::dsp::LadderFilter<float>& stage,
                              juce::dsp::LadderFilterMode mode, float hz, float resonance)
{
    stage.setMode (mode);
    stage.setCutoffFrequencyHz (hz);
    stage.setResonance (resonance);
    stage.setEnabled (true);
}

void InputBandLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* stage : { &leftHighPass, &leftLowPass, &rightHighPass, &rightLowPass })
        stage->prepare (spec);
}

void InputBandLimiter::reset() noexcept
{
    for (auto* stage : { &leftHighPass, &leftLowPass, &rightHighPass, &rightLowPass })
        stage->reset();
}

void InputBandLimiter::process (juce::dsp::AudioBlock<float> block) noexcept
{
    auto run = [] (juce::dsp::LadderFilter<float>& stage, juce::dsp::AudioBlock<float> channel)
    { stage.process (juce::dsp::ProcessContextReplacing<float> (channel)); };

    if (block.getNumChannels() > 0)
    {
        auto left = block.getSingleChannelBlock (0);
        run (leftHighPass, left);
        run (leftLowPass, left);
    }

    if (block.getNumChannels() > 1)
    {
        auto right = block.getSingleChannelBlock (1);
        run (rightHighPass, right);
        run (rightLowPass, right);
    }
}

} // namespace marlit
