/*
 * Drives the arpeggiator block by block and checks which events come out, on which channel, with
 * which velocity and at which sample. Where StepRig is used, one block gives one step, so running
 * n blocks with a key held reads off n steps of the pattern. Input is scheduled before a run and
 * takes effect in the block that covers its time, and settings are changed between runs. A new
 * range or an on/off switch also needs its flag set by hand. ArpRig marks both switching sweeps as
 * done, so the test of the sweeps drives an Arpeggiator directly.
 */
#include "engine/midi/Arpeggiator.h"

#include "ArpRig.h"

#include <gtest/gtest.h>

#include <set>

namespace zr5
{

using test::ArpRig;
using test::Events;
using test::noteOnNumbers;
using test::noteOns;

namespace
{
/** 1000 Hz at full speed gives 39-sample steps: one step in every 64-sample block. */
struct StepRig : ArpRig
{
    StepRig()
        : ArpRig (1000.0, 64)
    {
        // The base constructor has already called prepare, so this speed takes effect in the
        // blocks run afterwards. A step shorter than the block still gives a single step per
        // block, which lets the tests count steps by counting blocks.
        settings.speed = 1.0f;
    }
};
} // namespace

TEST (Arpeggiator, PatternTable)
{
    struct Case
    {
        float pattern;
        float range;
        std::vector<int> held;
        std::vector<int> expected;
    };
    // Pattern 0 goes up, 1 down, 2 up and back down, 3 down and back up; the turning notes are not
    // repeated. Range adds octave copies of the held notes: 60 and 64 with range 1 make the steps
    // 60, 64, 72, 76, and pattern 2 plays them as 60, 64, 72, 76, 72, 64, 60. A copy that lands on
    // another held note is merged with it.
    const Case cases[] {
        { 0, 1, { 60, 64, 67 }, { 60, 64, 67, 72, 76, 79, 60, 64 } },
        { 0, 0, { 60, 64, 67 }, { 60, 64, 67, 60, 64 } },
        { 0, 2, { 60 }, { 60, 72, 84, 60 } },
        { 0, 3, { 60 }, { 60, 72, 84, 96, 60 } },
        { 0, 1, { 60, 72 }, { 60, 72, 84, 60 } }, // 72 is one step
        { 1, 0, { 60, 62, 64, 65 }, { 65, 64, 62, 60, 65, 64 } },
        { 1, 1, { 60 }, { 72, 60, 72 } },
        { 2, 0, { 60, 64, 67 }, { 60, 64, 67, 64, 60, 64, 67 } },
        { 2, 1, { 60, 64 }, { 60, 64, 72, 76, 72, 64, 60, 64 } },
        { 3, 0, { 60, 64, 67 }, { 67, 64, 60, 64, 67, 64, 60 } },
        { 3, 2, { 60 }, { 84, 72, 60, 72, 84 } },
        { 5, 0, { 60 }, {} },                    // no such pattern
        { 0.5f, 0, { 60 }, {} },                 // patterns are whole numbers
        { 0, 1.5f, { 60, 64 }, { 60, 64, 60 } }, // no such range: no octaves
        { 0, 4, { 60 }, { 60, 60 } },
    };

    for (auto& c : cases)
    {
        // A fresh rig for each case, so neither held notes nor the pattern position carry over.
        StepRig rig;
        rig.settings.pattern = c.pattern;
        rig.settings.range = c.range;
        for (auto note : c.held)
            rig.press (note);

        // One block is run per expected step, which makes the two lists comparable element by
        // element.
        EXPECT_EQ (noteOnNumbers (rig.run ((int) c.expected.size())), c.expected)
            << "pattern " << c.pattern << " range " << c.range;
    }
}

TEST (Arpeggiator, RandomPatternIsRepeatableForASeed)
{
    auto play = [] (juce::int64 seed)
    {
        StepRig rig;
        // This replaces the fixed seed set by the rig's constructor, and it must happen before the
        // first block draws a step.
        rig.arp.setRandomSeed (seed);
        rig.settings.pattern = 4.0f;
        rig.settings.range = 1.0f;
        for (auto note : { 60, 64, 67 })
            rig.press (note);
        return noteOnNumbers (rig.run (120));
    };

    const auto first = play (11);
    EXPECT_EQ (first.size(), 120u);
    EXPECT_EQ (play (11), first);
    EXPECT_NE (play (12), first);
    // Three held notes and one octave copy of each make six steps. The set comparison demands that
    // 120 draws reach all of them and nothing else.
    EXPECT_EQ (std::set<int> (first.begin(), first.end()),
               (std::set<int> { 60, 64, 67, 72, 76, 79 }));
}

TEST (Arpeggiator, OnlyTheStepsGoOutWhileOnAndEverythingPassesWhileOff)
{
    StepRig rig;
    rig.press (60, 100, 5);
    rig.schedule (0xb0, 7, 99, 6);
    rig.release (61, 7);
    auto out = rig.run (1);

    ASSERT_EQ (noteOns (out).size(), 1u);
    EXPECT_EQ (noteOns (out)[0].status, 0x91); // on channel 2, not the player's note-on
    // The key goes down at sample 5 but the step sounds at sample 0: a block's notes count for the
    // whole block, whatever their position in it.
    EXPECT_EQ (noteOns (out)[0].time, 0);
    bool controllerSeen = false, noteOffSeen = false;
    for (auto& e : out)
    {
        // Events other than note-ons keep their own sample time and channel while the arpeggiator
        // is on.
        controllerSeen |= (e.status == 0xb0 && e.data1 == 7 && e.time == 6);
        noteOffSeen |= (e.status == 0x80 && e.data1 == 61 && e.time == 7);
    }
    EXPECT_TRUE (controllerSeen);
    EXPECT_TRUE (noteOffSeen);

    rig.settings.isOn = 0.0f;
    // No time is given, so the note is scheduled at the start of the next block, sample 64.
    rig.press (64, 90);
    out = rig.run (1);
    ASSERT_EQ (noteOns (out).size(), 1u);
    EXPECT_EQ (noteOns (out)[0].status, 0x90);
    EXPECT_EQ (noteOns (out)[0].data1, 64);
    // The two are 60, still held from the first block, and 64, pressed while off. The release of
    // 61, which was never pressed, took nothing away.
    EXPECT_EQ (rig.arp.getHeldNotes().size(), 2); // tracked while off
}

TEST (Arpeggiator, ReleasingNotesWhileArpeggiating)
{
    StepRig rig;
    for (auto note : { 60, 64, 67 })
        rig.press (note);
    EXPECT_EQ (noteOnNumbers (rig.run (3)), (std::vector<int> { 60, 64, 67 }));

    // Two keys stay down, so this release shortens the list of steps without restarting the
    // pattern.
    rig.release (64);
    auto out = rig.run (4);
    EXPECT_EQ (noteOnNumbers (out), (std::vector<int> { 67, 60, 67, 60 })); // goes on from 67

    // Each step ends the one before it, at the same sample.
    for (auto& on : noteOns (out))
    {
        bool endedBefore = false;
        for (auto& e : out)
            endedBefore |= (e.isNoteOff() && e.status == 0x81 && e.time == on.time);
        EXPECT_TRUE (endedBefore) << on.time;
    }

    rig.release (60);
    rig.release (67);
    // Seven blocks of 64 samples have run, so this is sample 448, the origin for the block offsets
    // checked below.
    const auto lastBlockStart = rig.now;
    out = rig.run (3);
    EXPECT_TRUE (noteOns (out).empty());
    ASSERT_FALSE (out.empty());
    EXPECT_TRUE (out.back().isAllNotesOff());
    EXPECT_EQ (out.back().status, 0xb1);
    int allNotesOff = 0;
    for (auto& e : out)
        if (e.isAllNotesOff())
        {
            // The event sits on the last sample of its block: with blocks starting at 448, 512 and
            // 576 the times are 511, 575 and 639, each at offset 63.
            EXPECT_EQ ((e.time - lastBlockStart) % 64, 63);
            ++allNotesOff;
        }
    EXPECT_EQ (allNotesOff, 3);

    // Holding 60 and 72 an octave apart: releasing 60 takes 72 off the steps although it is held.
    StepRig octaves;
    // The steps are first 60, 72 and 84, where 72 is both a held note and the copy of 60.
    octaves.settings.range = 1.0f;
    octaves.press (60);
    octaves.press (72);
    octaves.run (1);
    octaves.release (60);
    octaves.run (1);
    // Releasing 60 removes 60 and its copy 72. What remains is 84, the copy of 72.
    ASSERT_EQ (octaves.arp.getStepNotes().size(), 1);
    EXPECT_EQ (octaves.arp.getStepNotes()[0], 84);
    EXPECT_TRUE (octaves.arp.getHeldNotes().contains (72));
}

TEST (Arpeggiator, ANewChordRestartsThePatternAndAnAddedNoteDoesNot)
{
    StepRig rig;
    rig.press (60);
    rig.press (64);
    rig.run (1); // 60
    // The steps become 60, 62, 64 while the position stays just past the first one, so 62 comes
    // next.
    rig.press (62);
    EXPECT_EQ (noteOnNumbers (rig.run (2)), (std::vector<int> { 62, 64 })); // keeps going

    // These releases and the two presses share one sample time, and the buffer keeps events of
    // equal time in the order they were added. The held notes therefore run empty before 70
    // arrives, and that is what makes it a new chord; with the presses first, the old notes would
    // still be held.
    rig.release (60);
    rig.release (62);
    rig.release (64);
    rig.press (70);
    rig.press (75);
    EXPECT_EQ (noteOnNumbers (rig.run (2)), (std::vector<int> { 70, 75 })); // from the start
}

TEST (Arpeggiator, RangeChangeRebuildsTheSteps)
{
    StepRig rig;
    rig.press (60);
    rig.press (64);
    rig.run (1);
    rig.settings.range = 2.0f;
    // The steps are a stored list, so a new range is announced with this flag. The next block
    // rebuilds the list and clears the flag.
    rig.arp.rangeChanged = true;
    rig.run (1);
    EXPECT_FALSE (rig.arp.rangeChanged.load());
    const auto& steps = rig.arp.getStepNotes();
    ASSERT_EQ (steps.size(), 6);
    // The list is 60, 64, 72, 76, 84, 88, so its last entry is 64 plus two octaves.
    EXPECT_EQ (steps[5], 88);
}

TEST (Arpeggiator, SweepsAll128NotesWhenSwitched)
{
    // Built without ArpRig, whose constructor marks both sweeps as done.
    ArpSettings settings;
    Arpeggiator arp (settings);
    arp.prepare (44100.0);
    juce::MidiBuffer midi;

    // Counts the note-offs in the buffer and checks that they run upward from note 0 on channel 2,
    // all at the first sample. Other events in the buffer are passed over.
    auto sweepCount = [&midi]
    {
        int expectedNote = 0;
        for (const auto m : midi)
            if ((m.data[0] & 0xf0) == 0x80)
            {
                EXPECT_EQ (m.data[0], 0x81);
                EXPECT_EQ (m.data[1], expectedNote++);
                EXPECT_EQ (m.samplePosition, 0);
            }
        return expectedNote;
    };

    arp.process (256, midi, {}); // off, never flushed
    EXPECT_EQ (sweepCount(), 128);
    EXPECT_TRUE (arp.offSweepDone.load());
    // Input and output share the buffer, so without clearing it the old sweep would be fed in and
    // counted again.
    midi.clear();
    arp.process (256, midi, {});
    EXPECT_EQ (sweepCount(), 0);

    settings.isOn = 1.0f; // the strip switches on
    // Changing the setting alone requests no sweep; whoever switches clears the flag of the new
    // state as well.
    arp.onSweepDone = false;
    midi.clear();
    arp.process (256, midi, {});
    EXPECT_EQ (sweepCount(), 128);
    midi.clear();
    arp.process (256, midi, {});
    EXPECT_EQ (sweepCount(), 0);

    arp.offSweepDone = false; // only the flag of the state in force counts
    midi.clear();
    arp.process (256, midi, {});
    EXPECT_EQ (sweepCount(), 0);

    // The off flag was cleared while the arpeggiator was on and has been waiting since. Now that
    // off is the state in force, the sweep goes out.
    settings.isOn = 0.0f;
    midi.clear();
    arp.process (256, midi, {});
    EXPECT_EQ (sweepCount(), 128);
}

TEST (Arpeggiator, AllNotesOffEndsEveryBlockWithoutHeldNotes)
{
    for (float on : { 0.0f, 1.0f })
        for (int n : { 1, 17, 512 })
        {
            ArpRig rig (44100.0, n);
            rig.settings.isOn = on;
            const auto out = rig.run (3);
            // With no key held, each block gives a single event, in either state of the switch.
            ASSERT_EQ (out.size(), 3u) << on << " " << n;
            for (int b = 0; b < 3; ++b)
            {
                EXPECT_TRUE (out[(size_t) b].isAllNotesOff());
                EXPECT_EQ (out[(size_t) b].status, 0xb1);
                // The last sample of block b: for blocks of 17 the times are 16, 33 and 50, and
                // for blocks of one sample 0, 1 and 2.
                EXPECT_EQ (out[(size_t) b].time, (juce::int64) (b * n + n - 1));
            }
        }

    ArpRig held;
    held.press (60);
    for (auto& e : held.run (4))
        EXPECT_FALSE (e.isAllNotesOff());

    // An empty block lets no time pass and places nothing, not even at position -1.
    ArpRig empty;
    Events out;
    empty.runBlock (0, out);
    EXPECT_TRUE (out.empty());
    empty.press (60);
    // The rig widens its input window to at least one sample, so an event at the current time is
    // delivered even to an empty block.
    empty.runBlock (0, out);
    EXPECT_TRUE (out.empty()); // the note-on is taken, no step falls
    EXPECT_EQ (empty.arp.getHeldNotes().size(), 1);
    // The empty block did not move the clock, so this run starts at the same sample and delivers
    // the note-on again. The key stays a single held note and the first step is due at once.
    EXPECT_EQ (noteOnNumbers (empty.run (1)), (std::vector<int> { 60 }));
}

TEST (Arpeggiator, ClearNotesIsCarriedOutByTheNextBlock)
{
    StepRig rig;
    rig.press (60);
    rig.press (64);
    rig.run (2);
    rig.arp.clearNotes(); // as from the message thread
    // The call only leaves a request. The held notes stay untouched until the audio side picks it
    // up, so the two threads do not change the list at the same time.
    EXPECT_EQ (rig.arp.getHeldNotes().size(), 2);
    const auto out = rig.run (1);
    EXPECT_TRUE (rig.arp.getHeldNotes().isEmpty());
    EXPECT_TRUE (noteOns (out).empty());
    EXPECT_TRUE (out.back().isAllNotesOff());
}

TEST (Arpeggiator, VelocitySwitch)
{
    // Off: the fixed velocity, whatever the player struck.
    StepRig fixed;
    fixed.press (60, 30);
    fixed.press (64, 90);
    // A run of four steps covers both notes twice, struck at 30 and 90.
    for (auto& e : noteOns (fixed.run (4)))
        EXPECT_EQ (e.data2, 127);

    // On, free: each step (octave copies included) has its held note's velocity.
    StepRig player;
    player.arp.velocitySwitch = true;
    player.settings.range = 1.0f;
    player.press (60, 30);
    player.press (64, 90);
    std::vector<int> velocities;
    for (auto& e : noteOns (player.run (5)))
        velocities.push_back (e.data2);
    // The steps are 60, 64, 72, 76 and 60 again; 72 takes its velocity from 60, and 76 from 64.
    EXPECT_EQ (velocities, (std::vector<int> { 30, 90, 30, 90, 30 }));

    // A re-struck note keeps its first velocity.
    player.release (64);
    // After a release the key counts as newly struck, so 20 replaces 90. The press at 120 further
    // down comes without a release and changes nothing. Note 60 stays held throughout, so the
    // pattern does not restart.
    player.press (64, 20);
    player.run (1);
    player.press (64, 120);
    // 60 and 72 are multiples of 12 and belong to the key struck at 30; 64 and 76 belong to the
    // one struck at 20.
    for (auto& e : noteOns (player.run (4)))
        EXPECT_EQ (e.data2, e.data1 % 12 == 0 ? 30 : 20) << e.data1;
}

TEST (Arpeggiator, SyncedVelocitiesFollowTheAccentRanges)
{
    ArpRig rig (44100.0, 512);
    rig.settings.sync = 1.0f;
    rig.settings.speedSync = 7.0f; // a quarter beat: four steps per beat
    rig.arp.velocitySwitch = true;
    rig.play();
    rig.press (60);
    const auto steps = noteOns (rig.runFor (44100 * 4));
    ASSERT_GT (steps.size(), 20u);

    // At 120 beats per minute and 44100 Hz a beat lasts 22050 samples.
    const auto beatAt = [] (juce::int64 sample)
    { return (int) std::floor ((double) sample / 22050.0); };
    for (size_t i = 0; i < steps.size(); ++i)
    {
        // Beats are noticed per block, not per sample, so the step's time is rounded down to the
        // start of its block. Block 22016 still starts in beat 0 and block 22528 in beat 1, so a
        // step within the latter has the accent of a new beat.
        const auto blockStart = steps[i].time / 512 * 512;
        const auto v = steps[i].data2;
        // The velocities vary within bands 15 wide that do not overlap: 95 to 109, 80 to 94, and
        // 65 to 79. The first step is handled on its own because it has no earlier block to
        // compare with.
        if (i == 0)
            EXPECT_TRUE (v >= 95 && v < 110) << v; // the restart accent
        else if (beatAt (blockStart) > beatAt (blockStart - 512))
            EXPECT_TRUE (v >= 80 && v < 95) << v << " at " << steps[i].time; // a new beat
        else
            EXPECT_TRUE (v >= 65 && v < 80) << v << " at " << steps[i].time;
    }
}

TEST (Arpeggiator, NeverPlaysANoteThatIsNotAStep)
{
    // Up-down at its top, then three of five notes released: the position lies beyond the list.
    StepRig rig;
    rig.settings.pattern = 2.0f;
    for (auto note : { 60, 62, 64, 65, 67 })
        rig.press (note);
    EXPECT_EQ (noteOnNumbers (rig.run (5)), (std::vector<int> { 60, 62, 64, 65, 67 }));
    for (auto note : { 62, 64, 65 })
        rig.release (note);
    // Only 60 and 67 are left as steps, while the position still refers to the fifth of five.
    EXPECT_EQ (noteOnNumbers (rig.run (4)), (std::vector<int> { 67, 60, 67, 60 }));

    // Octave copies above 127 are left out rather than wrapped to low notes.
    StepRig high;
    high.settings.range = 3.0f;
    high.press (100);
    high.press (120);
    // 120 has no copies, as 132 is already too high, and 100 keeps 112 and 124 but not 136.
    // Sorted, the steps are 100, 112, 120, 124, and then the pattern starts over.
    EXPECT_EQ (noteOnNumbers (high.run (5)), (std::vector<int> { 100, 112, 120, 124, 100 }));
}

TEST (Arpeggiator, AHeldNoteKeepsItsVelocityAfterARebuild)
{
    // 60 and 72 held, range 1: releasing 60 drops 72's velocity with its copy; a range change
    // brings 72 back as a step, which must sound with the velocity it was struck with.
    StepRig rig;
    rig.arp.velocitySwitch = true;
    rig.settings.range = 1.0f;
    rig.press (60, 40);
    rig.press (72, 80);
    rig.run (1);
    rig.release (60);
    rig.run (1);
    rig.settings.range = 0.0f;
    rig.arp.rangeChanged = true;
    const auto steps = noteOns (rig.run (3));
    // noteOns skips a note-on with velocity 0, which MIDI treats as a note-off, so a lost velocity
    // would already show here as a missing step.
    ASSERT_EQ (steps.size(), 3u);
    for (auto& e : steps)
    {
        EXPECT_EQ (e.data1, 72);
        EXPECT_GT (e.data2, 0);
    }
}

TEST (Arpeggiator, ProcessAllocatesNothing)
{
    ArpRig rig (44100.0, 256);
    rig.settings.range = 3.0f;
    rig.settings.speed = 1.0f;
    rig.arp.velocitySwitch = true;
    // 43 keys, from 0 to 126, with velocities from 1 to 127. Zero has to be avoided because it
    // would turn the press into a release.
    for (int note = 0; note < 128; note += 3)
        rig.press (note, 1 + note % 127);
    rig.release (30, 2000);
    // Requests the first of the three flushes. Stopping the transport brings the second and
    // switching off the third.
    rig.arp.onSweepDone = false;

    rig.run (20);
    rig.settings.sync = 1.0f;
    rig.play();
    rig.run (20);
    rig.stop();
    rig.run (5);
    // The clear request and the switch to off are both pending when the next block starts, so that
    // block handles them together.
    rig.arp.clearNotes();
    rig.settings.isOn = 0.0f;
    rig.arp.offSweepDone = false;
    rig.run (5);
    EXPECT_GT (rig.eventsOut, 3 * 128); // three flushes and the steps went out
    // The rig counts only inside process, and its buffer had its storage reserved beforehand.
    EXPECT_EQ (rig.allocationsInProcess, 0);
}

} // namespace zr5
