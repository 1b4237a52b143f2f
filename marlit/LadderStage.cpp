#include "marlit/LadderStage.h"

#include <cmath>

namespace marlit
{

LadderStage::LadderStage (Mode mode, float newCutoffHz, float resonance) noexcept
    : table (sharedTable())
    , cutoffHz (newCutoffHz)
    , scaledResonance (juce::jmap (resonance, 0.1f, 1.0f))
{
    // The framework filter's drive of 1.2 and its gains.
    gain = std::pow (drive, -2.642f) * 0.6103f + 0.3903f;
    drive2 = drive * 0.04f + 0.96f;
    gain2 = std::pow (drive2, -2.642f) * 0.6103f + 0.3903f;

    if (mode == Mode::lowPass12)
    {
        mix = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
        comp = 0.5f;
    }
    else
    {
        mix = { 1.0f, -2.0f, 1.0f, 0.0f, 0.0f };
        comp = 0.0f;
    }

    for (auto& m : mix)
        m *= 1.2f;

    prepare (1000.0);
}

const juce::dsp::LookupTableTransform<float>& LadderStage::sharedTable()
{
    static const juce::dsp::LookupTableTransform<float> saturationTable {
        [] (float x) { return std::tanh (x); }, tableMinimum, tableMaximum, tablePoints
    };
    return saturationTable;
}

LadderStage::Coefficients LadderStage::getCoefficients() const noexcept
{
    // As processSample() computes them.
    const float g = a1 * -1.0f + 1.0f;
    return { a1,
             g * 0.76923076923f,
             g * 0.23076923076f,
             drive,
             gain,
             drive2,
             gain2,
             comp,
             scaledResonance * -4.0f,
             mix };
}

void LadderStage::prepare (double sampleRate) noexcept
{
    const float scaler = (float) (-2.0 * juce::MathConstants<double>::pi) / (float) sampleRate;
    a1 = std::exp (cutoffHz * scaler);
    reset();
}

} // namespace marlit
