#include "engine/synth/VoiceDsp.h"

#include "engine/dsp/RowScan.h"
#include "engine/dsp/TanhLanes.h"
#include "engine/dsp/WideLanes.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The vectors of TanhLanes.h never cross a call by value.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zr5
{

namespace
{
using Mod = ModulationBuffers;

constexpr float lowestCutoff = 10.0f;

/** 2^(8 e) as a float for every envelope step e: e^(8 e ln 2) in double precision, four steps to
    a vector. For the steps of a depth up to 1 (|e| <= 1.5) it is within 2e-15 of the exact power,
    so its float is the exact power's but where the power lies that close to halfway between two
    floats; beyond the double's range, and for a step that is no number, the float is the exact
    power's as well (0, infinity or no number). */
ZR5_LANES_INLINE void cutoffFactors (const float* envelopeValues, float* out,
                                     int numSamples) noexcept
{
    constexpr double eightLn2 = 8.0 * 0.69314718055994531;
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        Float4 e;
        std::memcpy (&e, envelopeValues + i, sizeof (e));
        const Float4 factor = __builtin_convertvector(
            expLanes (__builtin_convertvector(e, Double4) * eightLn2), Float4);
        std::memcpy (out + i, &factor, sizeof (factor));
    }

    for (; i < numSamples; ++i)
        out[i] = (float) expLanes ((double) envelopeValues[i] * eightLn2);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__ ((target ("avx2"))) void cutoffFactorsAvx2 (const float* envelopeValues, float* out,
                                                          int numSamples) noexcept
{
    cutoffFactors (envelopeValues, out, numSamples);
}
#endif

void cutoffFactorsGeneric (const float* envelopeValues, float* out, int numSamples) noexcept
{
    cutoffFactors (envelopeValues, out, numSamples);
}

} // namespace

VoiceDsp::VoiceDsp (const ModulationBuffers& modulationToRead, const Inputs& newInputs)
    : modulation (modulationToRead)
    , inputs (newInputs)
{
    jassert (inputs.glide != nullptr && inputs.osc1OctaveFactor != nullptr
             && inputs.attackSync != nullptr && inputs.attack != nullptr
             && inputs.syncedAttackTime != nullptr && inputs.decay != nullptr
             && inputs.release != nullptr && inputs.keyFollow != nullptr);
}

float VoiceDsp::frequencyOf (int noteValue) noexcept
{
    return (float) (440.0 * std::pow (2.0, (noteValue - 69) / 12.0));
}

void VoiceDsp::prepare (float newSampleRate, int maximumBlockSize)
{
    ensureScratch (maximumBlockSize);
    sampleRate = newSampleRate;
    nyquist = newSampleRate * 0.5f;
    filter.prepare (newSampleRate);

    for (auto* osc : { &osc1, &osc2, &fmModulator, &fmCarrier })
        osc->setSampleRate ((double) newSampleRate);

    fmModulator.setWaveform (Oscillator::sine);
    fmCarrier.setWaveform (Oscillator::sine);

    envelope.prepare (newSampleRate);
    velocityGain.reset ((double) newSampleRate, 0.002);
    firstRender = true;
}

void VoiceDsp::setRandomSeed (juce::int64 seed) noexcept
{
    osc1.setRandomSeed (seed);
    osc2.setRandomSeed (seed + 1);
    fmModulator.setRandomSeed (seed + 2);
    fmCarrier.setRandomSeed (seed + 3);
}

void VoiceDsp::resetPhases() noexcept
{
    for (auto* osc : { &osc1, &osc2, &fmModulator, &fmCarrier })
        osc->setPhase (0.0);
}

void VoiceDsp::startGlideFrom (int noteValue) noexcept
{
    // From the pitch the voice sounds (which is the last note's unless a glide is under way),
    // so a note that arrives during a glide continues from where the glide stands.
    glideStartHz = glideHz > 0.0f ? glideHz : frequencyOf (noteValue);
    glideOctaves = 0.0f;
}

void VoiceDsp::setNoteFrequency (int noteValue) noexcept
{
    targetHz = frequencyOf (noteValue);

    if (glideFromLastNote.load (std::memory_order_relaxed))
    {
        startGlideFrom (lastNote);
        lastNote = noteValue;
    }

    const float velocityTarget = useVelocity.load (std::memory_order_relaxed) ? velocity : 1.0f;
    velocityGain.setTargetValue (velocityTarget);
}

float VoiceDsp::glideMove (float glideAmount) noexcept
{
    const float direction = targetHz > glideStartHz ? 1.0f : -1.0f;
    glideOctaves = (float) ((double) glideOctaves
                            + (double) direction
                                / (((double) glideAmount + 0.001) * 2.0 * (double) sampleRate));
    const float raw = (float) ((double) glideStartHz * std::exp2 ((double) glideOctaves));
    const int semitone = (int) (std::log2 (raw / 440.0f) * 12.0f + 69.0f);

    if (semitone != lastGlideSemitone)
    {
        lastGlideSemitone = semitone;
        lastGlideSemitoneHz = (float) (440.0 * std::exp2 ((double) (semitone - 69) / 12.0));
    }

    glideHz = lastGlideSemitoneHz;

    if ((glideHz >= targetHz && direction > 0.0f) || (glideHz <= targetHz && direction < 0.0f))
        glideHz = targetHz;

    return glideHz;
}

void VoiceDsp::renderCutoff (const float* baseCutoff, const float* envelopeValues, bool keyFollow,
                             float* out, int numSamples) noexcept
{
    // First the envelope's factor of every sample into out: the one of the previous sample while
    // the envelope rests, else every sample's own (a sample that repeats the previous one's step
    // gets its bits).
    if (allEqualTo (envelopeValues, lastEnvelopeForCutoff, numSamples))
    {
        std::fill (out, out + juce::jmax (0, numSamples), envelopeCutoffFactor);
    }
    else
    {
#if defined(__x86_64__) || defined(__i386__)
        if (avx2Lanes())
            cutoffFactorsAvx2 (envelopeValues, out, numSamples);
        else
#endif
            cutoffFactorsGeneric (envelopeValues, out, numSamples);

        // (The rows could alias members: read before they change.)
        const float lastEnvelope = envelopeValues[numSamples - 1], factor = out[numSamples - 1];
        lastEnvelopeForCutoff = lastEnvelope;
        envelopeCutoffFactor = factor;
    }

    // Then the cutoff. Key follow scales it by the note's frequency over 140.625 Hz; off, the
    // blend is the base cutoff itself. The same products and limits four at a time, with
    // selections for the branches.
    const float noteHz = targetHz, ceiling = 0.92f * nyquist;
    int i = 0;
#if defined(__SSE2__)
    const __m128 follow = _mm_set1_ps (128.0f), over = _mm_set1_ps (18000.0f),
                 note = _mm_set1_ps (noteHz), top = _mm_set1_ps (ceiling),
                 lowest = _mm_set1_ps (lowestCutoff);
    for (; i + 4 <= numSamples; i += 4)
    {
        __m128 base = _mm_loadu_ps (baseCutoff + i);
        if (keyFollow)
            base = _mm_mul_ps (_mm_div_ps (_mm_mul_ps (base, follow), over), note);

        __m128 fc = _mm_mul_ps (_mm_loadu_ps (out + i), base);
        const __m128 above = _mm_cmpgt_ps (fc, top);
        fc = _mm_or_ps (_mm_and_ps (above, top), _mm_andnot_ps (above, fc));
        const __m128 inRange = _mm_cmpge_ps (fc, lowest); // false for no number
        fc = _mm_or_ps (_mm_and_ps (inRange, fc), _mm_andnot_ps (inRange, lowest));
        _mm_storeu_ps (out + i, fc);
    }
#endif
    for (; i < numSamples; ++i)
    {
        const float base = baseCutoff[i];
        float fc = out[i] * (keyFollow ? base * 128.0f / 18000.0f * noteHz : base);

        if (fc > ceiling)
            fc = ceiling;

        if (! (fc >= lowestCutoff)) // also catches a cutoff that is no number
            fc = lowestCutoff;

        out[i] = fc;
    }
}

void VoiceDsp::renderFilters (VoiceDsp* const* dsps, float* const* outs, int numVoices,
                              int numSamples, int modulationOffset) noexcept
{
    if (numVoices <= 0)
        return;

    const auto& streams = dsps[0]->modulation;
    const float* filterLevel = streams.getReadPointer (Mod::resonanceInput) + modulationOffset;
    const float* toneLevel = streams.getReadPointer (Mod::selfOscLevel) + modulationOffset;

    // The filters' rows hold a chunk of the block, so their memory does not grow with the host's
    // block size; every state carries from one chunk to the next.
    for (int start = 0; start < numSamples; start += filterChunk)
    {
        const int n = std::min (filterChunk, numSamples - start);

        // l to r. Coefficients a voice at a time, then the chains side by side: both stages,
        // the tone, the output level, the DC blocker and the smoother (every voice shares the
        // level streams).
        std::array<VoiceFilter*, maxFilterVoices> filters {};
        std::array<const float*, maxFilterVoices> sources {}, amplitudes {};
        std::array<float*, maxFilterVoices> chunkOuts {};
        for (int first = 0; first < numVoices; first += maxFilterVoices)
        {
            const int count = std::min (maxFilterVoices, numVoices - first);
            for (int k = 0; k < count; ++k)
            {
                auto& dsp = *dsps[first + k];
                const float* cutoff = dsp.scratchCutoff.get() + start;
                const float* resonance = dsp.scratchResonance.get() + start;

                // Voices that started together follow the same filter envelope: one whose rows
                // match an earlier voice's, bit for bit, takes that voice's coefficients instead
                // of its own tan calls.
                const VoiceDsp* twin = nullptr;
                for (int j = 0; j < k && twin == nullptr; ++j)
                {
                    const auto& other = *dsps[first + j];
                    if (other.filter.getSampleRate() == dsp.filter.getSampleRate()
                        && sameBits (other.scratchCutoff.get() + start, cutoff, n)
                        && sameBits (other.scratchResonance.get() + start, resonance, n))
                        twin = &other;
                }

                if (twin != nullptr)
                    dsp.filter.copyCoefficientsFrom (twin->filter, n);
                else
                    dsp.filter.renderCoefficients (cutoff, resonance, n);

                filters[(size_t) k] = &dsp.filter;
                sources[(size_t) k] = dsp.scratchSource.get() + start;
                amplitudes[(size_t) k] = dsp.scratchAmp.get() + start;
                chunkOuts[(size_t) k] = outs[first + k] + start;
            }

            const VoiceFilter::Rows rows { sources.data(), amplitudes.data(), chunkOuts.data(),
                                           filterLevel + start, toneLevel + start };
            VoiceFilter::renderSideBySide (filters.data(), rows, count, n);
        }
    }

    for (int v = 0; v < numVoices; ++v)
        if (dsps[v]->clearNonFiniteState())
            juce::FloatVectorOperations::clear (outs[v], numSamples);
}

void VoiceDsp::render (float* out, int numSamples, int modulationOffset) noexcept
{
    renderSource (numSamples, modulationOffset);
    auto* self = this;
    renderFilters (&self, &out, 1, numSamples, modulationOffset);
}

void VoiceDsp::ensureScratch (int numSamples)
{
    if (numSamples <= scratchSize)
        return;

    scratchSize = numSamples;
    for (auto* block :
         { &scratchSource, &scratchAmp, &scratchCutoff, &scratchResonance, &scratchF0, &scratchEnv,
           &scratchEnvelope, &scratchHz, &scratchWidth, &scratchOsc1, &scratchOsc2, &scratchFm })
        block->realloc ((size_t) numSamples);

    filter.ensureSize (std::min (numSamples, filterChunk));
}

bool VoiceDsp::clearNonFiniteState() noexcept
{
    const bool finite =
        filter.isFinite() && std::isfinite (glideHz) && std::isfinite (glideOctaves);

    bool cleared = false;
    for (auto* osc : { &osc1, &osc2, &fmModulator, &fmCarrier })
        cleared = osc->clearIfNotFinite() || cleared;

    if (finite && ! cleared)
        return false;

    filter.clearState();
    glideOctaves = 0.0f;
    glideHz = targetHz;
    return true;
}

} // namespace zr5
