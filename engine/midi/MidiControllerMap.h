#pragma once

#include "engine/midi/MidiConfigFile.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace zr5
{

/** MIDI controllers driving the synthesizer's 45 parameters, and MIDI learn.

    Controllers reach parameters in one of three modes: off, a fixed default map (controller
    number = parameter index, controller 1 is the modulation wheel) or a custom map taught by MIDI
    learn and kept in "midiConfig.kivo", shared by every instance on the machine. The map reads the
    file when it is built; the housekeeping timer calls saveIfPending() to write a learnt
    assignment once learning is off, and the destructor writes the map back.

    A parameter index is the position of a parameter ID in parameterIds, a fixed order that is part
    of the file's format. The list is the map's own so the engine needs nothing from the processor
    above it; the processor's list must stay equal to it.

    Threads: handleMidi() and handleEvent() run on the audio thread and allocate nothing. The mode,
    the learn switch and the learn target are atomics that any thread may set; the entries are
    atomics the audio thread writes while learning and the message thread reads when saving.
*/
class MidiControllerMap
{
public:
    static constexpr int numParameters = 45;
    static constexpr int numEntries = MidiConfigFile::numEntries;
    static constexpr int noController = MidiConfigFile::noController;

    /** Controller modes, as saved in the processor state ("MIDICLEAR"). */
    enum Mode
    {
        off = 0,
        defaultMap = 1,
        customMap = 2
    };

    /** The parameter IDs by parameter index. */
    static constexpr std::array<const char*, numParameters> parameterIds {
        "FILTERFREQ", "FILTERRES", "OSC1WAVETYPE", "OSC2WAVETYPE", "OSCMIX",     "DETUNERANGE",
        "FEET",       "FEET2",     "MODDEST",      "GLIDEMOD",     "PITCHBEND",  "LFOFREQ",
        "LFOMOD",     "PWMMOD",    "DETUNE",       "FM",           "ATTACK",     "DECAY",
        "SUSTAIN",    "RELEASE",   "SNAP",         "DRIVE",        "VOLUME",     "MONOPOLYSLIDER",
        "FILTEREG",   "SLOPE",     "VCFZ",         "TIMINGZ",      "BASSBOOST",  "HIGHBOOST",
        "DRIFTAMNT",  "FXAMNT",    "REVAMNT",      "CONVAMNT",     "DRIVEONOFF", "CHORUS",
        "DELAYSYNC",  "DELAYTIME", "DELAYTIMEC",   "REVTIME",      "DETUNE2",    "RATES",
        "SYNCLFO",    "XFADEMOD",  "ATTACKS"
    };

    /** Index of an ID in parameterIds (exact, case-sensitive), or -1. Allocates nothing. */
    static int parameterIndexOf (const juce::String& parameterId) noexcept;

    /** The parameters a map moves, by parameter index; null where a parameter is absent. */
    using ParameterList = std::array<juce::AudioProcessorParameter*, numParameters>;

    /** Looks every ID of parameterIds up in a parameter tree. */
    static ParameterList parametersFrom (juce::AudioProcessorValueTreeState& tree);

    /** Builds the map and reads the file (message thread).

        @param parametersToMove  the parameters by index, null for none
        @param configFile        "midiConfig.kivo"; an empty File keeps the map off disk
    */
    MidiControllerMap (const ParameterList& parametersToMove, const juce::File& configFile);

    /** Writes the map back to its file, unless the file was damaged and nothing was learnt since.
     */
    ~MidiControllerMap();

    //==============================================================================
    /** Handles the pitch wheel and the controllers of a block, in order. The buffer is not changed.
     */
    void handleMidi (const juce::MidiBuffer& midi) noexcept;

    /** Handles one raw MIDI event: the pitch wheel and control changes on any channel. */
    void handleEvent (const juce::uint8* data, int numBytes) noexcept;

    /** Frequency factor of the pitch wheel position 0..16383: 2^((w - 8190) / 8192). */
    static float pitchWheelFactorFor (int wheelPosition) noexcept;

    /** Factor of the last pitch-wheel message, 1 before any; about 0.5 to 2. Audio thread. */
    float getPitchWheelFactor() const noexcept { return pitchWheelFactor; }

    /** Last modulation-wheel value in default mode, 0 .. 127/128. Audio thread. */
    float getModWheel() const noexcept { return modWheel; }

    //==============================================================================
    /** 0 off, 1 default map, 2 custom map; other values ignore every controller. */
    void setMode (int newMode) noexcept { mode.store (newMode, std::memory_order_relaxed); }
    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }

    /** While learning, the next controller is assigned to the learn target. */
    void setLearning (bool shouldLearn) noexcept
    {
        midiLearn.store (shouldLearn, std::memory_order_relaxed);
    }
    bool isLearning() const noexcept { return midiLearn.load (std::memory_order_relaxed); }

    /** The parameter the next learnt controller goes to, by ID: the parameter changed last.
        Any thread, allocates nothing; an unknown ID leaves no target.
    */
    void setLearnTarget (const juce::String& parameterId) noexcept;

    /** The learn target by parameter index, -1 for none. */
    void setLearnTargetIndex (int parameterIndex) noexcept;
    int getLearnTargetIndex() const noexcept
    {
        return learnTarget.load (std::memory_order_relaxed);
    }

    /** The controller of entry 0..126, or noController. */
    int getEntry (int index) const noexcept;

    //==============================================================================
    /** Timer step (message thread): writes the file when a controller arrived while learning and
        learning is now off. Returns true when it wrote the file.
    */
    bool saveIfPending();

    /** A controller arrived while learning and the file has not been written since. */
    bool isSavePending() const noexcept { return midiMapPending.load (std::memory_order_relaxed); }

    /** Every line of the file read at construction was sound (or there was no file). */
    bool wasFileIntact() const noexcept { return fileIntact; }

private:
    void handleController (int controller, float value) noexcept;
    void setParameter (int index, float normalisedValue) noexcept;
    MidiConfigFile::Entries snapshot() const noexcept;
    bool mayWrite() const noexcept;
    bool writeFile();

    ParameterList parameters;
    juce::File file;

    std::array<std::atomic<int>, numEntries> midiCcMap;
    std::atomic<int> mode { off };
    std::atomic<bool> midiLearn { false };
    std::atomic<int> learnTarget { -1 };
    std::atomic<bool> midiMapPending { false };
    std::atomic<bool> learntSinceRead { false };
    bool fileIntact = true;

    float modWheel = 0.0f;
    float pitchWheelFactor = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiControllerMap)
};

} // namespace zr5
