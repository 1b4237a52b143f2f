// The passes of ModulationStreams::render(). Each group of streams owns its ramps, LFOs and
// cached powers, so it can run over the whole block on its own, in the order of reads the
// per-sample loop (renderSampleBySample()) gives it.

#include "engine/synth/ModulationStreams.h"

#include "engine/synth/ModulationFunctions.h"

#include <algorithm>

namespace zr5
{

using namespace modulation;

// Decides if renderMix() needs the LFO's second value. While a ramp moves the answer is yes,
// because nextMix() then reads that value at every sample; only at rest can the middle term drop
// out.
bool ModulationStreams::mixFollowsLfo() const noexcept
{
    if (mixRamp.isSmoothing() || xfadeModRamp.isSmoothing() || lfoDepthRamp.isSmoothing())
        return true;

    // At rest the LFO's term of the mix, (q * s) * d, is a zero when q or d is one; added to the
    // first term a it leaves a as it is, unless a is -0.
    const float q = xfadeModRamp.getTargetValue(), d = lfoDepthRamp.getTargetValue();
    // Grouped exactly as in renderMix(), so the sign tested is that of the term it adds. With q =
    // 0, d = 0.25 and a mix of 0.5, a is 0.75 * 0.5 * 0 = +0 and the answer is false.
    const float a = (1.0f - d) * mixRamp.getTargetValue() * q;
    return ! ((q == 0.0f || d == 0.0f) && (a != 0.0f || ! std::signbit (a)));
}

// Either destination may be null, yet the LFO still moves on by two values a sample, so an unheard
// block leaves it where the per-sample loop would. In each pair the first value is the modulation,
// the other the mix's own reading.
void ModulationStreams::renderLfo (int numSamples, const Inputs& in, float* second,
                                   float* routed) noexcept
{
    auto& lfo = *lfo1;

    if (second == nullptr && routed == nullptr)
    {
        lfo.skip (2u * (std::uint32_t) numSamples);
        if (in.fading)
            lfoFade.skip (numSamples);
        return;
    }

    // Two values a sample, read a run of samples at a time.
    constexpr int chunk = 64;
    float values[2 * chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int count = std::min (chunk, numSamples - start);
        lfo.renderValues (values, 2 * count);

        for (int j = 0; j < count; ++j)
        {
            float u = values[2 * j] - 0.05f;

            if (second != nullptr)
                second[start + j] = values[2 * j + 1];

            // The fade scales only the first value, and it advances even if routed is null, since
            // its position has to follow the samples.
            if (in.fading)
                u *= lfoFade.advance();

            if (routed != nullptr)
                routed[start + j] = in.routedDepth * u;
        }
    }
}

// second may be null only if mixFollowsLfo() is false, because the first loop reads it at each
// sample where a ramp moves. That loop ends at the first sample with all three ramps at rest; the
// remainder is computed from their targets.
void ModulationStreams::renderMix (int numSamples, float levelBase, const float* second) noexcept
{
    float* mix = buffers.getWritePointer (Mod::oscMix);
    float* levelComp = buffers.getWritePointer (Mod::levelComp);
    int i = 0;

    for (; i < numSamples
         && (mixRamp.isSmoothing() || xfadeModRamp.isSmoothing() || lfoDepthRamp.isSmoothing());
         ++i)
    {
        levelCompRamp.setTargetValue (nextLevelCompensation (levelBase));
        mix[i] = nextMix (second[i]);
        levelComp[i] = levelCompRamp.getNextValue();
    }

    if (i == numSamples)
        return;

    // The three ramps rest from here: their reads are their targets, no steps.
    levelCompRamp.setTargetValue (nextLevelCompensation (levelBase));
    fillFromRamp (levelCompRamp, levelComp + i, numSamples - i);

    const float q = xfadeModRamp.getTargetValue(), d = lfoDepthRamp.getTargetValue(),
                m = mixRamp.getTargetValue();
    // The outer terms of nextMix() with each read at its target. For q = 0.25, d = 0.5 and m =
    // 0.8, a is 0.1 and c is 0.6, so an LFO value of 1 gives 0.1 + 0.125 + 0.6 = 0.825.
    const float a = (1.0f - d) * m * q, c = (1.0f - q) * m;

    if (second == nullptr)
    {
        juce::FloatVectorOperations::fill (mix + i, a + c, numSamples - i);
        return;
    }

    for (; i < numSamples; ++i)
        mix[i] = a + q * second[i] * d + c;
}

void ModulationStreams::renderCutoff (int numSamples, const float* targets,
                                      bool firstBlock) noexcept
{
    float* cutoff = buffers.getWritePointer (Mod::cutoffHz);

    if (firstBlock)
    {
        for (int i = 0; i < numSamples; ++i)
            cutoff[i] = firstBlockCutoff (targets != nullptr ? targets[i] : 0.0f);
        return;
    }

    // With the base cutoff and the LFO's share both at rest, one target serves the whole block.
    // cutoffModRamp may still be gliding towards it, so the output is read from that ramp.
    if (! cutoffRamp.isSmoothing() && restsThrough (lfoToFilterRamp, targets, numSamples))
    {
        cutoffModRamp.setTargetValue (
            cutoffLfoFactor.get (lfoToFilterRamp.getTargetValue(), lfoCutoff)
            * cutoffRamp.getTargetValue());
        fillFromRamp (cutoffModRamp, cutoff, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        cutoff[i] = nextCutoff (targets != nullptr ? targets[i] : 0.0f);
}

// Returns a row of factors held in work, or null after storing the single factor in constant.
// constant stays unwritten when a row is returned, so the caller must test the pointer first.
const float* ModulationStreams::renderOsc1Lfo (int numSamples, const float* targets,
                                               float& constant) noexcept
{
    if (restsThrough (lfoToOsc1Ramp, targets, numSamples))
    {
        constant = osc1LfoFactor.get (lfoToOsc1Ramp.getTargetValue(), lfoPitch);
        return nullptr;
    }

    float* factors = work.getWritePointer (osc1LfoRow);
    for (int i = 0; i < numSamples; ++i)
        factors[i] = nextOsc1Lfo (targets != nullptr ? targets[i] : 0.0f);
    return factors;
}

// Returns a row or a constant in the same way as renderOsc1Lfo(). Each branch moves the drift on
// by numSamples, heard or not.
const float* ModulationStreams::renderDrift (int numSamples, const Inputs& in,
                                             const BlockState& state, float& constant) noexcept
{
    auto exponential = [] (float x) { return powerOfTwo ((double) x); };
    float* stereo =
        state.batteryDrain != 0.0f ? buffers.getWritePointer (Mod::stereoDrift) : nullptr;

    // With a full battery every sample's drift is a zero (of either sign): one factor. With
    // nothing draining either, no stereo drift is heard, and the drift only moves on.
    if (in.battery == 0.0f)
    {
        if (stereo != nullptr)
            drift.render (numSamples, in.battery, nullptr, stereo);
        else
            drift.skip (numSamples, in.battery);

        constant = driftFactor.get (drift.getOctaves(), exponential);
        return nullptr;
    }

    float* factors = work.getWritePointer (driftRow);
    drift.render (numSamples, in.battery, factors, stereo);
    // The row holds octaves until here and is turned into factors in place: 1 becomes 2, -1
    // becomes 0.5.
    for (int i = 0; i < numSamples; ++i)
        factors[i] = driftFactor.get (factors[i], exponential);
    return factors;
}

void ModulationStreams::renderPitch (int numSamples, const Inputs& in, const BlockState& state,
                                     const float* osc1Lfo, float osc1LfoConstant,
                                     const float* driftFactors, float driftConstant) noexcept
{
    float* osc1Pitch = buffers.getWritePointer (Mod::osc1PitchFactor);
    float* osc2Pitch = buffers.getWritePointer (Mod::osc2PitchFactor);
    float* basePitch = buffers.getWritePointer (Mod::basePitchFactor);

    // Each product in the per-sample loop's order: oscillator 2 gets no LFO.
    const float bend = in.bend, sag = in.sag;
    // Taking this product out of the loops keeps the left-to-right order of the multiplications,
    // and so their rounding.
    const float osc1Bend = bend * state.osc1OctaveFactor;
    const float osc2Bend = bend * (in.detune * state.osc2OctaveFactor);

    if (osc1Lfo == nullptr && driftFactors == nullptr)
    {
        const float d = driftConstant;
        juce::FloatVectorOperations::fill (osc1Pitch, osc1Bend * osc1LfoConstant * d * sag,
                                           numSamples);
        juce::FloatVectorOperations::fill (osc2Pitch, osc2Bend * d * sag, numSamples);
        juce::FloatVectorOperations::fill (basePitch, bend * d * sag, numSamples);
        return;
    }

    if (driftFactors == nullptr)
    {
        const float d = driftConstant;
        for (int i = 0; i < numSamples; ++i)
            osc1Pitch[i] = osc1Bend * osc1Lfo[i] * d * sag;
        juce::FloatVectorOperations::fill (osc2Pitch, osc2Bend * d * sag, numSamples);
        juce::FloatVectorOperations::fill (basePitch, bend * d * sag, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float d = driftFactors[i];
        const float o = osc1Lfo != nullptr ? osc1Lfo[i] : osc1LfoConstant;
        osc1Pitch[i] = osc1Bend * o * d * sag;
        osc2Pitch[i] = osc2Bend * d * sag;
        basePitch[i] = bend * d * sag;
    }
}

void ModulationStreams::renderResonance (int numSamples) noexcept
{
    float* resonance = buffers.getWritePointer (Mod::resonance);
    float* resonanceInput = buffers.getWritePointer (Mod::resonanceInput);
    float* selfOsc = buffers.getWritePointer (Mod::selfOscLevel);
    int i = 0;

    for (; i < numSamples; ++i)
    {
        // Resting ramps are not enough: nextResonance() sets the switch's target from the
        // resonance, so if the two disagree another sample has to run to set the switch moving.
        if (! resonanceRamp.isSmoothing() && ! selfOscRamp.isSmoothing()
            && selfOscRamp.getTargetValue() == selfOscTargetFor (resonanceRamp.getTargetValue()))
            break;

        const auto resonant = nextResonance();
        resonance[i] = resonant.resonance;
        resonanceInput[i] = resonant.input;
        selfOsc[i] = resonant.selfOsc;
    }

    if (i == numSamples)
        return;

    // Both ramps rest from here, the switch at the resonance's side.
    const float r = resonanceRamp.getTargetValue(), s = selfOscRamp.getTargetValue();
    const int rest = numSamples - i;
    juce::FloatVectorOperations::fill (resonance + i, r, rest);
    // nextResonance() reads the switch ramp twice a sample; at rest both reads are s. With s = 1
    // the input is 0 and the level 0.01.
    juce::FloatVectorOperations::fill (
        resonanceInput + i, (1.0f - resonancePower.get (r, resonanceCurve)) * (1.0f - s), rest);
    juce::FloatVectorOperations::fill (selfOsc + i, s * 0.01f, rest);
}

void ModulationStreams::renderPulseWidth (int numSamples) noexcept
{
    float* pulseWidth = buffers.getWritePointer (Mod::pulseWidthMod);
    lfo2->renderValues (pulseWidth, numSamples);

    // An LFO value of -0.5 gives 0.5 * 1.2 + 0.2 = 0.8, and 0 gives the narrowest width, 0.2.
    for (int i = 0; i < numSamples; ++i)
        pulseWidth[i] = std::abs (pulseWidth[i]) * 1.2f + 0.2f;
}

} // namespace zr5
