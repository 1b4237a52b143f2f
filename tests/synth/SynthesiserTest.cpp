/*
 * Checks how the synthesiser hands notes to its voices, using three voices that log calls instead
 * of making sound. Each test plays notes, pedal moves or MIDI blocks, then compares the logged
 * starts, stops and render ranges with the expected sequence. A stop with a tail leaves a voice
 * busy, and the tests of repeated notes and noteless stops depend on that.
 */
#include "engine/synth/Synthesiser.h"

#include <gtest/gtest.h>

#include <vector>

namespace zr5
{

namespace
{
// Accepts every note and channel, so the choice of voice rests with the synthesiser alone.
struct AnySound : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

/** A voice that records every start and stop, and tails off until told otherwise. */
struct RecordingVoice : SynthesiserVoice
{
    struct Call
    {
        char kind; // 's' start, 'x' stop
        int note;
        float velocity;
        // Meaningful for stops; starts log false.
        bool tail;
    };

    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int note, float velocity, juce::SynthesiserSound*, int) override
    {
        calls.push_back ({ 's', note, velocity, false });
    }
    void stopNote (float velocity, bool allowTailOff, int note) override
    {
        calls.push_back ({ 'x', note, velocity, allowTailOff });
        // Only a stop without tail frees the voice. After a stop with a tail it still counts as
        // playing its note, as a voice in its release would.
        if (! allowTailOff)
            clearCurrentNote();
    }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int start, int num) override
    {
        // Logs the start and length of the piece and leaves the buffer untouched.
        renders.push_back ({ start, num });
    }
    using SynthesiserVoice::renderNextBlock;

    void finish() { clearCurrentNote(); }

    std::vector<Call> calls;
    std::vector<std::pair<int, int>> renders;
};

class SynthesiserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            voices.push_back (static_cast<RecordingVoice*> (synth.addVoice (new RecordingVoice())));
        synth.addSound (new AnySound());
        synth.setCurrentPlaybackSampleRate (44100.0);
        // Drops whatever the setup logged, so that call indexes in the tests count from their own
        // first event.
        for (auto* v : voices)
            v->calls.clear();
    }

    Synthesiser synth;
    std::vector<RecordingVoice*> voices;
};
} // namespace

TEST_F (SynthesiserTest, MonoNoteOnWhileSoundingStopsWithoutTailThenStartsOnTheFirstVoice)
{
    synth.isMonophonic = true;
    synth.noteOn (1, 60, 0.5f);
    synth.noteOn (1, 64, 0.75f);

    const auto& calls = voices[0]->calls;
    ASSERT_EQ (calls.size(), 3u);
    EXPECT_EQ (calls[0].kind, 's');
    EXPECT_EQ (calls[1].kind, 'x');
    // The stop carries the new note, 64, not the 60 that was sounding.
    EXPECT_EQ (calls[1].note, 64);
    EXPECT_EQ (calls[1].velocity, 0.0f);
    EXPECT_FALSE (calls[1].tail);
    EXPECT_EQ (calls[2].kind, 's');
    EXPECT_EQ (calls[2].note, 64);
    EXPECT_TRUE (voices[1]->calls.empty());
    EXPECT_TRUE (voices[2]->calls.empty());
}

TEST_F (SynthesiserTest, MonoNoteOffAlwaysReachesTheFirstVoiceAndIgnoresTheSustainPedal)
{
    synth.isMonophonic = true;
    // Logged as a stop although no voice plays 42, which makes the start of note 60 call 1 and its
    // stop call 2.
    synth.noteOff (1, 42, 0.3f, true); // never played
    synth.noteOn (1, 60, 1.0f);
    synth.handleSustainPedal (1, true);
    synth.noteOff (1, 60, 0.0f, true);

    const auto& calls = voices[0]->calls;
    ASSERT_EQ (calls.size(), 3u);
    EXPECT_EQ (calls[0].kind, 'x');
    EXPECT_EQ (calls[0].note, 42);
    EXPECT_EQ (calls[2].kind, 'x');
    EXPECT_EQ (calls[2].note, 60);
}

TEST_F (SynthesiserTest, PolyRepeatedNoteStopsTheRingingVoiceFirst)
{
    synth.isMonophonic = false;
    synth.noteOn (1, 60, 1.0f);
    synth.handleSustainPedal (1, true);
    synth.noteOff (1, 60, 0.0f, true); // held by the pedal: no stop yet
    EXPECT_EQ (voices[0]->calls.size(), 1u);

    synth.noteOn (1, 60, 1.0f);
    const auto& calls = voices[0]->calls;
    ASSERT_GE (calls.size(), 2u);
    EXPECT_EQ (calls[1].kind, 'x');
    EXPECT_EQ (calls[1].note, 60);
    // The stop comes from the new note-on and has velocity 1, not the 0 of the note-off that the
    // pedal held back.
    EXPECT_EQ (calls[1].velocity, 1.0f);
    EXPECT_TRUE (calls[1].tail);
    // The tailing first voice is still busy, so the next free voice plays the new note.
    ASSERT_EQ (voices[1]->calls.size(), 1u);
    EXPECT_EQ (voices[1]->calls[0].note, 60);
}

TEST_F (SynthesiserTest, NotelessStopsWalkThroughAll128Notes)
{
    synth.isMonophonic = false;
    synth.noteOn (1, 127, 1.0f);
    synth.noteOn (2, 50, 1.0f);

    // Keeps the stops in the order they arrived, so comparing with 0 to 127 checks the order as
    // well as the set.
    auto stopsOf = [] (const RecordingVoice& v)
    {
        std::vector<int> notes;
        for (auto& c : v.calls)
            if (c.kind == 'x')
                notes.push_back (c.note);
        return notes;
    };

    std::vector<int> all (128);
    for (int n = 0; n < 128; ++n)
        all[(size_t) n] = n;

    // Channel 0 addresses all channels and reaches the idle third voice too. The stops allow a
    // tail, so the first two voices keep their notes for the steps below.
    synth.allNotesOff (0, true);
    for (auto* v : voices)
        EXPECT_EQ (stopsOf (*v), all);

    for (auto* v : voices)
        v->calls.clear();
    synth.allNotesOff (1, true); // only the voice on channel 1
    EXPECT_EQ (stopsOf (*voices[0]), all);
    EXPECT_TRUE (voices[1]->calls.empty());

    voices[0]->calls.clear();
    synth.handleSustainPedal (1, true);
    // Voice 0 still holds note 127, so the pedal delays this note-off. Lifting the pedal then
    // sends stops for all 128 notes, not just for 127.
    synth.noteOff (1, 127, 0.0f, true);
    EXPECT_TRUE (voices[0]->calls.empty());
    synth.handleSustainPedal (1, false);
    EXPECT_EQ (stopsOf (*voices[0]), all);
}

TEST_F (SynthesiserTest, BlocksSplitAtEventsWithTheFrameworksMinimumSubBlock)
{
    synth.isMonophonic = false;
    juce::AudioBuffer<float> buffer (1, 128);

    struct Case
    {
        std::vector<int> eventPositions;
        std::vector<std::pair<int, int>> renders;
    };
    // Each case lists event positions and the pieces expected, whose lengths add up to 128. After
    // the split at 40, an event at 50 is too close for another, while one at 80 splits again: 40 +
    // 40 + 48.
    const Case cases[] {
        { { 5 }, { { 0, 5 }, { 5, 123 } } },       // a first event splits anywhere
        { { 40, 50 }, { { 0, 40 }, { 40, 88 } } }, // 10 samples later: handled at 40
        { { 40, 80 }, { { 0, 40 }, { 40, 40 }, { 80, 48 } } },
        { {}, { { 0, 128 } } },
    };

    for (const auto& c : cases)
    {
        juce::MidiBuffer midi;
        int note = 30;
        // Rising note numbers keep a case from repeating a note, which would bring in the stop of
        // a ringing voice.
        for (int position : c.eventPositions)
            midi.addEvent (juce::MidiMessage::noteOn (1, note++, 0.5f), position);

        voices[0]->renders.clear();
        synth.renderNextBlock (buffer, midi, 0, 128);
        // The piece before the first event is logged too, because the synthesiser also renders
        // voices that have no note yet.
        EXPECT_EQ (voices[0]->renders, c.renders);
        // Stopping without tail frees the voices, so the next case starts with all three
        // available.
        synth.allNotesOff (0, false);
    }
}

TEST_F (SynthesiserTest, StealsTheOldestUnprotectedVoice)
{
    synth.isMonophonic = false;
    synth.noteOn (1, 60, 1.0f); // voice 0, the lowest: protected
    synth.noteOn (1, 64, 1.0f); // voice 1
    synth.noteOn (1, 67, 1.0f); // voice 2, the highest: protected
    for (auto* v : voices)
        v->calls.clear();

    // All three voices are busy, so a fourth note has to take one. Voice 0 is the oldest but holds
    // the lowest note and voice 2 holds the highest, which leaves voice 1.
    synth.noteOn (1, 62, 1.0f);
    ASSERT_EQ (voices[1]->calls.size(), 2u);
    EXPECT_EQ (voices[1]->calls[0].kind, 'x'); // stopped without tail for the new note
    EXPECT_EQ (voices[1]->calls[0].note, 62);
    EXPECT_FALSE (voices[1]->calls[0].tail);
    EXPECT_EQ (voices[1]->calls[1].note, 62);
    EXPECT_TRUE (voices[0]->calls.empty());
    EXPECT_TRUE (voices[2]->calls.empty());
}

} // namespace zr5
