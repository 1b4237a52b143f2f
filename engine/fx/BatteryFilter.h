#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zr5
{

/** The draining battery of the master chain, on both channels after the chorus.

    With a full battery (level 1) and full charge the stage outputs half its input. As the level
    falls the dry part fades (weight 1 - weakness^20) and a saturated, low-passed part rises (a
    drive of up to 6.3 x 40 into tanh, then a gain of weakness^7 / 40^weakness and a 12 kHz
    two-stage low-pass with a tanh in its second stage); noise grows with weakness^13. When the
    charge falls below 0.05 the output is silent.
*/
class BatteryFilter
{
public:
    /** @param seed  seed of the noise */
    explicit BatteryFilter (juce::int64 seed = juce::Random::getSystemRandom().nextInt64());

    /** Ramp lengths (charge 0.015 s, weakness 0.05 s, each jumping to its target) and the low-pass
        (12 kHz, resonance 0.001, held below 0.92 x half the rate). Filter states carry over. */
    void prepare (double sampleRate) noexcept;

    /** The battery level 0..1 (the "Battery" parameter, normalised); 1 is full. */
    void setBatteryLevel (float newLevel) noexcept { batteryLevel = newLevel; }
    /** Target of the charge ramp, 0..1 (1 - drain). */
    void setChargeTarget (float newTarget) noexcept { chargeRamp.setTargetValue (newTarget); }

    /** Both channels in place: the channels are taken in turn for each sample index. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }
    /** Where the noise's generator stands: one draw further for each sample of each channel. */
    juce::int64 getSeed() const noexcept { return random.getSeed(); }

private:
    struct Cache
    {
        double argument = -1.0, result = 0.0;
    };

    /** The block while both ramps rest with no saturated part and the low-pass at rest: returns
        false, having changed nothing, when that is not so. */
    bool processAtFullStrength (float* const* channels, int numChannels, int numSamples) noexcept;

    double noiseLevel (double h) noexcept;
    double dryFade (double h) noexcept;
    double saturatedGain (double h2, double h3) noexcept;

    float batteryLevel = 1.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> chargeRamp { 1.0f },
        weaknessRamp { 0.0f };
    float cutoff = 12000.0f, resonance = 0.001f;
    double b0 = 0.0, b1 = 0.0, a1 = 0.0, a2 = 0.0;
    double stageOne1 = 0.0, stageOne2 = 0.0, stageTwo1 = 0.0, stageTwo2 = 0.0;
    juce::Random random;
    double sampleRate = 44100.0;
    Cache noiseCache, fadeCache, attenuationCache, bodyCache;
};

} // namespace zr5
