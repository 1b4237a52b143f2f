#pragma once

#include "engine/dsp/DryWetMixer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace zr5
{

/** The "Speaker" stage of the mono voice signal: a tiny room, then a convolution with a small
    speaker's impulse response and a noisy tanh saturation.

    A dry/wet mixer fades over 0.1 s between the tiny-room signal and the saturated convolution;
    while its wet volume rests at 0 the stage returns before touching the block. The impulse is
    chosen by sample rate (the 96 kHz one at exactly 88200 or 96000 Hz, the 44.1 kHz one at any
    other rate) and loaded by the convolution's background thread, which swaps it in without
    blocking the audio thread.
*/
class SpeakerSaturator
{
public:
    /** Which embedded impulse a sample rate uses. */
    enum class Impulse
    {
        rate44,
        rate96
    };

    /** @param speakerSwitch  raw value of the switch, 0 (off) or 1 (on)
        @param seed           seed of the saturation's noise */
    explicit SpeakerSaturator (const std::atomic<float>* speakerSwitch,
                               juce::int64 seed = juce::Random::getSystemRandom().nextInt64());

    static Impulse impulseFor (double sampleRate) noexcept;

    /** Prepares the convolution and loads the impulse for the rate, the mixer (0.1 s ramps), the
        tiny room and the 0.08 s saturation ramp. Not for the audio thread. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** One channel in place. Returns whether it left the block as it was (switched off). */
    bool process (juce::dsp::AudioBlock<float> block) noexcept;

    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }
    /** Where the noise's generator stands: one draw further for each sample the speaker plays. */
    juce::int64 getSeed() const noexcept { return random.getSeed(); }

    Impulse getLoadedImpulse() const noexcept { return loadedImpulse; }
    /** Size of the impulse the convolution currently runs (0 until its loader has installed it). */
    int getCurrentImpulseSize() const { return convolution.getCurrentIRSize(); }

private:
    juce::Random random;
    const std::atomic<float>* speaker;
    juce::Reverb room;
    DryWetMixer mixer;
    juce::dsp::Convolution convolution;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> speakerRamp { 1.0f };
    double sampleRate = 44100.0;
    Impulse loadedImpulse = Impulse::rate44;
};

} // namespace zr5
