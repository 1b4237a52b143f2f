#pragma once

#include "marlit/LinearRamp.h"
#include "marlit/SpeakerConvolution.h"
#include "marlit/SpeakerRoom.h"

#include "engine/dsp/DryWetMixer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

namespace marlit
{

/** The speaker stage: with SPEAKER on, the signal goes through a tiny room, a convolution with a
    small speaker's impulse response, a gain of 6 and a tanh saturation with a little
    signal-dependent noise.

    SPEAKER feeds a 0.08 s ramp whose value, sample by sample, sets both the saturation's drive and
    the wet proportion of a mixer with 0.25 s volume ramps; the mixer crossfades between the
    roomed signal and the speaker signal. Once the mixer's wet volume has reached 0 the stage leaves
    the block untouched (the room included). The impulse response is chosen by sample rate; prepare
    loads it and the first block installs it, fading to it from the previous one over 0.05 s.

    Once the room hands on zeros and the convolution has rested on them (its response has played
    out), a block of zeros with the mixer's ramps at rest stays zeros: the saturation and the mixer
    are skipped, and the noise's generator is moved on by the draws they would have taken, so the
    noise after a rest is the noise without one.
*/
class FxSpeaker
{
public:
    /** The embedded impulse responses, by their own sample rate. */
    enum class Impulse
    {
        rate44100,
        rate48000,
        rate88200,
        rate96000,
        rate192000
    };

    /** @param speakerSwitch  SPEAKER's plain value, 0 (off) or 1 (on)
        @param seed           seed of the saturation's noise */
    explicit FxSpeaker (const std::atomic<float>* speakerSwitch,
                        juce::int64 seed = juce::Random::getSystemRandom().nextInt64());

    /** The response a sample rate uses: 48, 88.2 and 96 kHz their own, rates above 96 kHz the
        192 kHz one, every other rate the 44.1 kHz one. */
    static Impulse impulseFor (double sampleRate) noexcept;

    /** Prepares the convolution for two channels and loads the response for the rate, prepares the
        mixer (0.25 s ramps, starting at SPEAKER), the room and the ramp (0.08 s, starting at
        SPEAKER). Not for the audio thread.
        @param sampleRate        Hz
        @param maximumBlockSize  the largest block process() gets in one piece */
    void prepare (double sampleRate, int maximumBlockSize);

    /** One or two channels in place; channels beyond the two the convolution was prepared for
        are left alone. Longer blocks than prepared are processed in pieces. Does nothing before
        prepare(). */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    /** With false, silent blocks run through every step as sound does (for comparisons). */
    void setRestsWhenSilent (bool shouldRest) noexcept
    {
        restsWhenSilent = shouldRest;
        convolution.setRestsWhenSilent (shouldRest);
    }

    /** Whether the last block rested on silence (see the class notes). */
    bool isResting() const noexcept { return resting; }

    void setSeed (juce::int64 seed) noexcept { noise.setSeed (seed); }
    /** Where the noise's generator stands: one draw further for each sample of each channel. */
    juce::int64 getSeed() const noexcept { return noise.getSeed(); }

    Impulse getLoadedImpulse() const noexcept { return loadedImpulse; }
    /** Size of the response the convolution runs (1 until the first block after the
        first prepare has installed the speaker's). */
    int getCurrentImpulseSize() const { return convolution.getCurrentIRSize(); }
    /** The convolution's latency in samples (0: it runs without added latency). */
    int getLatencyInSamples() const noexcept { return convolution.getLatency(); }
    /** The current value of the SPEAKER ramp, 0..1. */
    float getSpeakerLevel() const noexcept { return speakerRamp.getCurrentValue(); }
    /** The mixer's current wet volume, 0..1: 0 means the stage is out. */
    float getWetVolume() noexcept { return mixer.getWetVolume().getCurrentValue(); }

private:
    void processPiece (juce::dsp::AudioBlock<float> block) noexcept;

    std::vector<float> rampValues;
    /** Each sample's noise draw, for the channel being processed. */
    std::vector<float> noiseDraws;
    bool prepared = false;
    bool restsWhenSilent = true, resting = false;
    juce::Random noise;
    const std::atomic<float>* speakerParam;
    SpeakerRoom room;
    zr5::DryWetMixer mixer;
    SpeakerConvolution convolution;
    LinearRamp speakerRamp { 0.0f };
    double sampleRate = 44100.0;
    Impulse loadedImpulse = Impulse::rate44100;
};

} // namespace marlit
