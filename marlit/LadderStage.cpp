#include "marlit/LadderStage.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace marlit
{

LadderStage::LadderStage (Mode newMode, float newCutoffHz, float resonance) noexcept
    : mode (newMode)
    , cutoffHz (newCutoffHz)
    , scaledResonance (juce::jmap (resonance, 0.1f, 1.0f))
{
    prepare (1000.0);
}

void LadderStage::prepare (double sampleRate) noexcept
{
    // The framework filter's drive of 1.2, the feedback's drive and the two gains that go with
    // them.
    const float drive = 1.2f;
    const float gain = std::pow (drive, -2.642f) * 0.6103f + 0.3903f;
    const float drive2 = drive * 0.04f + 0.96f;
    const float gain2 = std::pow (drive2, -2.642f) * 0.6103f + 0.3903f;
    const float feedback = scaledResonance * -4.0f;
    const float comp = mode == Mode::lowPass12 ? 0.5f : 0.0f;

    const float scaler = (float) (-2.0 * juce::MathConstants<double>::pi) / (float) sampleRate;
    const float a1 = std::exp (cutoffHz * scaler);
    const float g = a1 * -1.0f + 1.0f;

    c.a1 = a1;
    c.b0 = g * 0.76923076923f;
    c.b1 = g * 0.23076923076f;
    c.inputDrive = drive;
    c.inputLow = -saturationLimit / drive;
    c.inputHigh = saturationLimit / drive;
    c.feedbackDrive = drive2;

    // The framework filter's first stage input, dx + feedback (gain2 x fed - comp x dx) with
    // dx = gain x in, regrouped.
    const double inputGain = (double) gain * (1.0 - (double) feedback * comp);
    const double feedbackGain = (double) feedback * gain2;
    const double b0Power4 = std::pow ((double) c.b0, 4.0);
    c.inputGain = (float) inputGain;
    c.feedbackGain = (float) feedbackGain;
    c.inputToLast = (float) (inputGain * b0Power4);
    c.feedbackToLast = (float) (feedbackGain * b0Power4);

    if (mode == Mode::lowPass12)
        c.mix = { 0.0f, 0.0f, 1.2f };
    else
        c.mix = { 1.2f, -2.4f, 1.2f };

    reset();
}

} // namespace marlit
