#pragma once

#include "engine/synth/SynthEngine.h"

#include "tests/support/BareProcessor.h"

#include <array>

namespace zr5::test
{

/** The smallest processor an engine can belong to: the engine only suspends and resumes it. */
using HostProcessor = BareProcessor;

/** Parameter values for an engine under test, at the synthesizer's defaults. */
struct EngineValues
{
    EngineValues()
    {
        auto bind = [this] (EngineParameters::Value& field, float value)
        {
            auto& slot = slots[(size_t) used++];
            slot = value;
            field = &slot;
        };

        bind (p.filterFreq, 18000.0f);
        bind (p.filterRes, 0.0f);
        bind (p.filterEg, 0.0f);
        bind (p.osc1WaveType, 3.0f); // saw
        bind (p.osc2WaveType, 2.0f); // square
        bind (p.oscMix, 1.0f);
        bind (p.feet, 2.0f);
        bind (p.feet2, 2.0f);
        bind (p.modDest, 0.0f);
        bind (p.glideMod, 0.0f);
        bind (p.pitchBend, 0.0f);
        bind (p.lfoFreq, 0.3f);
        bind (p.lfoMod, 0.0f);
        bind (p.pwmMod, 0.2f);
        bind (p.detuneRange, 0.0f);
        bind (p.detune2, 0.0f);
        bind (p.detune, 0.0f);
        bind (p.fm, 0.5f);
        bind (p.snap, 0.0f);
        bind (p.attack, 0.015f);
        bind (p.attackSynced, 1.0f);
        bind (p.decay, 0.02f);
        bind (p.sustain, 1.0f);
        bind (p.release, 0.034f);
        bind (p.drive, 1.0f);
        bind (p.driveOnOff, 1.0f);
        bind (p.volume, 0.0f);
        bind (p.slope, 0.0f);
        bind (p.vcfz, 0.0f);
        bind (p.timingz, 1.0f);
        bind (p.bassBoost, 1.0f);
        bind (p.highBoost, 1.0f);
        bind (p.fxAmount, 0.0f);
        bind (p.convAmount, 0.0f);
        bind (p.syncLfo, 0.0f);
        bind (p.xfadeMod, 0.0f);
        bind (p.lfoFadeAmount, 0.0f);
        bind (p.chaosAmount, 0.0f);
        p.hostTempo = &tempo;
    }

    /** Sets a value through the pointer the engine reads. */
    static void set (EngineParameters::Value field, float value)
    {
        const_cast<std::atomic<float>*> (field)->store (value);
    }

    EngineParameters p;
    std::atomic<double> tempo { 120.0 };
    std::array<std::atomic<float>, 40> slots {};
    int used = 0;
};

/** Fills the streams with the values an engine at its defaults settles to (8' on both
    oscillators, no drift, cutoff 18000 Hz, no resonance or FM depth).
*/
inline void fillModulationAtRest (ModulationBuffers& buffers, int numSamples)
{
    using M = ModulationBuffers;
    buffers.ensureSize (numSamples);
    const std::pair<M::Channel, float> rest[] {
        { M::pulseWidthMod, 0.2f },   { M::fmDepth, 0.0f },         { M::osc1PitchFactor, 2.0f },
        { M::cutoffHz, 18000.0f },    { M::osc2PitchFactor, 2.0f }, { M::oscMix, 1.0f },
        { M::filterEnvDepth, 0.0f },  { M::resonance, 0.0f },       { M::resonanceInput, 1.0f },
        { M::selfOscLevel, 0.0f },    { M::sustainLevel, 1.0f },    { M::fmAmount, 0.5f },
        { M::basePitchFactor, 1.0f }, { M::levelComp, 1.0f },       { M::stereoDrift, 0.0f },
        { M::pitchWheel, 1.0f }
    };
    for (auto [channel, value] : rest)
        juce::FloatVectorOperations::fill (buffers.getWritePointer (channel), value, numSamples);
}

/** The values a voice reads besides the modulation streams. */
struct VoiceValues
{
    std::atomic<float> glide { 0.0f }, snap { 0.0f }, attack { 0.015f }, decay { 0.02f },
        release { 0.034f }, slope { 0.0f };
    float octaveFactor = 2.0f, syncedAttack = 0.5f;

    VoiceDsp::Inputs inputs()
    {
        return { &glide, &octaveFactor, &snap, &attack, &syncedAttack, &decay, &release, &slope };
    }
};

/** An engine with its processor and values, prepared and seeded. */
struct EngineRig
{
    explicit EngineRig (double rate = 44100.0, int block = 128)
        : sampleRate (rate)
        , blockSize (block)
    {
        engine.setRandomSeed (1234);
        engine.prepare (rate, block);
    }

    /** Renders one block of silence input with the given MIDI; returns the buffer. */
    juce::AudioBuffer<float>& render (int numSamples, const juce::MidiBuffer& midiIn = {})
    {
        buffer.setSize (2, numSamples, false, false, true);
        buffer.clear();
        midi = midiIn;
        engine.process (buffer, midi, buffer);
        return buffer;
    }

    double sampleRate;
    int blockSize;
    HostProcessor processor;
    juce::AudioProcessorValueTreeState tree { processor, nullptr };
    std::atomic<int> sidechainMode { 0 };
    EngineValues values;
    SynthEngine engine { processor, tree, &sidechainMode, values.p };
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

} // namespace zr5::test
