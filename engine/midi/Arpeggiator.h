#pragma once

#include "engine/midi/ArpSettings.h"
#include "engine/midi/ArpStepOrder.h"
#include "engine/midi/NoteSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace zr5
{

/** Rewrites each block's MIDI before the engine sees it: the notes the player holds are collected
    into a sorted set, copied up by one to three octaves and played back one at a time as a pattern
    (up, down, up-down, down-up, random), at a free rate or locked to the host tempo.

    While on, the player's note-ons are removed from the block and the step notes go out on MIDI
    channel 2; while off it only keeps track of the held notes. In both states every block in which
    no note is held ends with all-notes-off (controller 123) on channel 2, which releases the steps.
    Switching on or off sends a note-off for each of the 128 notes once.

    Threads: process() runs on the audio thread and allocates nothing once prepare() has reserved
    the output buffer. The settings, the flush and range flags, velocity and velocitySwitch are
    atomics other threads write; clearNotes() is a request that the next block carries out.
*/
class Arpeggiator
{
public:
    /** Binds the six settings (all non-null), read from the first prepare or block on. */
    Arpeggiator (std::atomic<float>* pattern, std::atomic<float>* range, std::atomic<float>* speed,
                 std::atomic<float>* sync, std::atomic<float>* speedSync, std::atomic<float>* isOn);

    /** Binds the six settings of one ArpSettings. */
    explicit Arpeggiator (ArpSettings& settings);

    /** The settings as bound at construction; the editor's strip writes them through these. */
    struct SettingPointers
    {
        std::atomic<float>* pattern;
        std::atomic<float>* range;
        std::atomic<float>* speed;
        std::atomic<float>* sync;
        std::atomic<float>* speedSync;
        std::atomic<float>* isOn;
    };

    const SettingPointers& getSettings() const noexcept { return settings; }

    //==============================================================================
    /** Reseeds the random pattern and the three accent generators, for repeatable runs. */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** Stores the rate, restarts the pattern position and reserves the output buffer. Not for
        the audio thread.

        @param newSampleRate  in Hz, above 0
    */
    void prepare (double newSampleRate);

    /** Rewrites one block's MIDI.

        The rewritten events are swapped into midi from the arpeggiator's own storage, reserved by
        prepare() for the worst case, so a small host buffer never grows on the audio thread.
        Once the block is rendered, returnHostBuffer() gives the host its own buffer back.

        @param numSamples  the block's length in samples
        @param midi        the block's events, replaced by the rewritten ones
        @param position    the host's position, which may be absent or lack any field
    */
    void process (int numSamples, juce::MidiBuffer& midi,
                  const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;

    /** Swaps the host's own buffer (holding its events of the block) back into midi after a
        process() that rewrote it, and keeps the reserved storage for the next block. */
    void returnHostBuffer (juce::MidiBuffer& midi) noexcept;

    /** Forgets the held notes and the steps at the start of the next block. Any thread. */
    void clearNotes() noexcept { clearRequested.store (true, std::memory_order_relaxed); }

    //==============================================================================
    /** Set by the processor to call its reset(); the strip's on/off button invokes it. */
    std::function<void()> onReset;

    /** Velocity of the next step note, 1..127 (the processor stores 127 when velocity is off). */
    std::atomic<std::uint8_t> velocity { 127 };

    /** True: velocities follow the player (free) or the accent ranges (synced). */
    std::atomic<bool> velocitySwitch { false };

    /** The strip clears these when it switches on (onSweepDone) or off (offSweepDone); the next
        block then sends the 128 note-offs and sets the flag again.
    */
    std::atomic<bool> onSweepDone { false };
    std::atomic<bool> offSweepDone { false };

    /** Set by the strip's range slider: the next block rebuilds the steps from the held notes. */
    std::atomic<bool> rangeChanged { true };

    //==============================================================================
    /** Beats per step for a synced note value 0..9; 1.5 for anything but 1..9. */
    static float syncRatioFor (int speedSync) noexcept;

    /** Samples per free step: ceil(1.5 / (speed * 38 + 1) * rate), speed clamped to 0..1. */
    static int freeStepLength (float speed, double sampleRate) noexcept;

    /** Samples per synced step: trunc(rate / (bpm / 60) * ratio), bpm clamped to 20..300. */
    static int syncedStepLength (double bpm, float syncRatio, double sampleRate) noexcept;

    int getStepLength() const noexcept { return stepLength; }
    double getTempo() const noexcept { return tempo; }
    int getCurrentNote() const noexcept { return currentNote; }
    const NoteSet& getHeldNotes() const noexcept { return heldNotes; }
    const NoteSet& getStepNotes() const noexcept { return stepNotes; }

    /** MIDI channel 1..16 of everything the arpeggiator emits. */
    static constexpr int outputChannel = 2;

private:
    struct VelocityRange
    {
        juce::Random random;
        int low, high;

        int next() noexcept { return low + random.nextInt (high - low); }
    };

    void collectNotes (const juce::MidiBuffer& midi) noexcept;
    void addNote (int note, int noteVelocity, int octaves) noexcept;
    void removeNote (int note, int octaves) noexcept;
    void decideRestart (bool noteOffSeen) noexcept;
    void rebuildSteps (int octaves) noexcept;
    void updateTiming (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
    void nextStep (int offset) noexcept;
    /** The beats per synced step for the speed-sync choice, into syncRatio. */
    void updateSyncRatio (int speedSync) noexcept;
    int computeStepLength() const noexcept;

    void emit (std::uint8_t status, int data1, int data2, int samplePosition) noexcept;
    void emitNoteOff (int note, int samplePosition) noexcept;
    void emitFlush() noexcept;

    int readRange() const noexcept;
    int readPattern() const noexcept;

    SettingPointers settings;

    std::array<VelocityRange, 3> velocityRanges {
        { { {}, 95, 110 }, { {}, 80, 95 }, { {}, 65, 80 } }
    };

    /** Velocity per step note (and per held note, as struck); 0 = none. */
    std::array<std::uint8_t, 128> noteVelocities {};
    std::array<std::uint8_t, 128> struckVelocities {};

    double tempo = 120.0;
    juce::AudioPlayHead::TimeSignature timeSignature; // 4/4 until the host gives one
    float syncRatio = 1.0f;
    bool transportSeen = false;
    bool wasPlaying = false;
    int stepLength = 1;
    int currentNote = -1;
    int sampleCounter = 0;
    double sampleRate = 44100.0;

    NoteSet heldNotes, stepNotes, previousHeld;

    ArpStepOrder stepOrder;
    bool restartPending = true;
    int lastBeat = -1;

    std::atomic<bool> clearRequested { false };

    juce::MidiBuffer output;
    bool outputChanged = false;
    bool hostBufferLent = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Arpeggiator)
};

} // namespace zr5
