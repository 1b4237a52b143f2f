/*
 * Copies the constants of four ladder filters into per-lane arrays and filters audio blocks with
 * them in place. With MARLIT_FLOAT_LANES set, processing reads those copies and keeps its memory
 * in state; otherwise the four stages run themselves on their own memory. A change to a stage
 * therefore reaches the lanes only through prepare(), which has to run before process() and again
 * for a new sample rate.
 */
#include "marlit/InputBandLimiter.h"

#include "engine/dsp/FiniteState.h"

#include <utility>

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
        // Turns four per-stage records into one vector per constant.
        for (auto [to, from] :
             { std::pair (&c.a1, stage.a1), std::pair (&c.b0, stage.b0),
               std::pair (&c.b1, stage.b1), std::pair (&c.inputDrive, stage.inputDrive),
               std::pair (&c.inputLow, stage.inputLow), std::pair (&c.inputHigh, stage.inputHigh),
               std::pair (&c.feedbackDrive, stage.feedbackDrive),
               std::pair (&c.inputGain, stage.inputGain),
               std::pair (&c.feedbackGain, stage.feedbackGain),
               std::pair (&c.inputToLast, stage.inputToLast),
               std::pair (&c.feedbackToLast, stage.feedbackToLast) })
            to->values[lane] = from;
        // The high-passes mix 1.2, -2.4, 1.2 and the low-passes 0, 0, 1.2, so mix[0] ends as 1.2,
        // 1.2, 0, 0 across the lanes and mix[2] as 1.2 in all four.
        for (size_t k = 0; k < 3; ++k)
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

void InputBandLimiter::clearIfNotFinite() noexcept
{
#if MARLIT_FLOAT_LANES
    // The lanes hold the four stages' states side by side.
    bool finite = true;
    for (const auto& lanes : state)
        finite &= zr5::allFiniteIn (lanes.values.data(), lanes.values.size());
    // One bad value in any lane clears both channels here, while the branch below clears only the
    // stage that holds it.
    if (! finite)
        state = {};
#else
    for (auto* stage : { &leftHighPass, &leftLowPass, &rightHighPass, &rightLowPass })
        stage->clearIfNotFinite();
#endif
}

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
    // The feedback would carry a NaN into later samples, so the memory is checked after every
    // block, even one without channels.
    clearIfNotFinite();
}

} // namespace marlit
