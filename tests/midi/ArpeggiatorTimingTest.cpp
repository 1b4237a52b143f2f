/*
 * Checks when steps fall: their spacing in free and synced mode, the limits on speed and tempo,
 * and the wait for a beat after a restart. ArpRig plays the host, so a test sets the tempo, starts
 * or stops the transport, runs enough blocks and looks at the absolute times of the note-ons. A
 * synced first step starts on a block boundary rather than on the exact beat, so several expected
 * times are multiples of the block size. Step lengths are also read directly from the arpeggiator.
 */
#include "engine/midi/Arpeggiator.h"

#include "ArpRig.h"

#include <gtest/gtest.h>

#include <limits>

namespace zr5
{

using test::ArpRig;
using test::Events;
using test::noteOns;

namespace
{
// Distances between neighbouring note-ons, so n note-ons give n - 1 values and fewer than two give
// none.
std::vector<juce::int64> spacings (const Events& events)
{
    std::vector<juce::int64> result;
    const auto ons = noteOns (events);
    for (size_t i = 1; i < ons.size(); ++i)
        result.push_back (ons[i].time - ons[i - 1].time);
    return result;
}
} // namespace

TEST (ArpeggiatorTiming, FreeStepLengths)
{
    struct Case
    {
        double rate;
        float speed;
        int block;
        int expected;
    };
    // The lengths fit 1.5 s divided by (1 + 38 * speed), rounded up to whole samples. For speed
    // 0.5 at 44100 Hz that is 66150 / 20 = 3307.5, hence 3308.
    const Case cases[] {
        { 44100.0, 0.5f, 512, 3308 },  // about 75 ms
        { 44100.0, 0.0f, 512, 66150 }, // 1.5 s
        { 48000.0, 1.0f, 256, 1847 },  // about 38 ms
        { 96000.0, 0.25f, 1024, 13715 }, { 48000.0, 0.5f, 77, 3600 },
    };

    for (auto& c : cases)
    {
        ArpRig rig (c.rate, c.block);
        rig.settings.speed = c.speed;
        rig.press (60);
        rig.press (64);
        // Five steps fall at 0, 1, 2, 3 and 4 lengths. The extra block makes sure the fifth is
        // reached, and the run still ends before a sixth: with 3308 it covers 13824 samples, past
        // 13232 and short of 16540.
        const auto out = rig.runFor ((juce::int64) c.expected * 4 + c.block);
        EXPECT_EQ (rig.arp.getStepLength(), c.expected);
        ASSERT_EQ (noteOns (out).size(), 5u) << c.rate << " " << c.speed;
        EXPECT_EQ (noteOns (out)[0].time, 0);
        for (auto gap : spacings (out))
            EXPECT_EQ (gap, c.expected) << c.rate << " " << c.speed;
    }
}

TEST (ArpeggiatorTiming, AStepShorterThanTheBlockStillGivesOneStepPerBlock)
{
    ArpRig rig (44100.0, 4096);
    rig.settings.speed = 1.0f; // 1697 samples
    rig.press (60);
    const auto ons = noteOns (rig.run (10));
    ASSERT_EQ (ons.size(), 10u);
    // Integer division gives the number of the block a step falls in. Two or three steps of 1697
    // samples would have room in a block of 4096, yet each block has just one.
    for (size_t i = 0; i < ons.size(); ++i)
        EXPECT_EQ (ons[i].time / 4096, (juce::int64) i);
}

TEST (ArpeggiatorTiming, SpeedFromOutsideIsClampedIntoItsRange)
{
    struct Case
    {
        float speed;
        int expected;
    };
    // Values below the range act like 0 and those above it like 1. Not-a-number compares false
    // with everything, so ordinary limits would let it through; it gives the same length as speed
    // 0.5.
    const Case cases[] {
        { -0.5f, 66150 },
        { -1.0f / 38.0f, 66150 }, // would divide by zero
        { 7.0f, 1697 },
        { std::numeric_limits<float>::quiet_NaN(), 3308 },
        { std::numeric_limits<float>::infinity(), 1697 },
    };
    for (auto& c : cases)
    {
        ArpRig rig;
        rig.settings.speed = c.speed;
        rig.press (60);
        // The speed was changed after the rig had prepared the arpeggiator, so a block has to run
        // before the length reflects it.
        rig.run (1);
        EXPECT_EQ (rig.arp.getStepLength(), c.expected) << c.speed;
    }
    EXPECT_EQ (ArpSettings::clampedSpeed (1.5f), 1.0f);
    EXPECT_EQ (ArpSettings::clampedSpeed (-2.0f), 0.0f);
    EXPECT_EQ (ArpSettings::clampedSpeed (0.3f), 0.3f);
}

TEST (ArpeggiatorTiming, PrepareUsesTheNewSampleRate)
{
    ArpSettings settings;
    settings.sync = 0.0f;
    Arpeggiator arp (settings);
    arp.prepare (48000.0);
    // The length is ready right after prepare, without a block. The default speed gives 75 ms,
    // which is 3600 samples here and twice that at double the rate.
    EXPECT_EQ (arp.getStepLength(), 3600);
    arp.prepare (96000.0);
    EXPECT_EQ (arp.getStepLength(), 7200);

    settings.sync = 1.0f; // synced at the starting tempo of 120
    arp.prepare (44100.0);
    // Half a beat: a beat at 120 is 22050 samples.
    EXPECT_EQ (arp.getStepLength(), 11025);
}

TEST (ArpeggiatorTiming, SyncRatios)
{
    // The ratios are step lengths in beats, from one and a half down to a sixteenth. Index 10 and
    // the -1 below lie outside the table and give the same value as index 0.
    const float expected[] { 1.5f,   1.0f,  0.8333333f, 0.75f,   0.5f, 0.41666666f,
                             0.375f, 0.25f, 0.125f,     0.0625f, 1.5f };
    for (int speedSync = 0; speedSync <= 10; ++speedSync)
        EXPECT_EQ (Arpeggiator::syncRatioFor (speedSync), expected[speedSync]) << speedSync;
    EXPECT_EQ (Arpeggiator::syncRatioFor (-1), 1.5f);
}

TEST (ArpeggiatorTiming, SyncedStepLengths)
{
    struct Case
    {
        double rate;
        double bpm;
        float speedSync;
        int expected;
    };
    // The length is the beat in samples times the ratio. At 44100 Hz and 120 beats per minute,
    // note value 9 gives 22050 * 0.0625 = 1378.125, which becomes 1378.
    const Case cases[] {
        { 48000.0, 120.0, 4, 12000 },   { 44100.0, 90.0, 1, 29400 }, { 44100.0, 150.0, 7, 4410 },
        { 44100.0, 120.0, 9, 1378 },    { 44100.0, 60.0, 0, 66150 }, { 48000.0, 120.0, 8, 3000 },
        { 44100.0, 500.0, 1, 8820 },    // 300 at most
        { 44100.0, 140.0, 4.7f, 9450 }, // the note value is truncated
    };

    for (auto& c : cases)
    {
        ArpRig rig (c.rate, 512);
        rig.settings.sync = 1.0f;
        rig.settings.speedSync = c.speedSync;
        rig.bpm = c.bpm;
        // Beat 1.0 is a whole beat, so the first step comes at sample 0 instead of waiting.
        rig.play (1.0);
        rig.press (60);
        rig.press (67);
        const auto out = rig.runFor ((juce::int64) c.expected * 4 + 512);
        EXPECT_EQ (rig.arp.getStepLength(), c.expected) << c.bpm << " " << c.speedSync;
        ASSERT_GE (noteOns (out).size(), 5u) << c.bpm << " " << c.speedSync;
        EXPECT_EQ (noteOns (out)[0].time, 0);
        for (auto gap : spacings (out))
            EXPECT_EQ (gap, c.expected) << c.bpm << " " << c.speedSync;
    }
}

TEST (ArpeggiatorTiming, TempoIsClampedAndStartsAt120)
{
    ArpRig rig;
    rig.settings.sync = 1.0f;
    EXPECT_EQ (rig.arp.getTempo(), 120.0);

    rig.hostGivesPosition = true; // stopped, no notes: the tempo follows the host
    // The order of the rows matters: an invalid tempo keeps the one before it, so the last row
    // expects the 133 of the row above.
    for (auto [bpm, expected] : { std::pair { 10.0, 20.0 },
                                  { 500.0, 300.0 },
                                  { 133.0, 133.0 },
                                  { std::numeric_limits<double>::quiet_NaN(), 133.0 } })
    {
        rig.bpm = bpm;
        rig.run (1);
        EXPECT_EQ (rig.arp.getTempo(), expected) << bpm;
    }
}

TEST (ArpeggiatorTiming, WithoutTransportSyncedStepsRunAtTheTempo)
{
    ArpRig rig; // the standalone: no position at all
    rig.settings.sync = 1.0f;
    rig.settings.speedSync = 4.0f;
    rig.press (60);
    // With no host tempo to follow, the starting tempo of 120 applies, and note value 4 is half a
    // beat of 22050 samples.
    for (auto gap : spacings (rig.runFor (11025 * 4 + 512)))
        EXPECT_EQ (gap, 11025);
}

TEST (ArpeggiatorTiming, TransportStopFlushesAndRestartsThePattern)
{
    ArpRig rig;
    rig.settings.sync = 1.0f;
    rig.settings.speedSync = 4.0f; // half a beat: 11025 samples at 120
    rig.play();
    for (auto note : { 60, 64, 67 })
        rig.press (note);
    // The run is rounded up to 44 blocks, or 22528 samples, which takes in the steps at 0, 11025
    // and 22050.
    EXPECT_EQ (test::noteOnNumbers (rig.runFor (11025 * 2)), (std::vector<int> { 60, 64, 67 }));

    rig.stop();
    const auto stopAt = rig.now;
    const auto stopped = rig.runFor (44100);
    int flushed = 0;
    for (auto& e : stopped)
        if (e.isNoteOff() && e.time == stopAt && e.status == 0x81)
            ++flushed;
    // A lower bound, because the note-off of the step still sounding may share this sample with
    // the 128 of the flush.
    EXPECT_GE (flushed, 128);
    EXPECT_TRUE (noteOns (stopped).empty());
    // Stopping silences the steps but does not forget the keys, so play can resume without a new
    // press.
    EXPECT_EQ (rig.arp.getHeldNotes().size(), 3);

    // Beat 8 starts a bar, so the first step is due at the very start of the block.
    rig.play (8.0);
    const auto restartAt = rig.now;
    const auto ons = noteOns (rig.run (1));
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0].time, restartAt);
    EXPECT_EQ (ons[0].data1, 60); // from the start of the pattern
}

TEST (ArpeggiatorTiming, ARestartWaitsForTheNextBeat)
{
    ArpRig rig;
    rig.settings.sync = 1.0f;
    rig.settings.speedSync = 4.0f;
    rig.play (1.0); // beat 1 of the first bar
    rig.press (60);
    // The release falls in the block starting at 4608 and the next press in the one at 5632. The
    // block between them runs with no key held, so 64 counts as a new chord.
    rig.release (60, 5000);
    rig.press (64, 100, 6000);
    const auto ons = noteOns (rig.runFor (30000));
    ASSERT_GE (ons.size(), 2u);
    EXPECT_EQ (ons[0].time, 0);
    EXPECT_EQ (ons[1].data1, 64);
    // The old rhythm would have put a step at 11025. The restart skips it and waits for the beat.
    EXPECT_EQ (ons[1].time, 22528); // the first block starting in beat 2 (sample 22050)
}

TEST (ArpeggiatorTiming, HostPreRollNeverDividesByZero)
{
    // Straight into a synced block with a negative position, no prepare.
    ArpSettings settings;
    settings.isOn = 1.0f;
    Arpeggiator arp (settings);
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (true);
    info.setPpqPosition (-2.5);
    // Bars are four beats long and start at multiples of four, so -2.5 lies in the bar that starts
    // at -4.
    info.setPpqPositionOfLastBarStart (-4.0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    arp.process (512, midi, info);
    EXPECT_GE (arp.getStepLength(), 1);

    // Prepared, the pre-roll counts in: the first step waits for beat 0.
    ArpRig rig;
    rig.settings.sync = 1.0f;
    rig.play (-2.5);
    rig.press (60);
    const auto ons = noteOns (rig.runFor (44100));
    ASSERT_FALSE (ons.empty());
    // From -2.5 to -1 is 1.5 beats of 22050 samples, or 33075. The next block start after that is
    // 65 * 512 = 33280.
    EXPECT_EQ (ons[0].time, 33280); // ppq -1 is passed at sample 33075

    // A rate so low that a step would round to no samples at all.
    ArpRig tiny (1.0, 4);
    tiny.settings.sync = 1.0f;
    tiny.settings.speedSync = 9.0f;
    tiny.bpm = 300.0;
    tiny.play();
    tiny.press (60);
    const auto tinyOns = noteOns (tiny.run (8));
    // A beat is 0.2 samples here and a sixteenth of it 0.0125, so the length is held at its
    // minimum of 1. Each of the eight blocks of four samples still gives one step.
    EXPECT_EQ (tiny.arp.getStepLength(), 1);
    EXPECT_EQ (tinyOns.size(), 8u);
}

} // namespace zr5
