#pragma once

#include <juce_dsp/juce_dsp.h>

namespace zr5
{

/** Dry/wet mixing of two signals, where the wet signal may have extra latency.

    This behaves as the framework's juce::dsp::DryWetMixer (the same mixing rules, latency
    compensation and fifo), with two additions the delay line and the speaker stage rely on: the
    length of the dry and wet volume ramps is settable (the framework fixes it at 0.05 s), and
    owners may read and step the two volume ramps, which is how they notice a finished fade.

    Push the dry samples with pushDrySamples(), then mix them into the wet samples with
    mixWetSamples(); both take blocks of at most the prepared maximum size.
*/
class DryWetMixer
{
public:
    using MixingRule = juce::dsp::DryWetMixingRule;

    DryWetMixer();

    /** @param maximumWetLatencyInSamples  the largest wet latency setWetLatency() will be given */
    explicit DryWetMixer (int maximumWetLatencyInSamples);

    void setMixingRule (MixingRule newRule);

    /** The mix proportion, 0 (all dry) to 1 (all wet); the volumes glide to it over the ramp. */
    void setWetMixProportion (float newWetMixProportion);

    /** Latency of the wet path relative to the dry path, in samples. */
    void setWetLatency (float wetLatencyInSamples);

    /** Length of the volume ramps in seconds (0.05 unless set); takes effect at the next reset().
     */
    void setRampLength (double newRampLengthSeconds) noexcept
    {
        rampLengthSeconds = newRampLengthSeconds;
    }

    /** Sizes the dry buffer and calls reset(). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Sets the ramp lengths (floor (ramp length x sample rate) steps), jumps both volumes to their
        targets and empties the dry path. */
    void reset();

    void pushDrySamples (const juce::dsp::AudioBlock<const float> drySamples);

    /** Multiplies the wet samples by the wet volume and adds the dry samples times the dry volume.
     */
    void mixWetSamples (juce::dsp::AudioBlock<float> wetSamples);

    /** The volume ramps, for owners that step or inspect them between blocks. */
    juce::SmoothedValue<float>& getDryVolume() noexcept { return dryVolume; }
    juce::SmoothedValue<float>& getWetVolume() noexcept { return wetVolume; }

    float getWetMixProportion() const noexcept { return mix; }

private:
    void update();

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryVolume, wetVolume;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Thiran> dryDelayLine;
    juce::AudioBuffer<float> bufferDry;

    juce::SingleThreadedAbstractFifo fifo;
    float mix = 1.0f;
    MixingRule currentMixingRule = MixingRule::linear;
    double sampleRate = 44100.0;
    double rampLengthSeconds = 0.05;
    int maximumWetLatencyInSamples = 0;
};

} // namespace zr5
