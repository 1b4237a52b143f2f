#pragma once

// Shared by the processor tests that drive whole blocks: a machine data folder of the test's own
// and a play head whose transport the test moves.

#include "processor/TestSynthAudioProcessor.h"

#include <cstdlib>

namespace zr5::test
{

/** Points XDG_CONFIG_HOME at a new empty folder while it exists, so files the processor reads and
    writes ("midiConfig.kivo", the presets) are the test's alone.
*/
class ScopedDataFolder
{
public:
    ScopedDataFolder()
        : previous (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
        , folder (
              juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile (
                      "zr5-processor-home-"
                          + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                      {}))
    {
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedDataFolder()
    {
        ::setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::File& get() const noexcept { return folder; }

private:
    juce::String previous;
    juce::File folder;
};

/** A host transport: tempo, play state and a musical position the test advances per block. */
struct TransportPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        return info;
    }

    /** Moves the position on by a block, while playing. */
    void advance (int numSamples, double sampleRate)
    {
        if (playing)
            ppq += numSamples * bpm / (60.0 * sampleRate);
    }

    double bpm = 120.0;
    bool playing = false;
    double ppq = 0.0;
};

/** Restores a fresh instance's state, so the first prepare keeps every parameter at its default
    instead of loading the default preset, as a host restoring a project does.
*/
inline void startFromDefaults (TestSynthAudioProcessor& p)
{
    juce::MemoryBlock state;
    {
        TestSynthAudioProcessor fresh;
        fresh.getStateInformation (state);
    }
    p.setStateInformation (state.getData(), (int) state.getSize());
}

inline void setParameterValue (TestSynthAudioProcessor& p, const char* id, float realValue)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

inline float parameterValue (TestSynthAudioProcessor& p, const char* id)
{
    auto* parameter = p.parameters.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

inline float normalisedValue (TestSynthAudioProcessor& p, const char* id)
{
    return p.parameters.getParameter (id)->getValue();
}

/** A host transport at 120 BPM that a test can stop and start. */
struct StoppablePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (playing);
        return info;
    }

    bool playing = true;
};

/** Starts from the parameter defaults, seeds the processor's random sources, then prepares it as a
    host would.
*/
inline void prepareSeeded (TestSynthAudioProcessor& processor, juce::AudioPlayHead* playHead,
                           double rate, int blockSize, juce::int64 seed)
{
    startFromDefaults (processor);
    processor.engine.setRandomSeed (seed);
    processor.setPlayHead (playHead);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
}

/** Sets a parameter to a value in its own units, notifying the host and the listeners. */
inline void setParameter (TestSynthAudioProcessor& processor, const char* id, float value)
{
    setParameterValue (processor, id, value);
}

} // namespace zr5::test
