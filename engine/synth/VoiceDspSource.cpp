// A voice's source: the FM pair's frequencies, the oscillators and their mix, with the
// envelopes a voice may share with an earlier one whose pass was the same.

#include "engine/synth/VoiceDsp.h"

#include "engine/dsp/RowScan.h"
#include "engine/dsp/TanhLanes.h"
#include "engine/dsp/WideLanes.h"

#include <algorithm>
#include <array>
#include <cstring>

// The vectors here never cross a call that is not inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zr5
{

namespace
{
using Mod = ModulationBuffers;

// Above this modulator frequency the FM index drops, and at the last step to nothing.
float fmIndexFor (float modulatorHz) noexcept
{
    const float above = modulatorHz < 4000.0f ? 2.0f : 0.0f;
    return modulatorHz < 1000.0f ? 10.0f : above;
}

/** Eight floats from memory, and back. */
ZR5_LANES_INLINE Float8 loadEight (const float* values) noexcept
{
    Float8 v;
    std::memcpy (&v, values, sizeof (v));
    return v;
}

ZR5_LANES_INLINE void storeEight (float* values, Float8 v) noexcept
{
    std::memcpy (values, &v, sizeof (v));
}

/* The FM pair's frequencies, eight samples at a time (two SSE2 registers, or one AVX register in
   code built for it): the same products in the same order as the scalar lines, and selections
   instead of branches (the lower limit picks as jmax does, also for a value that is no number). */
ZR5_LANES_INLINE void modulatorFrequencies (const float* f0, const float* fmAmount,
                                            const float* basePitch, float octaveFactor, float* out,
                                            int numSamples) noexcept
{
    int i = 0;
    const Float8 twenty = Float8 {} + 20.0f;
    for (; i + 8 <= numSamples; i += 8)
    {
        const Float8 f = loadEight (f0 + i), base = loadEight (basePitch + i);
        const Float8 up = f * 2.0f * octaveFactor * base;
        const Float8 half = 0.5f * f * octaveFactor * base;
        const Float8 down = half > twenty ? half : twenty;
        storeEight (out + i, loadEight (fmAmount + i) > 0.5f ? up : down);
    }

    for (; i < numSamples; ++i)
        out[i] = fmAmount[i] > 0.5f
            ? f0[i] * 2.0f * octaveFactor * basePitch[i]
            : juce::jmax (20.0f, 0.5f * f0[i] * octaveFactor * basePitch[i]);
}

/** The carrier follows the modulator's sample m times the index and the depth; out may be
    modulatorHz. Eight samples at a time as above. */
ZR5_LANES_INLINE void carrierFrequencies (const float* modulatorHz, const float* m,
                                          const float* fmDepth, float* out, int numSamples) noexcept
{
    int i = 0;
    const Float8 zero {}, ten = zero + 10.0f, two = zero + 2.0f;
    for (; i + 8 <= numSamples; i += 8)
    {
        const Float8 hz = loadEight (modulatorHz + i), depth = loadEight (fmDepth + i);
        const Float8 index = hz < 1000.0f ? ten : (hz < 4000.0f ? two : zero);
        const Float8 moved = hz * (loadEight (m + i) * index * depth + index);
        storeEight (out + i, depth != 0.0f ? moved : hz * index);
    }

    for (; i < numSamples; ++i)
    {
        const float modHz = modulatorHz[i];
        const float index = fmIndexFor (modHz);
        const float depth = fmDepth[i];
        out[i] = depth != 0.0f ? modHz * (m[i] * index * depth + index) : modHz * index;
    }
}
} // namespace

const VoiceDsp* VoiceDsp::envelopeTwin (const VoiceDsp* const* earlier, int numEarlier,
                                        const EnvelopePass& pass) noexcept
{
    for (int k = 0; k < numEarlier; ++k)
    {
        const auto& other = earlier[k]->lastEnvelopePass;
        if (other.numSamples == pass.numSamples && other.sustain == pass.sustain
            && sameBits (other.attack, pass.attack) && sameBits (other.decay, pass.decay)
            && sameBits (other.release, pass.release) && other.before.sameStateAs (pass.before))
            return earlier[k];
    }

    return nullptr;
}

struct VoiceDsp::SourcePasses
{
#if defined(__x86_64__) || defined(__i386__)
    __attribute__ ((target ("avx2"))) static void
    renderAvx2 (VoiceDsp& dsp, int numSamples, int modulationOffset, const VoiceDsp* const* earlier,
                int numEarlier, PolyBLEPOscillator::DeferredSteps* deferredSteps) noexcept
    {
        dsp.renderSourcePasses (numSamples, modulationOffset, earlier, numEarlier, deferredSteps);
    }
#endif

    static void renderGeneric (VoiceDsp& dsp, int numSamples, int modulationOffset,
                               const VoiceDsp* const* earlier, int numEarlier,
                               PolyBLEPOscillator::DeferredSteps* deferredSteps) noexcept
    {
        dsp.renderSourcePasses (numSamples, modulationOffset, earlier, numEarlier, deferredSteps);
    }
};

void VoiceDsp::renderSource (int numSamples, int modulationOffset, const VoiceDsp* const* earlier,
                             int numEarlier,
                             PolyBLEPOscillator::DeferredSteps* deferredSteps) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if (avx2Lanes())
    {
        SourcePasses::renderAvx2 (*this, numSamples, modulationOffset, earlier, numEarlier,
                                  deferredSteps);
        return;
    }
#endif

    SourcePasses::renderGeneric (*this, numSamples, modulationOffset, earlier, numEarlier,
                                 deferredSteps);
}

ZR5_LANES_INLINE void
VoiceDsp::renderSourcePasses (int numSamples, int modulationOffset, const VoiceDsp* const* earlier,
                              int numEarlier,
                              PolyBLEPOscillator::DeferredSteps* deferredSteps) noexcept
{
    if (firstRender)
        glideStartHz = targetHz;

    ensureScratch (numSamples);
    float* sourceOut = scratchSource.get();
    float* ampOut = scratchAmp.get();
    float* cutoffOut = scratchCutoff.get();
    float* resonanceOut = scratchResonance.get();
    float* f0Out = scratchF0.get();
    float* hzWork = scratchHz.get();
    float* widthWork = scratchWidth.get();
    float* osc1Out = scratchOsc1.get();
    float* osc2Out = scratchOsc2.get();
    float* fmOut = scratchFm.get();

    const float* pulseWidthMod = modulation.getReadPointer (Mod::pulseWidthMod) + modulationOffset;
    const float* fmDepth = modulation.getReadPointer (Mod::fmDepth) + modulationOffset;
    const float* osc1Pitch = modulation.getReadPointer (Mod::osc1PitchFactor) + modulationOffset;
    const float* cutoffHz = modulation.getReadPointer (Mod::cutoffHz) + modulationOffset;
    const float* osc2Pitch = modulation.getReadPointer (Mod::osc2PitchFactor) + modulationOffset;
    const float* oscMix = modulation.getReadPointer (Mod::oscMix) + modulationOffset;
    const float* envDepth = modulation.getReadPointer (Mod::filterEnvDepth) + modulationOffset;
    const float* resonanceIn = modulation.getReadPointer (Mod::resonance) + modulationOffset;
    const float* sustainIn = modulation.getReadPointer (Mod::sustainLevel) + modulationOffset;
    const float* fmAmount = modulation.getReadPointer (Mod::fmAmount) + modulationOffset;
    const float* basePitch = modulation.getReadPointer (Mod::basePitchFactor) + modulationOffset;
    const float* levelComp = modulation.getReadPointer (Mod::levelComp) + modulationOffset;
    const float* wheel = modulation.getReadPointer (Mod::pitchWheel) + modulationOffset;

    const float octaveFactor = *inputs.osc1OctaveFactor;

    // The settings hold still while the voices render: other threads write them between blocks.
    const bool synced = inputs.attackSync->load (std::memory_order_relaxed) != 0.0f;
    const float attackTime =
        synced ? *inputs.syncedAttackTime : inputs.attack->load (std::memory_order_relaxed);
    const float decayTime = inputs.decay->load (std::memory_order_relaxed);
    const float releaseTime = inputs.release->load (std::memory_order_relaxed);
    const float glideAmount = inputs.glide->load (std::memory_order_relaxed);
    const bool keyFollow = inputs.keyFollow->load (std::memory_order_relaxed) == 1.0f;

    // Each stage below runs over the whole block; the stages share no state, so every sample is
    // what the per-sample order gives.
    // a, b, c. The envelope's two steps per sample, the first for the amplitude, the second for
    // the filter.
    float* filterSteps = scratchEnv.get();
    float* envelopeOut = scratchEnvelope.get();
    const EnvelopePass pass { envelope,
                              attackTime,
                              decayTime,
                              releaseTime,
                              sustainIn,
                              numSamples,
                              lastEnvelopeForCutoff,
                              envelopeCutoffFactor,
                              nyquist,
                              keyFollow };
    const VoiceDsp* twin = envelopeTwin (earlier, numEarlier, pass);
    lastEnvelopePass = pass;

    if (twin != nullptr)
    {
        // Its rows, the filter's already scaled by the depth row every voice shares.
        envelope = twin->envelope;
        std::copy (twin->scratchEnvelope.get(), twin->scratchEnvelope.get() + numSamples,
                   envelopeOut);
        std::copy (twin->scratchEnv.get(), twin->scratchEnv.get() + numSamples, filterSteps);
    }
    else
    {
        envelope.renderPairs (attackTime, decayTime, sustainIn, releaseTime, envelopeOut,
                              filterSteps, numSamples);

        for (int i = 0; i < numSamples; ++i)
            filterSteps[i] = filterSteps[i] * 1.5f * envDepth[i];
    }

    if (velocityGain.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
            ampOut[i] = velocityGain.getNextValue() * envelopeOut[i];
    }
    else
    {
        const float gain = velocityGain.getTargetValue();
        for (int i = 0; i < numSamples; ++i)
            ampOut[i] = gain * envelopeOut[i];
    }

    // e. Glide. Once it has arrived (or with none set) the voice plays the note's pitch, and the
    // glide cannot start again before the next note.
    int i = 0;
    for (; i < numSamples && glideRunning (glideAmount); ++i)
        f0Out[i] = glideMove (glideAmount) * wheel[i];

    if (i < numSamples)
    {
        const float hz = settleGlide();
        for (; i < numSamples; ++i)
            f0Out[i] = hz * wheel[i];
    }

    // k. Cutoff with envelope and key follow. Without key follow the twin's cutoffs are the ones
    // this voice would compute, where its cutoff pass started in the same place.
    const auto& twinPass = twin != nullptr ? twin->lastEnvelopePass : pass;
    if (twin != nullptr && ! keyFollow && ! twinPass.keyFollow && twinPass.cutoffNyquist == nyquist
        && sameBits (twinPass.cutoffEnvelopeBefore, pass.cutoffEnvelopeBefore)
        && sameBits (twinPass.cutoffFactorBefore, pass.cutoffFactorBefore))
    {
        std::copy (twin->scratchCutoff.get(), twin->scratchCutoff.get() + numSamples, cutoffOut);
        lastEnvelopeForCutoff = twin->lastEnvelopeForCutoff;
        envelopeCutoffFactor = twin->envelopeCutoffFactor;
    }
    else
    {
        renderCutoff (cutoffHz, filterSteps, keyFollow, cutoffOut, numSamples);
    }

    std::copy (resonanceIn, resonanceIn + numSamples, resonanceOut);

    if (numSamples > 0)
    {
        filterEnv = filterSteps[numSamples - 1];
        filterCutoff = cutoffOut[numSamples - 1];
        resonance = resonanceIn[numSamples - 1];
    }

    // g. The FM pair. With no FM depth the pair's samples are multiplied by zero, so they only
    // advance.
    modulatorFrequencies (f0Out, fmAmount, basePitch, octaveFactor, hzWork, numSamples);
    if (allEqualTo (fmDepth, 0.0f, numSamples))
    {
        // Both skip: the modulator's samples are 0 for the carrier's frequencies, and the two
        // advance side by side (the width row is free until the main oscillators).
        std::fill (fmOut, fmOut + numSamples, 0.0f);
        carrierFrequencies (hzWork, fmOut, fmDepth, widthWork, numSamples);
        PolyBLEPOscillator::skipSideBySide (fmModulator, hzWork, fmCarrier, widthWork, fmDepth,
                                            0.0f, fmOut, numSamples, deferredSteps);
    }
    else
    {
        fmModulator.renderBlock (hzWork, nullptr, fmDepth, 0.0f, fmOut, numSamples);
        carrierFrequencies (hzWork, fmOut, fmDepth, hzWork, numSamples);
        fmCarrier.renderBlock (hzWork, nullptr, fmDepth, 0.0f, fmOut, numSamples);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float fmLevel = fmAmount[i] > 0.5f ? 0.4f : 0.55f;
        fmOut[i] = fmOut[i] * fmLevel * fmDepth[i] * 0.5f * 0.15f;
    }

    // f, h, i. The main oscillators; the pulse width narrows with pitch above 100 Hz. An
    // oscillator mixed out entirely only advances (a triangle's integrator must run on).
    for (int i = 0; i < numSamples; ++i)
        hzWork[i] = f0Out[i] * osc1Pitch[i];

    const bool osc1Pwm = osc1.getWaveform() == Oscillator::pwm;
    if (osc1Pwm)
        for (int i = 0; i < numSamples; ++i)
            widthWork[i] =
                hzWork[i] >= 100.0f ? pulseWidthMod[i] * 100.0f / hzWork[i] : pulseWidthMod[i];

    osc1.renderBlock (hzWork, osc1Pwm ? widthWork : nullptr, oscMix, 0.0f, osc1Out, numSamples);

    if (numSamples > 0)
        osc1Hz = hzWork[numSamples - 1];

    for (int i = 0; i < numSamples; ++i)
        hzWork[i] = f0Out[i] * osc2Pitch[i];

    osc2.renderBlock (hzWork, nullptr, oscMix, 1.0f, osc2Out, numSamples);

    if (numSamples > 0)
        osc2Hz = hzWork[numSamples - 1];

    // j. Mix.
    for (int i = 0; i < numSamples; ++i)
    {
        const float mixValue = oscMix[i];
        const float s1 = osc1Out[i] * 0.075f, s2 = osc2Out[i] * 0.075f;
        sourceOut[i] = ((1.0f - mixValue) * s2 + mixValue * s1) * levelComp[i] + fmOut[i];
    }

    halfOsc1Hz.store (osc1Hz * 0.5f, std::memory_order_relaxed);
    firstRender = false;
}

} // namespace zr5
