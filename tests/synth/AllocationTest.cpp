// The audio thread never allocates and takes no lock but the voice lock.

#include "EngineTestSupport.h"

#include "tests/support/RealtimeWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace zr5
{

// The same MIDI sequence runs once unwatched, then under a fresh watch for each voice mode:
// before, during and after bypass. Any allocation, or any lock but the synth's own, fails that
// mode.
TEST (Allocation, EngineRendersWithoutAllocating)
{
    if (! test::RealtimeWatch::isAvailable())
        GTEST_SKIP() << "allocations are not counted in this build";

    test::EngineRig rig (48000.0, 256);
    test::EngineValues::set (rig.values.p.lfoFadeAmount, 0.3f);
    test::EngineValues::set (rig.values.p.glideMod, 0.2f);

    // Filled before any watch exists, since adding events allocates on this same thread.
    juce::MidiBuffer midi[4];
    for (int note = 40; note < 52; ++note) // more notes than voices: stealing
        midi[0].addEvent (juce::MidiMessage::noteOn (1, note, 0.7f), note - 40);
    midi[1].addEvent (juce::MidiMessage::pitchWheel (1, 12000), 10);
    // The pedal goes down a block ahead of the note-offs, so they arrive while it is held; midi[3]
    // lifts it.
    midi[1].addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 20);
    for (int note = 40; note < 52; ++note)
        midi[2].addEvent (juce::MidiMessage::noteOff (1, note), 100);
    midi[3].addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
    midi[3].addEvent (juce::MidiMessage::allNotesOff (1), 50);

    juce::AudioBuffer<float> buffer (2, 256);
    auto run = [&]
    {
        for (auto& events : midi)
        {
            buffer.clear();
            rig.engine.process (buffer, events, buffer);
        }
        // 20 blocks of 256 samples are 5120, about 107 ms at 48 kHz, rendered with no new events.
        for (int block = 0; block < 20; ++block)
        {
            juce::MidiBuffer none;
            rig.engine.process (buffer, none, buffer);
        }
    };

    run(); // the first pass may size what prepare could not know
    for (int mode : { 1, 0 })
    {
        // Switched before the watch is made, so the cost of changing mode is not counted.
        rig.engine.applyVoiceMode (mode);
        test::RealtimeWatch watch (&rig.engine.getSynth().getLock());
        run();
        rig.engine.bypassActive = true;
        run();
        rig.engine.bypassActive = false;
        run();
        // Taken before the expectation, whose failure message allocates strings.
        const auto report = watch.finish();
        EXPECT_TRUE (report.clean()) << "voice mode " << mode << ": " << report.describe();
        rig.engine.resumeAfterBypass();
    }
}

} // namespace zr5
