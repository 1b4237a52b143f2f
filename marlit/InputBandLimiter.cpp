#include "marlit/InputBandLimiter.h"

#include <cmath>

namespace marlit
{

void InputBandLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* stage : { &leftHighPass, &rightHighPass, &leftLowPass, &rightLowPass })
        stage->prepare (spec.sampleRate);

    // Lane order: left high-pass, right high-pass, left low-pass, right low-pass.
    const std::array<LadderStage::Coefficients, 4> stages { leftHighPass.getCoefficients(),
                                                            rightHighPass.getCoefficients(),
                                                            leftLowPass.getCoefficients(),
                                                            rightLowPass.getCoefficients() };
    auto& c = coefficients;
    for (size_t lane = 0; lane < 4; ++lane)
    {
        const auto& stage = stages[lane];
        c.a1.values[lane] = stage.a1;
        c.b0.values[lane] = stage.b0;
        c.b1.values[lane] = stage.b1;
        c.drive.values[lane] = stage.drive;
        c.gain.values[lane] = stage.gain;
        c.drive2.values[lane] = stage.drive2;
        c.gain2.values[lane] = stage.gain2;
        c.comp.values[lane] = stage.comp;
        c.feedback.values[lane] = stage.feedback;
        for (size_t k = 0; k < 5; ++k)
            c.mix[k].values[lane] = stage.mix[k];
    }

    reset();
}

void InputBandLimiter::reset() noexcept
{
    for (auto* stage : { &leftHighPass, &leftLowPass, &rightHighPass, &rightLowPass })
        stage->reset();
    state = {};
}

#if MARLIT_FLOAT_LANES
const std::array<InputBandLimiter::Saturation::Point, LadderStage::tablePoints>&
InputBandLimiter::saturationTable()
{
    // The points juce::dsp::LookupTableTransform computes for LadderStage's table, and its guard
    // point (a copy of the last) as the last point's neighbour.
    static const auto table = []
    {
        constexpr auto minimum = LadderStage::tableMinimum, maximum = LadderStage::tableMaximum;
        constexpr auto count = LadderStage::tablePoints;
        const auto tanhAt = [] (size_t i)
        {
            const float x =
                juce::jlimit (minimum, maximum,
                              juce::jmap ((float) i, 0.0f, (float) (count - 1), minimum, maximum));
            return std::tanh (x);
        };

        std::array<Saturation::Point, count> points {};
        for (size_t i = 0; i < count; ++i)
        {
            const float value = tanhAt (i);
            const float next = i + 1 < count ? tanhAt (i + 1) : value;
            points[i] = { value, next - value };
        }
        return points;
    }();
    return table;
}
#endif

void InputBandLimiter::process (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto n = block.getNumSamples();
    if (block.getNumChannels() == 1)
    {
        auto* left = block.getChannelPointer (0);
        processFrames (left, nullptr, n, [left] (size_t i, float l, float) { left[i] = l; });
    }
    else if (block.getNumChannels() > 1)
    {
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        processFrames (left, right, n,
                       [left, right] (size_t i, float l, float r)
                       {
                           left[i] = l;
                           right[i] = r;
                       });
    }
}

} // namespace marlit
