#include "engine/synth/ModulationStreams.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zr5
{

namespace
{
using Mod = ModulationBuffers;

float load (EngineParameters::Value value) noexcept
{
    return value->load (std::memory_order_relaxed);
}

/** FM depth 0..1: the distance of "FM" from its centre, doubled. */
float fmDepthFor (float fm) noexcept
{
    const double x = (double) fm;
    return (float) (x <= 0.5 ? (0.5 - x) * 2.0 : (x - 0.5) * 2.0);
}

float powerOfTwo (double exponent) noexcept
{
    return (float) std::exp2 (exponent);
}

// 1.16 is the single-precision constant; one unit of LFO moves the cutoff by 1.16^12.
float cutoffPower (double exponent) noexcept
{
    return (float) std::pow ((double) 1.16f, exponent);
}

/** The cutoff factor of the LFO's filter ramp. */
float lfoCutoff (float l) noexcept
{
    return cutoffPower ((double) l * 16.0 * 0.75);
}

/** juce::Random's float of the 32 bits it takes from a seed (see floatOfSeed()). */
float floatOfBits (juce::uint32 bits) noexcept
{
    const auto result = static_cast<float> (bits)
        / (static_cast<float> (std::numeric_limits<juce::uint32>::max()) + 1.0f);
    return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
}

/** juce::Random's float of a seed it has just stepped to: the same conversion, inline. */
float floatOfSeed (juce::int64 seed) noexcept
{
    return floatOfBits (static_cast<juce::uint32> ((int) (seed >> 16)));
}

constexpr juce::uint64 randomMultiplier = 0x5deece66dULL, randomIncrement = 11,
                       randomMask = 0xffffffffffffULL;

/** Two juce::Random::nextFloat() draws on a seed held locally, inline: the same recurrence
    (x -> a x + c modulo 2^48) and the same conversion. Both seeds come from the one before them
    (the second by the recurrence applied twice, a^2 x + (a + 1) c), so the next sample's draws
    wait for one multiplication rather than two. */
std::pair<juce::int64, juce::int64> nextTwoSeedsOf (juce::int64& seed) noexcept
{
    constexpr auto a = randomMultiplier, c = randomIncrement;
    const auto x = (juce::uint64) seed;
    const auto first = (juce::int64) ((x * a + c) & randomMask);
    seed = (juce::int64) ((x * (a * a) + (a + 1) * c) & randomMask);
    return { first, seed };
}

std::pair<float, float> nextTwoFloatsOf (juce::int64& seed) noexcept
{
    const auto [first, second] = nextTwoSeedsOf (seed);
    return { floatOfSeed (first), floatOfSeed (second) };
}

/** A drift LFO's rate from a draw: 0.18 .. 0.324 Hz. */
float driftRate (float r) noexcept
{
    return (std::abs (r) * 0.8f + 1.0f) * 0.18f;
}
} // namespace

ModulationStreams::ModulationStreams (const EngineParameters& parameters)
    : params (parameters)
{
}

void ModulationStreams::prepare (double sampleRate, int maximumBlockSize)
{
    const auto rate = (float) sampleRate;
    lfoFade.prepare (rate);
    driftSampleRate = rate;

    auto makeLfo = [rate] (int shape, float hz)
    {
        auto lfo = std::make_unique<LFO> (rate);
        lfo->setShape (shape);
        lfo->setFrequency (hz);
        return lfo;
    };

    driftLfoA = makeLfo (LFO::sinus, 0.8f);
    driftLfoB = makeLfo (LFO::triangle, 0.8f);
    lfo1 = makeLfo (LFO::sinus, 0.8f);
    lfo2 = makeLfo (LFO::triangle, 0.4f);

    resonanceRamp.reset (sampleRate, 0.08);
    for (auto* ramp : { &fmDepthRamp, &fmRamp, &lfoToOsc1Ramp, &lfoToFilterRamp, &levelCompRamp,
                        &resonanceGain, &xfadeModRamp, &lfoDepthRamp, &sustainRamp })
        ramp->reset (sampleRate, 0.02);

    mixRamp.reset (sampleRate, 0.08);
    mixRamp.setTargetValue (1.0f);
    filterEgRamp.reset (sampleRate, 0.02);
    filterEgRamp.setTargetValue (0.0f);
    cutoffModRamp.reset (sampleRate, 0.1);
    cutoffRamp.reset (sampleRate, 0.03);
    cutoffRamp.setTargetValue (18000.0f);
    selfOscRamp.reset (sampleRate, (double) 0.025f);

    buffers.ensureSize (maximumBlockSize);
}

void ModulationStreams::beginBlock (const BlockState& state) noexcept
{
    mixRamp.setTargetValue (load (params.oscMix));
    xfadeModRamp.setTargetValue (load (params.xfadeMod));

    lfo2->setFrequency (load (params.pwmMod));
    lfo1->setFrequency (load (params.syncLfo) != 0.0f ? state.lfoSyncRate : load (params.lfoFreq));

    const float fm = load (params.fm);
    fmDepthRamp.setTargetValue (fmDepthFor (fm));
    fmRamp.setTargetValue (fm);

    const float res = load (params.filterRes);
    if (state.firstBlock)
    {
        resonanceRamp.setCurrentAndTargetValue (res);
        cutoffRamp.setCurrentAndTargetValue (load (params.filterFreq));
        filterEgRamp.setCurrentAndTargetValue (load (params.filterEg));
        resonanceGain.setCurrentAndTargetValue ((float) (1.0 + 1.666 * (double) res));
    }
    else
    {
        resonanceRamp.setTargetValue (res);
        cutoffRamp.setTargetValue (load (params.filterFreq));
        filterEgRamp.setTargetValue (load (params.filterEg));
        resonanceGain.setTargetValue (
            (float) (1.0 + 1.666 * (double) resonanceRamp.getNextValue()));
    }
}

float ModulationStreams::nextLevelCompensation (float base) noexcept
{
    // The mix ramp is read up to three times here, each read a step.
    float f = base;

    if (mixRamp.getNextValue() <= 1.0f && mixRamp.getNextValue() >= 0.5f)
        return f + (1.0f - mixRamp.getNextValue()) * 1.28f;

    if (mixRamp.getNextValue() < 0.5f && mixRamp.getNextValue() >= 0.0f)
        f += mixRamp.getNextValue() * 1.28f;

    return f;
}

float ModulationStreams::nextDriftOctaves (float a1, float a2, float battery) noexcept
{
    const float driftBase = (a2 * 0.01f + 0.87f) * battery;
    return (driftBase == 0.0f ? 0.0f : std::pow (driftBase, 1.7f)) * a1 / 24.0f;
}

bool ModulationStreams::restsThroughBlock (const BlockState& state) noexcept
{
    // Each per-sample step of a resting ramp returns its target and changes nothing, and setting
    // the target it has is no step: the ramps stay at rest for the block when none is smoothing
    // and every per-sample target render() would set equals the one it has.
    for (const auto* ramp : { &fmDepthRamp, &fmRamp, &lfoToOsc1Ramp, &lfoToFilterRamp, &cutoffRamp,
                              &mixRamp, &filterEgRamp, &resonanceRamp, &selfOscRamp, &sustainRamp,
                              &cutoffModRamp, &levelCompRamp, &xfadeModRamp, &lfoDepthRamp })
        if (ramp->isSmoothing())
            return false;

    if (sustainRamp.getTargetValue() != load (params.sustain)
        || fmDepthRamp.getTargetValue() != fmDepthFor (load (params.fm)))
        return false;

    // The mix ramp rests, so its reads here are no steps.
    if (levelCompRamp.getTargetValue()
        != nextLevelCompensation (detuneAmount != 0.0f ? 1.13f : 1.0f))
        return false;

    // With no depth the routed LFO is a zero (of either sign), which equals a target of 0.
    const float lfoDepth = load (params.lfoMod);
    if (lfoDepth + state.modWheel != 0.0f || lfoToOsc1Ramp.getTargetValue() != 0.0f
        || lfoToFilterRamp.getTargetValue() != 0.0f || lfoDepthRamp.getTargetValue() != lfoDepth)
        return false;

    if (cutoffModRamp.getTargetValue()
        != cutoffLfoFactor.get (lfoToFilterRamp.getTargetValue(), lfoCutoff)
            * cutoffRamp.getTargetValue())
        return false;

    return selfOscRamp.getTargetValue() == (resonanceRamp.getTargetValue() >= 0.95f ? 1.0f : 0.0f);
}

void ModulationStreams::renderAtRest (int numSamples, const BlockState& state) noexcept
{
    // The LFOs' phases step by whole increments that stay the same for the block.
    lfo1->skip (2u * (std::uint32_t) numSamples);
    lfo2->skip ((std::uint32_t) numSamples);

    const float fadeLength = load (params.lfoFadeAmount);
    if (fadeLength > 0.01f)
    {
        if (fadeLength != lastFadeLength)
        {
            lfoFade.setLength (fadeLength);
            lastFadeLength = fadeLength;
        }
        lfoFade.skip (numSamples);
    }

    // The drift rates still take their draws every sample; the stereo drift is the one stream
    // the engine reads itself, and only with a draining battery.
    float* stereo = buffers.getWritePointer (Mod::stereoDrift);
    const bool writeStereo = state.batteryDrain != 0.0f;
    auto& driftA = *driftLfoA;
    auto& driftB = *driftLfoB;
    auto seed = random.getSeed();
    auto phaseA = driftA.getPhase(), phaseB = driftB.getPhase();
    float rateA = driftA.getFrequency(), rateB = driftB.getFrequency();

    // Every draw lies in 0 .. 1, so every rate in 0.18 .. 0.324 Hz: finite, inside the LFOs'
    // clamp (0 .. half the sample rate) and, times 2^32 / the rate, below 2^31. Then each
    // increment is incrementFor()'s arithmetic without its branches, which runs on many samples
    // at once; the phases are sums of whole increments, the same in any order.
    if (driftSampleRate >= 1.0f)
    {
        constexpr int chunk = 64;
        const float sampleRate = driftSampleRate;

        for (int start = 0; start < numSamples; start += chunk)
        {
            const int count = std::min (chunk, numSamples - start);
            std::uint32_t bitsA[chunk], bitsB[chunk], incrementA[chunk], incrementB[chunk];

            for (int j = 0; j < count; ++j)
            {
                const auto [first, second] = nextTwoSeedsOf (seed);
                bitsA[j] = (std::uint32_t) (int) (first >> 16);
                bitsB[j] = (std::uint32_t) (int) (second >> 16);
            }

            auto increment = [sampleRate] (std::uint32_t bits) noexcept
            {
                const float rate = driftRate (floatOfBits (bits));
                return (std::uint32_t) (std::int32_t) (rate * 256.0f / sampleRate * 16777216.0f);
            };

            for (int j = 0; j < count; ++j)
            {
                incrementA[j] = increment (bitsA[j]);
                incrementB[j] = increment (bitsB[j]);
            }

            std::uint32_t sumA = 0;
            for (int j = 0; j < count; ++j)
                sumA += incrementA[j];
            phaseA += 2u * sumA;

            if (writeStereo)
            {
                for (int j = 0; j < count; ++j)
                {
                    stereo[start + j] = driftB.valueAt (phaseB);
                    phaseB += incrementB[j];
                }
            }
            else
            {
                std::uint32_t sumB = 0;
                for (int j = 0; j < count; ++j)
                    sumB += incrementB[j];
                phaseB += sumB;
            }

            rateA = driftRate (floatOfBits (bitsA[count - 1]));
            rateB = driftRate (floatOfBits (bitsB[count - 1]));
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto [drawA, drawB] = nextTwoFloatsOf (seed);
            rateA = driftRate (drawA);
            rateB = driftRate (drawB);
            phaseA += 2u * driftA.incrementFor (rateA);

            if (writeStereo)
                stereo[i] = driftB.valueAt (phaseB);

            phaseB += driftB.incrementFor (rateB);
        }
    }

    random.setSeed (seed);
    driftA.setFrequency (rateA);
    driftB.setFrequency (rateB);
    driftA.setPhase (phaseA);
    driftB.setPhase (phaseB);

    // The last sample's drift, as the full render leaves it.
    const auto phase = driftA.getPhase(), increment = driftA.getPhaseIncrement();
    driftOctaves = nextDriftOctaves (driftA.valueAt (phase - 2u * increment),
                                     driftA.valueAt (phase - increment), 1.0f - state.batteryLevel);
}

void ModulationStreams::render (int numSamples, const BlockState& state) noexcept
{
    buffers.ensureSize (numSamples);

    const bool octaveRange = load (params.detuneRange) == 1.0f;
    detuneAmount = octaveRange ? load (params.detune) : load (params.detune2);

    if (! state.voicesRead && ! state.firstBlock && numSamples > 0 && restsThroughBlock (state))
    {
        renderAtRest (numSamples, state);
        return;
    }

    float* pulseWidth = buffers.getWritePointer (Mod::pulseWidthMod);
    float* fmDepth = buffers.getWritePointer (Mod::fmDepth);
    float* osc1Pitch = buffers.getWritePointer (Mod::osc1PitchFactor);
    float* cutoff = buffers.getWritePointer (Mod::cutoffHz);
    float* osc2Pitch = buffers.getWritePointer (Mod::osc2PitchFactor);
    float* mix = buffers.getWritePointer (Mod::oscMix);
    float* envDepth = buffers.getWritePointer (Mod::filterEnvDepth);
    float* resonance = buffers.getWritePointer (Mod::resonance);
    float* resonanceInput = buffers.getWritePointer (Mod::resonanceInput);
    float* selfOsc = buffers.getWritePointer (Mod::selfOscLevel);
    float* sustain = buffers.getWritePointer (Mod::sustainLevel);
    float* fmAmount = buffers.getWritePointer (Mod::fmAmount);
    float* basePitch = buffers.getWritePointer (Mod::basePitchFactor);
    float* levelComp = buffers.getWritePointer (Mod::levelComp);
    float* stereo = buffers.getWritePointer (Mod::stereoDrift);
    float* lfoSecond = buffers.getWritePointer (Mod::lfoSecond);
    float* wheel = buffers.getWritePointer (Mod::pitchWheel);

    const float battery = 1.0f - state.batteryLevel;
    const float drain = state.batteryDrain;
    auto seed = random.getSeed();

    for (int i = 0; i < numSamples; ++i)
    {
        // 1, 2. Per-sample targets.
        sustainRamp.setTargetValue (load (params.sustain));
        fmDepthRamp.setTargetValue (fmDepthFor (load (params.fm)));

        // 3. Level compensation of the oscillator mix.
        levelCompRamp.setTargetValue (nextLevelCompensation (detuneAmount != 0.0f ? 1.13f : 1.0f));

        // 4, 5. The modulation LFO, read twice, faded in after note events.
        float u = lfo1->nextValue() - 0.05f;
        lfoSecond[i] = lfo1->nextValue();

        const float fadeLength = load (params.lfoFadeAmount);
        if (fadeLength > 0.01f)
        {
            if (fadeLength != lastFadeLength)
            {
                lfoFade.setLength (fadeLength);
                lastFadeLength = fadeLength;
            }
            u *= lfoFade.advance();
        }

        // 6, 7. Routing.
        const float lfoDepth = load (params.lfoMod);
        const float w = (lfoDepth + state.modWheel) * u;
        const bool toOsc1 = load (params.modDest) == 1.0f;
        lfoToOsc1Ramp.setTargetValue (toOsc1 ? w : 0.0f);
        lfoToFilterRamp.setTargetValue (toOsc1 ? 0.0f : w);
        lfoDepthRamp.setTargetValue (lfoDepth);

        // 8. Cutoff target.
        if (state.firstBlock)
        {
            cutoffModRamp.setCurrentAndTargetValue (
                cutoffLfoFactor.get (lfoToFilterRamp.getTargetValue(), lfoCutoff)
                * cutoffRamp.getTargetValue());
        }
        else
        {
            const float c = cutoffRamp.getNextValue();
            const float l = lfoToFilterRamp.getNextValue();
            cutoffModRamp.setTargetValue (cutoffLfoFactor.get (l, lfoCutoff) * c);
        }

        // 9, 10. Pulse width and FM depth.
        pulseWidth[i] = std::abs (lfo2->nextValue()) * 1.2f + 0.2f;
        fmDepth[i] = fmDepthRamp.getNextValue();

        // 11. Oscillator 2's detune: octaves in the octave range, semitones otherwise.
        const float detune =
            detuneFactor.get (detuneAmount,
                              [octaveRange] (float p)
                              { return powerOfTwo ((double) (octaveRange ? p : p / 12.0f)); });

        // 12 .. 16. Battery drift, with rates that wander every sample, and sag.
        const auto [drawA, drawB] = nextTwoFloatsOf (seed);
        driftLfoA->setFrequency (driftRate (drawA));
        driftLfoB->setFrequency (driftRate (drawB));
        const float a1 = driftLfoA->nextValue();
        const float a2 = driftLfoA->nextValue();
        driftOctaves = nextDriftOctaves (a1, a2, battery);
        const float sag = sagFactor.get (
            drain, [] (float x) { return powerOfTwo (-4.0 * (double) (x * x * x)); });
        const float drift =
            driftFactor.get (driftOctaves, [] (float x) { return powerOfTwo ((double) x); });

        // 17 .. 19. Pitch factors; oscillator 2 gets no LFO.
        const float o = lfoToOsc1Ramp.getNextValue();
        const float bend = bendFactor.get (load (params.pitchBend),
                                           [] (float x) { return powerOfTwo ((double) x / 12.0); });
        const float osc1Lfo =
            osc1LfoFactor.get (o, [] (float x) { return cutoffPower ((double) x * 0.25); });
        osc1Pitch[i] = bend * state.osc1OctaveFactor * osc1Lfo * drift * sag;
        osc2Pitch[i] = bend * (detune * state.osc2OctaveFactor) * drift * sag;

        // 20. Cutoff.
        cutoff[i] =
            state.firstBlock ? cutoffModRamp.getTargetValue() : cutoffModRamp.getNextValue();

        // 21. Mix, blended with the LFO when the crossfade modulation is on.
        const float q = xfadeModRamp.getNextValue();
        const float dA = lfoDepthRamp.getNextValue();
        const float dB = lfoDepthRamp.getNextValue();
        const float m1 = mixRamp.getNextValue();
        const float x1 = xfadeModRamp.getNextValue();
        const float x2 = xfadeModRamp.getNextValue();
        const float m2 = mixRamp.getNextValue();
        mix[i] = (1.0f - dB) * m1 * x1 + q * lfoSecond[i] * dA + (1.0f - x2) * m2;

        // 22 .. 26. Filter envelope depth, resonance and the self-oscillation switch.
        envDepth[i] = filterEgRamp.getNextValue();
        const float r = resonanceRamp.getNextValue();
        resonance[i] = r;
        selfOscRamp.setTargetValue (r >= 0.95f ? 1.0f : 0.0f);
        const float rPower =
            resonancePower.get (r, [] (float x) { return (float) std::pow ((double) x, 1.2); });
        resonanceInput[i] = (1.0f - rPower) * (1.0f - selfOscRamp.getNextValue());
        selfOsc[i] = selfOscRamp.getNextValue() * 0.01f;

        // 27 .. 32.
        sustain[i] = sustainRamp.getNextValue();
        fmAmount[i] = fmRamp.getNextValue();
        basePitch[i] = bend * drift * sag;
        levelComp[i] = levelCompRamp.getNextValue();
        stereo[i] = driftLfoB->nextValue();
        wheel[i] = pitchWheelFactor;
    }

    random.setSeed (seed);
}

} // namespace zr5
