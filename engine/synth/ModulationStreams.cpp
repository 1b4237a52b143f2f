#include "engine/synth/ModulationStreams.h"

#include "engine/synth/ModulationFunctions.h"

#include <cstdint>

namespace zr5
{

using namespace modulation;

ModulationStreams::ModulationStreams (const EngineParameters& parameters)
    : params (parameters)
{
}

void ModulationStreams::prepare (double sampleRate, int maximumBlockSize)
{
    const auto rate = (float) sampleRate;
    lfoFade.prepare (rate);
    drift.prepare (rate);

    auto makeLfo = [rate] (int shape, float hz)
    {
        auto lfo = std::make_unique<LFO> (rate);
        lfo->setShape (shape);
        lfo->setFrequency (hz);
        return lfo;
    };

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
    if (maximumBlockSize > work.getNumSamples())
        work.setSize (numWorkRows, maximumBlockSize, false, true, true);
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

void ModulationStreams::setFadeLength (float fadeLength) noexcept
{
    if (fadeLength != lastFadeLength)
    {
        lfoFade.setLength (fadeLength);
        lastFadeLength = fadeLength;
    }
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
        setFadeLength (fadeLength);
        lfoFade.skip (numSamples);
    }

    // The stereo drift is the one stream the engine reads itself, and only with a draining
    // battery; otherwise nothing hears the drift, which then only moves on.
    if (state.batteryDrain != 0.0f)
        drift.render (numSamples, 1.0f - state.batteryLevel, nullptr,
                      buffers.getWritePointer (Mod::stereoDrift));
    else
        drift.skip (numSamples, 1.0f - state.batteryLevel);
}

ModulationStreams::Inputs ModulationStreams::loadInputs (const BlockState& state,
                                                         bool octaveRange) noexcept
{
    Inputs in {};
    in.sustain = load (params.sustain);
    in.fmDepth = fmDepthFor (load (params.fm));
    in.levelBase = detuneAmount != 0.0f ? 1.13f : 1.0f;
    in.fadeLength = load (params.lfoFadeAmount);
    in.fading = in.fadeLength > 0.01f;
    in.lfoDepth = load (params.lfoMod);
    in.routedDepth = in.lfoDepth + state.modWheel;
    in.toOsc1 = load (params.modDest) == 1.0f;
    in.bend = bendFactor.get (load (params.pitchBend),
                              [] (float x) { return powerOfTwo ((double) x / 12.0); });
    in.detune = detuneFactor.get (detuneAmount,
                                  [octaveRange] (float p)
                                  { return powerOfTwo ((double) (octaveRange ? p : p / 12.0f)); });
    in.sag = sagFactor.get (state.batteryDrain,
                            [] (float x) { return powerOfTwo (-4.0 * (double) (x * x * x)); });
    in.battery = 1.0f - state.batteryLevel;
    return in;
}

void ModulationStreams::render (int numSamples, const BlockState& state) noexcept
{
    const bool octaveRange = startBlock (numSamples);

    if (numSamples <= 0)
        return;

    if (! state.voicesRead && ! state.firstBlock && restsThroughBlock (state))
    {
        renderAtRest (numSamples, state);
        return;
    }

    // The per-sample loop sets these targets every sample, each time to the same value: the
    // first sets them, the others change nothing.
    const Inputs in = loadInputs (state, octaveRange);
    sustainRamp.setTargetValue (in.sustain);
    fmDepthRamp.setTargetValue (in.fmDepth);
    lfoDepthRamp.setTargetValue (in.lfoDepth);
    if (in.fading)
        setFadeLength (in.fadeLength);

    // With no depth every routed value is a zero, the target a resting ramp at 0 has.
    Ramp& routedRamp = in.toOsc1 ? lfoToOsc1Ramp : lfoToFilterRamp;
    const bool routedRestsAtZero =
        in.routedDepth == 0.0f && ! routedRamp.isSmoothing() && routedRamp.getTargetValue() == 0.0f;
    float* second = mixFollowsLfo() ? work.getWritePointer (lfoSecondRow) : nullptr;
    float* routed = routedRestsAtZero ? nullptr : work.getWritePointer (routedLfoRow);

    renderLfo (numSamples, in, second, routed);
    renderMix (numSamples, in.levelBase, second);
    renderCutoff (numSamples, in.toOsc1 ? nullptr : routed, state.firstBlock);

    float osc1LfoConstant = 1.0f, driftConstant = 1.0f;
    const float* osc1Lfo =
        renderOsc1Lfo (numSamples, in.toOsc1 ? routed : nullptr, osc1LfoConstant);
    const float* driftFactors = renderDrift (numSamples, in, state, driftConstant);
    renderPitch (numSamples, in, state, osc1Lfo, osc1LfoConstant, driftFactors, driftConstant);

    renderResonance (numSamples);
    renderPulseWidth (numSamples);
    fillFromRamp (sustainRamp, buffers.getWritePointer (Mod::sustainLevel), numSamples);
    fillFromRamp (fmDepthRamp, buffers.getWritePointer (Mod::fmDepth), numSamples);
    fillFromRamp (fmRamp, buffers.getWritePointer (Mod::fmAmount), numSamples);
    fillFromRamp (filterEgRamp, buffers.getWritePointer (Mod::filterEnvDepth), numSamples);
    juce::FloatVectorOperations::fill (buffers.getWritePointer (Mod::pitchWheel), pitchWheelFactor,
                                       numSamples);
}

} // namespace zr5
