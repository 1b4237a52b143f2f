/*
 * Mixes a dry signal into a wet one block by block. Dry samples go through a delay line into
 * bufferDry, a ring buffer whose positions the fifo tracks, and wait there until mixWetSamples()
 * reads the same number back and adds them to the wet block. Changing the mix or the rule only
 * sets new targets for the two volume ramps, which advance as blocks are mixed. prepare() has to
 * run before the first push, since it gives bufferDry its channels and length.
 */
#include "engine/dsp/DryWetMixer.h"

#include <cmath>

namespace zr5
{

DryWetMixer::DryWetMixer()
    : DryWetMixer (0)
{
}

DryWetMixer::DryWetMixer (int maximumWetLatencyInSamplesIn)
    : dryDelayLine (maximumWetLatencyInSamplesIn)
    , maximumWetLatencyInSamples (maximumWetLatencyInSamplesIn)
{
    dryDelayLine.setDelay (0);

    // Targets must be set before reset(), which snaps both volumes to them; the other way round
    // the first block would fade in from the old values.
    update();
    reset();
}

void DryWetMixer::setMixingRule (MixingRule newRule)
{
    currentMixingRule = newRule;
    update();
}

void DryWetMixer::setWetMixProportion (float newWetMixProportion)
{
    jassert (juce::isPositiveAndNotGreaterThan (newWetMixProportion, 1.0f));

    mix = juce::jlimit (0.0f, 1.0f, newWetMixProportion);
    update();
}

void DryWetMixer::setWetLatency (float wetLatencySamples)
{
    // Only the dry path is delayed, to line it up with the late wet one. With a maximum latency of
    // 0 the value has no effect, because pushDrySamples() then bypasses the delay line.
    dryDelayLine.setDelay (wetLatencySamples);
}

void DryWetMixer::prepare (const juce::dsp::ProcessSpec& spec)
{
    jassert (spec.sampleRate > 0);
    jassert (spec.numChannels > 0);

    sampleRate = spec.sampleRate;

    dryDelayLine.prepare (spec);
    bufferDry.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize, false, false, true);

    update();
    reset();
}

void DryWetMixer::reset()
{
    dryVolume.reset (sampleRate, rampLengthSeconds);
    wetVolume.reset (sampleRate, rampLengthSeconds);

    dryDelayLine.reset();

    // The fifo needs a power of two, so a 480-sample block gives 512 slots and bufferDry grows to
    // match. Later resets keep 512. The new fifo starts empty, dropping dry samples not yet mixed.
    fifo = juce::SingleThreadedAbstractFifo (juce::nextPowerOfTwo (bufferDry.getNumSamples()));
    bufferDry.setSize (bufferDry.getNumChannels(), fifo.getSize(), false, false, true);
}

void DryWetMixer::pushDrySamples (const juce::dsp::AudioBlock<const float> drySamples)
{
    jassert (drySamples.getNumChannels() <= (size_t) bufferDry.getNumChannels());
    jassert (drySamples.getNumSamples() <= (size_t) fifo.getRemainingSpace());

    auto offset = 0;

    // A write that wraps comes back as two ranges. With 512 slots and blocks of 480, the second
    // push fills 480 to 511, then 0 to 447, with offset moving from 0 to 32 in the input.
    for (const auto& range : fifo.write ((int) drySamples.getNumSamples()))
    {
        if (range.getLength() == 0)
            continue;

        auto block = juce::dsp::AudioBlock<float> (bufferDry)
                         .getSubsetChannelBlock (0, drySamples.getNumChannels())
                         .getSubBlock ((size_t) range.getStart(), (size_t) range.getLength());

        auto inputBlock = drySamples.getSubBlock ((size_t) offset, (size_t) range.getLength());

        if (maximumWetLatencyInSamples == 0)
            block.copyFrom (inputBlock);
        else
            dryDelayLine.process (juce::dsp::ProcessContextNonReplacing<float> (inputBlock, block));

        offset += range.getLength();
    }
}

void DryWetMixer::mixWetSamples (juce::dsp::AudioBlock<float> inOutBlock)
{
    inOutBlock.multiplyBy (wetVolume);

    jassert (inOutBlock.getNumSamples() <= (size_t) fifo.getNumReadable());

    auto offset = 0;

    for (const auto& range : fifo.read ((int) inOutBlock.getNumSamples()))
    {
        if (range.getLength() == 0)
            continue;

        auto block = juce::dsp::AudioBlock<float> (bufferDry)
                         .getSubsetChannelBlock (0, inOutBlock.getNumChannels())
                         .getSubBlock ((size_t) range.getStart(), (size_t) range.getLength());
        // Scaling in place is fine because these samples have just been consumed. The dry ramp
        // carries on from one range to the next, so it advances as many steps as the wet ramp did
        // above.
        block.multiplyBy (dryVolume);
        inOutBlock.getSubBlock ((size_t) offset).add (block);

        offset += range.getLength();
    }
}

void DryWetMixer::update()
{
    constexpr auto halfPi = 0.5 * juce::MathConstants<double>::pi;
    float dryValue, wetValue;

    switch (currentMixingRule)
    {
        case MixingRule::balanced:
            // Neither side drops below full volume until the mix passes the centre: a mix of 0.25
            // gives dry 1 and wet 0.5, and 0.5 gives 1 for both.
            dryValue = 2.0f * juce::jmin (0.5f, 1.0f - mix);
            wetValue = 2.0f * juce::jmin (0.5f, mix);
            break;

        case MixingRule::linear:
            dryValue = 1.0f - mix;
            wetValue = mix;
            break;

        case MixingRule::sin3dB:
            dryValue = (float) std::sin (halfPi * (1.0 - mix));
            wetValue = (float) std::sin (halfPi * mix);
            break;

        case MixingRule::sin4p5dB:
            dryValue = (float) std::pow (std::sin (halfPi * (1.0 - mix)), 1.5);
            wetValue = (float) std::pow (std::sin (halfPi * mix), 1.5);
            break;

        case MixingRule::sin6dB:
            dryValue = (float) std::pow (std::sin (halfPi * (1.0 - mix)), 2.0);
            wetValue = (float) std::pow (std::sin (halfPi * mix), 2.0);
            break;

        case MixingRule::squareRoot3dB:
            dryValue = std::sqrt (1.0f - mix);
            wetValue = std::sqrt (mix);
            break;

        case MixingRule::squareRoot4p5dB:
            dryValue = (float) std::pow (std::sqrt (1.0 - mix), 1.5);
            wetValue = (float) std::pow (std::sqrt (mix), 1.5);
            break;

        default:
            dryValue = juce::jmin (0.5f, 1.0f - mix);
            wetValue = juce::jmin (0.5f, mix);
            break;
    }

    dryVolume.setTargetValue (dryValue);
    wetVolume.setTargetValue (wetValue);
}

} // namespace zr5
