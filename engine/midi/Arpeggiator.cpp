/*
 * Rewrites a block's MIDI so that held notes come out as a timed sequence of single notes.
 * process() copies the block without the player's note-ons, updates the held notes and their
 * octave copies, sets the step length from the free speed or the host's tempo and transport, and
 * then ends the old step note and strikes the next one. A sample counter carried from block to
 * block decides when a step is due, and a pending restart links the note tracking, the timing and
 * the step order. Changed output reaches the caller by a buffer swap, which returnHostBuffer()
 * undoes afterwards.
 */
#include "engine/midi/Arpeggiator.h"

#include <cmath>
#include <limits>

namespace zr5
{

namespace
{
/** Room for one block's output: two 128-note flushes, the steps and the closing all-notes-off
    (nine bytes each as a buffer stores a three-byte event) beside the host's events, with room
    for thousands of those. */
constexpr size_t bytesPerShortEvent = sizeof (int32_t) + sizeof (uint16_t) + 3;
constexpr size_t outputReserveBytes = (2 * 128 + 8) * bytesPerShortEvent + 65536;

// Host tempos are clamped to this range, which also keeps the division in syncedStepLength() away
// from zero.
constexpr double minTempo = 20.0;
constexpr double maxTempo = 300.0;

bool isNoteOn (const juce::MidiMessageMetadata& event) noexcept
{
    // The length is tested first because shorter events have no third byte. Masking the low four
    // bits accepts any channel.
    return event.numBytes >= 3 && (event.data[0] & 0xf0) == 0x90 && event.data[2] != 0;
}

bool isNoteOff (const juce::MidiMessageMetadata& event) noexcept
{
    if (event.numBytes < 3)
        return false;

    const auto status = event.data[0] & 0xf0;
    return status == 0x80 || (status == 0x90 && event.data[2] == 0);
}

/** An exact small whole number 0..maxValue held by a setting, or -1. */
int wholeValue (float value, int maxValue) noexcept
{
    // Written as a negated test so that NaN is rejected too, before the cast to int. With a
    // maximum of 3, 2.0 gives 2 while 2.5 and 4.0 give -1.
    if (! (value >= 0.0f && value <= (float) maxValue))
        return -1;

    const auto whole = (int) value;
    return (float) whole == value ? whole : -1;
}
} // namespace

Arpeggiator::Arpeggiator (std::atomic<float>* pattern, std::atomic<float>* range,
                          std::atomic<float>* speed, std::atomic<float>* sync,
                          std::atomic<float>* speedSync, std::atomic<float>* isOn)
    : settings { pattern, range, speed, sync, speedSync, isOn }
{
    jassert (pattern != nullptr && range != nullptr && speed != nullptr && sync != nullptr
             && speedSync != nullptr && isOn != nullptr);

    // A block before the first prepare still has a step of at least one sample. The settings
    // are not read here: their owner may build them after the arpeggiator.
    stepLength = syncedStepLength (tempo, syncRatio, sampleRate);
    // A full counter means that a step is due on the next block's first sample.
    sampleCounter = stepLength;
}

Arpeggiator::Arpeggiator (ArpSettings& s)
    : Arpeggiator (&s.pattern, &s.range, &s.speed, &s.sync, &s.speedSync, &s.isOn)
{
}

void Arpeggiator::setRandomSeed (juce::int64 seed) noexcept
{
    stepOrder.setRandomSeed (seed);
    // Each range gets its own seed, counted on from the step order's, so the generators do not all
    // produce the same sequence.
    for (size_t i = 0; i < velocityRanges.size(); ++i)
        velocityRanges[i].random.setSeed (seed + 1 + (juce::int64) i);
}

//==============================================================================
void Arpeggiator::updateSyncRatio (int speedSync) noexcept
{
    syncRatio = syncRatioFor (speedSync);
}

// The ratio is the step's length in beats, so 0.5 is half a beat. Value 0 and anything outside 1
// to 9 give one and a half beats.
float Arpeggiator::syncRatioFor (int speedSync) noexcept
{
    switch (speedSync)
    {
        case 1: return 1.0f;
        case 2: return 0.8333333f;
        case 3: return 0.75f;
        case 4: return 0.5f;
        case 5: return 0.41666666f;
        case 6: return 0.375f;
        case 7: return 0.25f;
        case 8: return 0.125f;
        case 9: return 0.0625f;
        default: return 1.5f;
    }
}

int Arpeggiator::freeStepLength (float speed, double rate) noexcept
{
    const auto s = ArpSettings::clampedSpeed (speed);
    // At 44100 Hz, speed 0 gives 66150 samples, speed 0.5 gives 1.5 / 20 s, rounded up to 3308,
    // and speed 1 gives 1697.
    const auto length = std::ceil (1.5 / (double) (s * 38.0f + 1.0f) * rate);
    // At least 1, because process() takes a remainder by this length; at most half the int range,
    // which leaves room to add a block to the counter.
    return juce::jlimit (1, std::numeric_limits<int>::max() / 2, (int) length);
}

int Arpeggiator::syncedStepLength (double bpm, float ratio, double rate) noexcept
{
    const auto beatsPerMinute =
        (float) juce::jlimit (minTempo, maxTempo, std::isfinite (bpm) ? bpm : 120.0);
    // At 120 bpm, 44100 Hz and ratio 0.5 this is 44100 / 2 * 0.5 = 11025 samples.
    const auto length = (float) rate / (beatsPerMinute / 60.0f) * ratio;
    return juce::jlimit (1, std::numeric_limits<int>::max() / 2, (int) length);
}

int Arpeggiator::readRange() const noexcept
{
    // An invalid setting reads as -1 and becomes 0, meaning no octave copies.
    return juce::jmax (0, wholeValue (settings.range->load (std::memory_order_relaxed), 3));
}

int Arpeggiator::readPattern() const noexcept
{
    // The -1 of an invalid setting matches no case in ArpStepOrder::next(), so no step is played.
    return wholeValue (settings.pattern->load (std::memory_order_relaxed), 4);
}

namespace
{
int truncatedSpeedSync (float value) noexcept
{
    // The bounds keep the cast to int defined. NaN fails both comparisons and gives 0, which
    // syncRatioFor() maps to its default.
    return (value > -1000.0f && value < 1000.0f) ? (int) value : 0;
}
} // namespace

int Arpeggiator::computeStepLength() const noexcept
{
    if (settings.sync->load (std::memory_order_relaxed) == 0.0f)
        return freeStepLength (settings.speed->load (std::memory_order_relaxed), sampleRate);

    const auto ratio =
        syncRatioFor (truncatedSpeedSync (settings.speedSync->load (std::memory_order_relaxed)));
    // Uses the last stored tempo, since no host position is at hand here.
    return syncedStepLength (tempo, ratio, sampleRate);
}

//==============================================================================
void Arpeggiator::prepare (double newSampleRate)
{
    jassert (newSampleRate > 0.0);
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : 44100.0;

    stepOrder.resetPosition();
    currentNote = -1;
    stepLength = computeStepLength();
    sampleCounter = stepLength;

    // Reserved here so that adding events on the audio thread need not allocate while they fit.
    output.ensureSize (outputReserveBytes);
}

void Arpeggiator::process (
    int numSamples, juce::MidiBuffer& midi,
    const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    // Done before this block's notes are collected, so notes struck in this block survive the
    // clearing.
    if (clearRequested.exchange (false))
    {
        heldNotes.clear();
        stepNotes.clear();
    }

    const bool on = settings.isOn->load (std::memory_order_relaxed) != 0.0f;

    // An owner that never handed the host's buffer back keeps our storage; the storage it lent
    // us instead serves as the output from here on.
    hostBufferLent = false;

    output.clear();
    outputChanged = false;

    for (const auto event : midi)
    {
        if (on && isNoteOn (event))
            outputChanged = true; // the player's note-ons make way for the steps
        else
            output.addEvent (event.data, event.numBytes, event.samplePosition);
    }

    // Runs while the arpeggiator is off as well, so a chord already held when it is switched on is
    // known. It must read the block before the swap at the end replaces its contents.
    collectNotes (midi);

    if (! on)
    {
        if (! offSweepDone.exchange (true))
            emitFlush();
    }
    else
    {
        // Silences notes the player started before the steps took over. The exchange sets the
        // flag, so later blocks skip the flush for as long as it stays set.
        if (! onSweepDone.exchange (true))
            emitFlush();

        // Comes after collectNotes(), so the rebuilt list includes this block's changes. While the
        // arpeggiator is off the flag is left set and waits.
        if (rangeChanged.exchange (false))
            rebuildSteps (readRange());

        // An empty block lets no time pass: no step falls and nothing is placed in it.
        if (numSamples > 0)
        {
            updateTiming (position);

            // With counter 11000, a block of 64 and a step of 11025, the step falls at offset 25.
            // If the sum only just reaches the step length, the offset would be 64 and is pulled
            // back to 63; a step shortened below the counter gives a negative offset and lands on
            // 0. At most one step falls in a block.
            if (sampleCounter + numSamples >= stepLength)
            {
                const auto stepOffset =
                    juce::jlimit (0, numSamples - 1, stepLength - sampleCounter);

                if (currentNote >= 0)
                {
                    // Added before the new note-on at the same offset, as the buffer keeps the
                    // order of insertion for equal positions; otherwise a repeated note would be
                    // cut off by its own predecessor's note-off.
                    emitNoteOff (currentNote, stepOffset);
                    currentNote = -1;
                }

                nextStep (stepOffset);
            }
        }

        if (stepNotes.isEmpty())
        {
            // With nothing to play, the next chord begins as a fresh pattern, and forgetting the
            // transport lets it run on the stored tempo even if the host is stopped.
            stepOrder.resetDirections();
            restartPending = true;
            transportSeen = false;
            wasPlaying = false;
        }

        if (numSamples > 0)
            sampleCounter = (sampleCounter + numSamples) % stepLength;
    }

    // Sent on the last sample, whether the arpeggiator is on or off, in every non-empty block that
    // ends with no note held.
    if (heldNotes.isEmpty() && numSamples > 0)
        emit (0xb0, 123, 0, numSamples - 1);

    // The rewritten events reach the caller in our own reserved storage: copying them into the
    // host's buffer would grow it here whenever it has less room.
    if (outputChanged)
    {
        midi.swapWith (output);
        hostBufferLent = true;
    }
}

void Arpeggiator::returnHostBuffer (juce::MidiBuffer& midi) noexcept
{
    // Call this with the same buffer once the rewritten events have been read: the swap takes them
    // away and brings back the host's own storage.
    if (hostBufferLent)
    {
        midi.swapWith (output);
        hostBufferLent = false;
    }
}

//==============================================================================
void Arpeggiator::collectNotes (const juce::MidiBuffer& midi) noexcept
{
    bool noteOffSeen = false;
    // Read once, so that all notes added and removed in this block use the same number of copies.
    const auto octaves = readRange();

    for (const auto event : midi)
    {
        if (isNoteOn (event))
            addNote (event.data[1] & 0x7f, juce::jmin (127, (int) event.data[2]), octaves);
        else if (isNoteOff (event))
        {
            noteOffSeen = true;
            removeNote (event.data[1] & 0x7f, octaves);
        }
    }

    // Compared with an empty set, the next chord counts as new and restarts the pattern.
    if (heldNotes.isEmpty())
        previousHeld.clear();
    else
        decideRestart (noteOffSeen);
}

void Arpeggiator::addNote (int note, int noteVelocity, int octaves) noexcept
{
    heldNotes.add (note);
    // Kept apart from noteVelocities, whose entries are shared with octave copies, so
    // rebuildSteps() can restore a held note's own velocity.
    struckVelocities[(size_t) note] = (std::uint8_t) noteVelocity;

    // A re-struck note keeps its first velocity; copies above note 127 are left out.
    for (int copy = note, octave = 0; octave <= octaves && copy <= 127; ++octave, copy += 12)
    {
        stepNotes.add (copy);
        if (noteVelocities[(size_t) copy] == 0)
            noteVelocities[(size_t) copy] = (std::uint8_t) noteVelocity;
    }
}

void Arpeggiator::removeNote (int note, int octaves) noexcept
{
    heldNotes.remove (note);
    struckVelocities[(size_t) note] = 0;

    for (int copy = note, octave = 0; octave <= octaves && copy <= 127; ++octave, copy += 12)
    {
        stepNotes.remove (copy);
        noteVelocities[(size_t) copy] = 0;
    }
}

// Compares the held notes with previousHeld, which is the set at the last restart and not that of
// the last block, because it is replaced only when a restart is decided.
void Arpeggiator::decideRestart (bool noteOffSeen) noexcept
{
    bool restart = false;

    if (heldNotes == previousHeld)
    {
        restart = noteOffSeen; // the same chord struck again within the block
    }
    else
    {
        int missingCount = 0;
        for (int i = 0; i < heldNotes.size(); ++i)
        {
            const auto previous = i < previousHeld.size() ? previousHeld[i] : 0;
            if (! heldNotes.contains (previous))
                ++missingCount;
        }

        // From 60, 64, 67 to 62, 65, 69 all three are missing, so the pattern restarts. Adding 71
        // to the first chord leaves only the empty fourth slot missing, 1 of 4, and the pattern
        // goes on.
        restart =
            missingCount == heldNotes.size(); // a new chord sharing none of the compared notes
    }

    if (restart)
    {
        restartPending = true;
        previousHeld = heldNotes;
    }
}

void Arpeggiator::rebuildSteps (int octaves) noexcept
{
    stepNotes = heldNotes;

    // Clears what earlier octave copies left behind, as the loop below fills only entries that are
    // 0.
    for (int note = 0; note < 128; ++note)
        if (! heldNotes.contains (note))
            noteVelocities[(size_t) note] = 0;

    const int baseCount = heldNotes.size();

    for (int i = 0; i < baseCount; ++i)
    {
        // Walks heldNotes and not stepNotes, which grows inside this loop; otherwise copies would
        // be copied again.
        const auto note = heldNotes[i];

        // A held note whose entry went with another note's octave copy gets its own back.
        if (noteVelocities[(size_t) note] == 0)
            noteVelocities[(size_t) note] = struckVelocities[(size_t) note];

        const auto noteVelocity = noteVelocities[(size_t) note];

        for (int copy = note + 12, octave = 1; octave <= octaves && copy <= 127;
             ++octave, copy += 12)
        {
            stepNotes.add (copy);
            if (noteVelocities[(size_t) copy] == 0)
                noteVelocities[(size_t) copy] = noteVelocity;
        }
    }
}

//==============================================================================
void Arpeggiator::updateTiming (
    const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    // Free running ignores the transport. The counter is kept when the speed changes, so a new
    // speed acts at once, and only a restart makes a step due immediately.
    if (settings.sync->load (std::memory_order_relaxed) == 0.0f)
    {
        stepLength = freeStepLength (settings.speed->load (std::memory_order_relaxed), sampleRate);
        if (restartPending)
            sampleCounter = stepLength;
        return;
    }

    const auto* info = position.hasValue() ? &*position : nullptr;
    const auto hostBpm = info != nullptr ? info->getBpm() : juce::Optional<double>();
    const auto useHostTempo = [this, &hostBpm]
    {
        // If the host gives no usable tempo, the last one stays in force.
        if (hostBpm.hasValue() && std::isfinite (*hostBpm))
            tempo = juce::jlimit (minTempo, maxTempo, *hostBpm);
    };
    const auto speedSync =
        truncatedSpeedSync (settings.speedSync->load (std::memory_order_relaxed));

    if (info != nullptr && (info->getIsPlaying() || info->getIsRecording()))
    {
        updateSyncRatio (speedSync);
        wasPlaying = true;
        transportSeen = true;

        if (const auto signature = info->getTimeSignature();
            signature.hasValue() && signature->denominator > 0)
            timeSignature = *signature;

        const auto ppq = info->getPpqPosition();
        // The host counts in quarter notes; this converts to beats of the time signature, so in
        // 6/8 a position of 3 is beat 6. The limits below keep the cast to int in range.
        const auto beatPosition = ppq.hasValue() ? timeSignature.denominator * 0.25 * *ppq : 0.0;
        const auto beat =
            std::isfinite (beatPosition) ? (int) juce::jlimit (-1.0e9, 1.0e9, beatPosition) : 0;

        if (restartPending)
        {
            // The pattern waits for a new beat or a bar start; without a musical position there
            // is no grid to wait for.
            const auto barStart = info->getPpqPositionOfLastBarStart();
            const bool atBarStart = barStart.hasValue() && (double) beat == *barStart;

            // Having last started on beat 4, a position of 4.6 in 4/4 still waits, and 5.0 starts
            // the pattern. Holding the counter at 0 keeps steps from coming due meanwhile, and the
            // restart stays pending.
            if (ppq.hasValue() && beat <= lastBeat && ! atBarStart)
            {
                sampleCounter = 0;
                return;
            }

            if (velocitySwitch.load (std::memory_order_relaxed))
                velocity.store ((std::uint8_t) velocityRanges[0].next(), std::memory_order_relaxed);

            // Steps lock to the tempo the host gives now, not to the one stored before it started.
            useHostTempo();
            // restartPending is not cleared here but by ArpStepOrder::next(), when process() plays
            // the step that the full counter makes due.
            lastBeat = beat;
            stepLength = syncedStepLength (tempo, syncRatio, sampleRate);
            sampleCounter = stepLength; // the first step falls on this block's first sample
        }
        else
        {
            if (velocitySwitch.load (std::memory_order_relaxed))
            {
                // A velocity is drawn in every block, from one range when a new beat has begun and
                // from another otherwise; a step uses the latest one.
                if (beat > lastBeat)
                {
                    velocity.store ((std::uint8_t) velocityRanges[1].next(),
                                    std::memory_order_relaxed);
                    lastBeat = beat;
                }
                else
                {
                    velocity.store ((std::uint8_t) velocityRanges[2].next(),
                                    std::memory_order_relaxed);
                }
            }

            useHostTempo();
            // Follows tempo changes block by block, while the counter keeps its phase.
            stepLength = syncedStepLength (tempo, syncRatio, sampleRate);
        }
        return;
    }

    // Runs once when the transport stops: the sounding step is silenced and the pattern will start
    // anew.
    if (wasPlaying)
    {
        restartPending = true;
        emitFlush();
        wasPlaying = false;
    }

    if (transportSeen)
    {
        // Stopped with notes held: no step falls (unless a step is shorter than the block).
        sampleCounter = 0;
        // Beat 0 then counts as new when the transport starts again.
        lastBeat = -1;
    }
    else
    {
        // The transport has not run since these notes were first held, so steps run freely at the
        // host's or the last stored tempo.
        updateSyncRatio (speedSync);
        useHostTempo();
        stepLength = syncedStepLength (tempo, syncRatio, sampleRate);
        if (restartPending)
            sampleCounter = stepLength;
    }
}

void Arpeggiator::nextStep (int offset) noexcept
{
    const auto count = stepNotes.size();
    if (count == 0)
        return;

    const auto stepIndex = stepOrder.next (readPattern(), count, restartPending);
    // process() has already ended the previous note and set currentNote to -1, so leaving here
    // keeps the state consistent.
    if (stepIndex < 0)
        return;

    currentNote = stepNotes[stepIndex];

    // In free mode the step takes the velocity its note was struck with; in synced mode
    // updateTiming() has already drawn one.
    if (velocitySwitch.load (std::memory_order_relaxed)
        && settings.sync->load (std::memory_order_relaxed) == 0.0f)
        velocity.store (noteVelocities[(size_t) currentNote], std::memory_order_relaxed);

    const auto noteVelocity = juce::jmin (127, (int) velocity.load (std::memory_order_relaxed));

    // The position in the pattern has moved on by now, so a silent step still takes its turn.
    if (noteVelocity <= 0)
    {
        currentNote = -1; // a velocity-0 note-on would only be read as a note-off
        return;
    }

    emit (0x90, currentNote, noteVelocity, offset);
}

//==============================================================================
void Arpeggiator::emit (std::uint8_t status, int data1, int data2, int samplePosition) noexcept
{
    // Channels 1 to 16 become 0 to 15 in the low four bits: status 0x90 on channel 10 gives 0x99.
    const auto channelBits = (std::uint8_t) ((juce::jlimit (1, 16, outputChannel) - 1) & 0x0f);
    const std::uint8_t bytes[] { (std::uint8_t) ((status & 0xf0) | channelBits),
                                 (std::uint8_t) (data1 & 0x7f), (std::uint8_t) (data2 & 0x7f) };
    output.addEvent (bytes, 3, samplePosition);
    // Makes process() hand the rewritten buffer over at the end of the block.
    outputChanged = true;
}

void Arpeggiator::emitNoteOff (int note, int samplePosition) noexcept
{
    emit (0x80, note, 0, samplePosition);
}

void Arpeggiator::emitFlush() noexcept
{
    // All go to sample 0, so a step added later in the same block, even at offset 0, comes after
    // them and sounds.
    for (int note = 0; note < 128; ++note)
        emitNoteOff (note, 0);
}

} // namespace zr5
