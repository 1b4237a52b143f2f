#include "engine/fx/SpeakerSaturator.h"

#include "engine/dsp/FiniteState.h"
#include "engine/dsp/TanhViaExp.h"

#include "ZR5Impulses.h"

#include "engine/dsp/TinyRoom.h"

#include <cmath>

namespace zr5
{

SpeakerSaturator::SpeakerSaturator (const std::atomic<float>* speakerSwitch, juce::int64 seed)
    : random (seed)
    , speaker (speakerSwitch)
{
    mixer.setMixingRule (DryWetMixer::MixingRule::linear);
    mixer.setRampLength (0.1);
}

SpeakerSaturator::Impulse SpeakerSaturator::impulseFor (double rate) noexcept
{
    return rate == 88200.0 || rate == 96000.0 ? Impulse::rate96 : Impulse::rate44;
}

void SpeakerSaturator::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    const juce::dsp::ProcessSpec spec { newSampleRate,
                                        (juce::uint32) std::max (1, maximumBlockSize), 2 };
    convolution.prepare (spec);

    loadedImpulse = impulseFor (newSampleRate);
    if (loadedImpulse == Impulse::rate96)
        convolution.loadImpulseResponse (
            ZR5Impulses::speakIR96_XX_wav, (size_t) ZR5Impulses::speakIR96_XX_wavSize,
            juce::dsp::Convolution::Stereo::no, juce::dsp::Convolution::Trim::no, 1024,
            juce::dsp::Convolution::Normalise::yes);
    else
        convolution.loadImpulseResponse (
            ZR5Impulses::speakIR44_XX_wav, (size_t) ZR5Impulses::speakIR44_XX_wavSize,
            juce::dsp::Convolution::Stereo::no, juce::dsp::Convolution::Trim::no, 1024,
            juce::dsp::Convolution::Normalise::yes);
    convolution.reset();

    // The mixer starts where the switch stands: a ramp from full wet would play the speaker's
    // response (or, while it still loads, whatever the convolution holds) for the first 100 ms
    // of an instance whose speaker is off.
    mixer.setWetMixProportion (
        juce::jlimit (0.0f, 1.0f, speaker->load (std::memory_order_relaxed)));
    mixer.prepare (spec);
    mixer.setWetLatency ((float) convolution.getLatency());

    room.setSampleRate (newSampleRate);
    room.setParameters (tinyRoomParameters());

    speakerRamp.reset ((int) std::floor (0.08 * newSampleRate));
}

bool SpeakerSaturator::process (juce::dsp::AudioBlock<float> block) noexcept
{
    const float amount = speaker->load (std::memory_order_relaxed);
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, amount));
    speakerRamp.setTargetValue (amount);

    if (mixer.getWetVolume().getNextValue() <= 0.0f)
        return true;

    auto mono = block.getSingleChannelBlock (0);
    auto* samples = mono.getChannelPointer (0);
    const auto n = (int) mono.getNumSamples();

    room.processMono (samples, n);
    mixer.pushDrySamples (mono);
    convolution.process (juce::dsp::ProcessContextReplacing<float> (mono));
    mono.multiplyBy (6.0f);

    for (int i = 0; i < n; ++i)
    {
        const float x = samples[i];
        const float s1 = speakerRamp.getNextValue();
        double noise = 0.0;

        // One draw a sample, used or not, so the noise follows time alone.
        const double r = random.nextFloat();
        if (std::abs (x) > 1e-4f)
        {
            const double s2 = speakerRamp.getNextValue();
            noise = s2 * s2 * s2 * s2 * std::abs (x) * 0.025 * 0.55 * (0.25 * r - 0.125);
        }

        samples[i] = 2.5f * (float) tanhViaExp (0.5 * s1 * x + noise);
    }

    mixer.mixWetSamples (mono);

    // The room's lines and the convolution's history keep what comes in for longer than a
    // block; a NaN or an infinity that came in reaches the block's output from where it came in
    // on (the convolution has no latency): they then start again from silence.
    if (! allFiniteIn (samples, (size_t) n))
    {
        room.reset();
        convolution.reset();
    }
    return false;
}

} // namespace zr5
