// ModulationStreams::renderSampleBySample(): the modulation streams as one loop over the samples,
// which states the order and number of every ramp's and LFO's reads, and the steps of one sample
// that it shares with the passes of render().

#include "engine/synth/ModulationStreams.h"

#include "engine/synth/ModulationFunctions.h"

namespace zr5
{

using namespace modulation;

bool ModulationStreams::startBlock (int numSamples) noexcept
{
    buffers.ensureSize (numSamples);
    if (numSamples > work.getNumSamples())
        work.setSize (numWorkRows, numSamples, false, true, true);

    const bool octaveRange = load (params.detuneRange) == 1.0f;
    detuneAmount = octaveRange ? load (params.detune) : load (params.detune2);
    return octaveRange;
}

float ModulationStreams::nextMix (float lfoSecond) noexcept
{
    // Blended with the LFO when the crossfade modulation is on.
    const float q = xfadeModRamp.getNextValue();
    const float dA = lfoDepthRamp.getNextValue();
    const float dB = lfoDepthRamp.getNextValue();
    const float m1 = mixRamp.getNextValue();
    const float x1 = xfadeModRamp.getNextValue();
    const float x2 = xfadeModRamp.getNextValue();
    const float m2 = mixRamp.getNextValue();
    return (1.0f - dB) * m1 * x1 + q * lfoSecond * dA + (1.0f - x2) * m2;
}

float ModulationStreams::nextCutoff (float lfoTarget) noexcept
{
    lfoToFilterRamp.setTargetValue (lfoTarget);
    const float c = cutoffRamp.getNextValue();
    const float l = lfoToFilterRamp.getNextValue();
    cutoffModRamp.setTargetValue (cutoffLfoFactor.get (l, lfoCutoff) * c);
    return cutoffModRamp.getNextValue();
}

float ModulationStreams::firstBlockCutoff (float lfoTarget) noexcept
{
    // The first block jumps to each sample's cutoff; the ramps the cutoff follows do not step.
    lfoToFilterRamp.setTargetValue (lfoTarget);
    cutoffModRamp.setCurrentAndTargetValue (
        cutoffLfoFactor.get (lfoToFilterRamp.getTargetValue(), lfoCutoff)
        * cutoffRamp.getTargetValue());
    return cutoffModRamp.getTargetValue();
}

float ModulationStreams::nextOsc1Lfo (float lfoTarget) noexcept
{
    lfoToOsc1Ramp.setTargetValue (lfoTarget);
    return osc1LfoFactor.get (lfoToOsc1Ramp.getNextValue(), lfoPitch);
}

ModulationStreams::ResonanceSample ModulationStreams::nextResonance() noexcept
{
    const float r = resonanceRamp.getNextValue();
    selfOscRamp.setTargetValue (selfOscTargetFor (r));
    const float rPower = resonancePower.get (r, resonanceCurve);
    const float input = (1.0f - rPower) * (1.0f - selfOscRamp.getNextValue());
    return { r, input, selfOscRamp.getNextValue() * 0.01f };
}

void ModulationStreams::renderSampleBySample (int numSamples, const BlockState& state) noexcept
{
    const bool octaveRange = startBlock (numSamples);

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
    float* wheel = buffers.getWritePointer (Mod::pitchWheel);
    float* lfoSecond = work.getWritePointer (lfoSecondRow);

    const float battery = 1.0f - state.batteryLevel;
    const float drain = state.batteryDrain;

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
            setFadeLength (fadeLength);
            u *= lfoFade.advance();
        }

        // 6 .. 8. Routing, and the cutoff the filter's share of the LFO moves.
        const float lfoDepth = load (params.lfoMod);
        const float w = (lfoDepth + state.modWheel) * u;
        const bool toOsc1 = load (params.modDest) == 1.0f;
        lfoDepthRamp.setTargetValue (lfoDepth);
        cutoff[i] = state.firstBlock ? firstBlockCutoff (toOsc1 ? 0.0f : w)
                                     : nextCutoff (toOsc1 ? 0.0f : w);

        // 9, 10. Pulse width and FM depth.
        pulseWidth[i] = std::abs (lfo2->nextValue()) * 1.2f + 0.2f;
        fmDepth[i] = fmDepthRamp.getNextValue();

        // 11. Oscillator 2's detune: octaves in the octave range, semitones otherwise.
        const float detune =
            detuneFactor.get (detuneAmount,
                              [octaveRange] (float p)
                              { return powerOfTwo ((double) (octaveRange ? p : p / 12.0f)); });

        // 12 .. 16. Battery drift, with rates that wander every sample, and sag.
        float stereoDrift = 0.0f;
        const float driftOctaves = drift.nextSample (battery, stereoDrift);
        const float sag = sagFactor.get (
            drain, [] (float x) { return powerOfTwo (-4.0 * (double) (x * x * x)); });
        const float driftValue =
            driftFactor.get (driftOctaves, [] (float x) { return powerOfTwo ((double) x); });

        // 17 .. 19. Pitch factors; oscillator 2 gets no LFO.
        const float bend = bendFactor.get (load (params.pitchBend),
                                           [] (float x) { return powerOfTwo ((double) x / 12.0); });
        const float osc1Lfo = nextOsc1Lfo (toOsc1 ? w : 0.0f);
        osc1Pitch[i] = bend * state.osc1OctaveFactor * osc1Lfo * driftValue * sag;
        osc2Pitch[i] = bend * (detune * state.osc2OctaveFactor) * driftValue * sag;

        // 20, 21. Mix.
        mix[i] = nextMix (lfoSecond[i]);

        // 22 .. 26. Filter envelope depth, resonance and the self-oscillation switch.
        envDepth[i] = filterEgRamp.getNextValue();
        const auto resonant = nextResonance();
        resonance[i] = resonant.resonance;
        resonanceInput[i] = resonant.input;
        selfOsc[i] = resonant.selfOsc;

        // 27 .. 32. The stereo drift is LFO B's value of the sample (after its new rate).
        sustain[i] = sustainRamp.getNextValue();
        fmAmount[i] = fmRamp.getNextValue();
        basePitch[i] = bend * driftValue * sag;
        levelComp[i] = levelCompRamp.getNextValue();
        stereo[i] = stereoDrift;
        wheel[i] = pitchWheelFactor;
    }
}

} // namespace zr5
