#include "marlit/FxSpeaker.h"

#include "engine/dsp/FiniteState.h"
#include "engine/dsp/RandomSeedJump.h"
#include "engine/dsp/RowScan.h"
#include "engine/dsp/TanhLanes.h"
#include "engine/dsp/WideLanes.h"

#include "MarlitImpulses.h"

#include "engine/dsp/TinyRoom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace marlit
{

namespace
{
struct EmbeddedImpulse
{
    const char* data;
    int size;
};

EmbeddedImpulse embeddedImpulse (FxSpeaker::Impulse impulse) noexcept
{
    using I = FxSpeaker::Impulse;
    switch (impulse)
    {
        case I::rate48000:
            return { MarlitImpulses::marlitIR48_wav, MarlitImpulses::marlitIR48_wavSize };
        case I::rate88200:
            return { MarlitImpulses::marlitIR88_wav, MarlitImpulses::marlitIR88_wavSize };
        case I::rate96000:
            return { MarlitImpulses::marlitIR96_wav, MarlitImpulses::marlitIR96_wavSize };
        case I::rate192000:
            return { MarlitImpulses::marlitIR192_wav, MarlitImpulses::marlitIR192_wavSize };
        case I::rate44100:
        default: return { MarlitImpulses::marlitIR44_wav, MarlitImpulses::marlitIR44_wavSize };
    }
}
/** Whether every sample of the block is zero (of either sign). */
bool isSilent (const juce::dsp::AudioBlock<float>& block) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        if (! zr5::allEqualTo (block.getChannelPointer (ch), 0.0f, (int) block.getNumSamples()))
            return false;
    return true;
}

// The vector helpers below are always inlined, so no vector crosses a call by value: the note
// that a vector's calling convention differs with AVX does not apply (to the end of the file,
// where the templates are instantiated).
#pragma GCC diagnostic ignored "-Wpsabi"

/** The saturation's argument of a sample already scaled by 6: half the ramp's value of it and,
    above 0.0001, a noise term of its size from the sample's draw; V is double or a vector of
    doubles, each lane taking the operations of one value alone. */
template <typename V>
ZR5_LANES_INLINE V saturationArgument (V x, V g, V r) noexcept
{
    const V magnitude = x < 0.0 ? -x : x;
    const V term = magnitude * g * g * g * g * 0.025 * 0.55 * (0.25 * r - 0.125);
    return x * 0.5 * g + (magnitude > 1.0e-4 ? term : V {});
}

/** samples[i] := 2.5 tanh (the argument of 6 samples[i], with ramp[i] and draws[i]), four
    samples at a time. */
template <bool avx>
ZR5_LANES_INLINE void saturateAll (float* samples, const float* ramp, const float* draws,
                                   int n) noexcept
{
    using zr5::Double4;
    using zr5::Float4;
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Float4 scaled;
        std::memcpy (&scaled, samples + i, sizeof (scaled));
        scaled *= 6.0f;
        const Double4 x = __builtin_convertvector(scaled, Double4);
        Float4 ramp4, draws4;
        std::memcpy (&ramp4, ramp + i, sizeof (ramp4));
        std::memcpy (&draws4, draws + i, sizeof (draws4));
        const Double4 g = __builtin_convertvector(ramp4, Double4);
        const Double4 r = __builtin_convertvector(draws4, Double4);
        const Double4 y = 2.5 * zr5::tanhFromTwice<avx> (2.0 * saturationArgument (x, g, r));
        const Float4 out = __builtin_convertvector(y, Float4);
        std::memcpy (samples + i, &out, sizeof (out));
    }

    for (; i < n; ++i)
        samples[i] =
            (float) (2.5
                     * zr5::tanhLanes (saturationArgument ((double) (samples[i] * 6.0f),
                                                           (double) ramp[i], (double) draws[i])));
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__ ((target ("avx2"))) void saturateAllAvx2 (float* samples, const float* ramp,
                                                        const float* draws, int n) noexcept
{
    saturateAll<true> (samples, ramp, draws, n);
}
#endif

void saturate (float* samples, const float* ramp, const float* draws, int n) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if (zr5::avx2Lanes())
    {
        saturateAllAvx2 (samples, ramp, draws, n);
        return;
    }
#endif
    saturateAll<false> (samples, ramp, draws, n);
}
} // namespace

FxSpeaker::FxSpeaker (const std::atomic<float>* speakerSwitch, juce::int64 seed)
    : noise (seed)
    , speakerParam (speakerSwitch)
{
    mixer.setMixingRule (zr5::DryWetMixer::MixingRule::linear);
    mixer.setRampLength (0.25);
}

FxSpeaker::Impulse FxSpeaker::impulseFor (double rate) noexcept
{
    if (rate == 48000.0)
        return Impulse::rate48000;
    if (rate == 88200.0)
        return Impulse::rate88200;
    if (rate == 96000.0)
        return Impulse::rate96000;
    if (rate > 96000.0)
        return Impulse::rate192000;
    return Impulse::rate44100;
}

void FxSpeaker::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    const int blockSize = juce::jmax (1, maximumBlockSize);
    const juce::dsp::ProcessSpec spec { newSampleRate, (juce::uint32) blockSize, 2 };
    convolution.prepare (spec);

    loadedImpulse = impulseFor (newSampleRate);
    const auto impulse = embeddedImpulse (loadedImpulse);
    convolution.loadImpulseResponse (impulse.data, (size_t) impulse.size, 1024);
    convolution.reset();

    // The mixer and the ramp start where SPEAKER stands, so a prepare fades nothing in or out.
    const float speaker = juce::jlimit (0.0f, 1.0f, speakerParam->load (std::memory_order_relaxed));
    mixer.setWetMixProportion (speaker);
    mixer.prepare (spec);
    mixer.setWetLatency ((float) convolution.getLatency());

    room.setSampleRate (newSampleRate);
    const auto roomParameters = zr5::tinyRoomParameters();
    room.setParameters (roomParameters);
    room.reset();

    speakerRamp.reset (rampSteps (0.08, newSampleRate));
    speakerRamp.setCurrentAndTargetValue (speakerParam->load (std::memory_order_relaxed));

    rampValues.assign ((size_t) blockSize, 0.0f);
    noiseDraws.assign ((size_t) blockSize, 0.0f);
    prepared = true;
}

void FxSpeaker::process (juce::dsp::AudioBlock<float> block) noexcept
{
    if (! prepared)
        return;

    const auto pieceLength = rampValues.size();
    for (size_t start = 0; start < block.getNumSamples(); start += pieceLength)
        processPiece (
            block.getSubBlock (start, juce::jmin (pieceLength, block.getNumSamples() - start)));
}

void FxSpeaker::processPiece (juce::dsp::AudioBlock<float> block) noexcept
{
    const float speaker = speakerParam->load (std::memory_order_relaxed);
    if (speaker != speakerRamp.getTargetValue())
        speakerRamp.setTargetValue (speaker);

    const auto n = (int) block.getNumSamples();
    if (speakerRamp.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const float g = speakerRamp.getNextValue();
            rampValues[(size_t) i] = g;
            mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, g));
        }
    }
    else
    {
        // A ramp at rest gives the same value every sample, which the mixer takes once.
        const float g = speakerRamp.getTargetValue();
        std::fill (rampValues.begin(), rampValues.begin() + n, g);
        mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, g));
    }

    resting = false;
    if (mixer.getWetVolume().getNextValue() <= 0.0f)
        return;

    const auto numChannels = block.getNumChannels();
    if (numChannels == 1)
        room.processMono (block.getChannelPointer (0), n);
    else if (numChannels == 2)
        room.processStereo (block.getChannelPointer (0), block.getChannelPointer (1), n);

    auto processed = block.getSubsetChannelBlock (0, juce::jmin (numChannels, (size_t) 2));

    // Zeros into a convolution that rests on zeros come out as zeros; their saturation is zero
    // and the mixer, its ramps at rest, mixes zeros into zeros.
    if (restsWhenSilent && convolution.isResting() && ! mixer.getWetVolume().isSmoothing()
        && ! mixer.getDryVolume().isSmoothing() && isSilent (processed))
    {
        convolution.process (processed);
        zr5::skipDraws (noise, (juce::uint64) n * processed.getNumChannels());
        resting = true;
        return;
    }

    mixer.pushDrySamples (processed);
    convolution.process (processed);

    // Every sample takes one noise draw, used only above 1e-4, so the noise follows time alone;
    // the gain of 6 and the saturation then run four samples to a vector.
    auto seed = noise.getSeed();
    auto* draws = noiseDraws.data();
    for (size_t ch = 0; ch < processed.getNumChannels(); ++ch)
    {
        for (int i = 0; i < n; ++i)
            draws[i] = zr5::nextFloatFrom (seed);
        saturate (processed.getChannelPointer (ch), rampValues.data(), draws, n);
    }
    noise.setSeed (seed);

    mixer.mixWetSamples (processed);

    // The room's lines and the convolution's history keep what comes in for longer than a
    // block; a NaN or an infinity that came in reaches the block's output from where it came in
    // on (the convolution has no latency): they then start again from silence.
    if (! zr5::allFiniteInBlock (processed))
    {
        room.reset();
        convolution.reset();
    }
}

} // namespace marlit
