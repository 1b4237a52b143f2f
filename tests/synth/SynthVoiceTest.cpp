/*
 * Drives two voices through the synthesiser and checks which held key sounds, where a glide
 * starts, when a voice frees itself and where its output lands. The tests send note events
 * straight to the synthesiser, render blocks to let time pass, then read the voice's DSP and
 * envelope state. The fixture starts in mono, and the poly tests switch over through setMono.
 */
#include "EngineTestSupport.h"

#include "engine/synth/SynthSound.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
class SynthVoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::fillModulationAtRest (modulation, 512);
        for (int i = 0; i < 2; ++i)
        {
            auto* voice = new SynthVoice (modulation, &osc1Wave, &osc2Wave, values.inputs());
            // Fixed seeds, 5 and 6, make runs repeatable while the two voices still differ.
            voice->getDsp().setRandomSeed (5 + i);
            voice->prepare (44100.0f, 512);
            synth.addVoice (voice);
            voices.push_back (voice);
        }
        synth.addSound (new SynthSound());
        synth.setCurrentPlaybackSampleRate (44100.0);
        setMono (true);
    }

    // The mode lives in three flags, one on the synthesiser and two on each voice, so they change
    // together here; setting just one would leave the voices at odds with the note handling.
    void setMono (bool mono)
    {
        synth.isMonophonic = mono;
        for (auto* v : voices)
        {
            v->isPoly = ! mono;
            v->getDsp().glideFromLastNote = mono;
        }
    }

    void render (int numSamples = 512)
    {
        // Voices add to the buffer, so the previous block has to be cleared out first.
        buffer.clear();
        synth.renderNextBlock (buffer, {}, 0, numSamples);
    }

    SynthVoice& first() { return *voices[0]; }
    float firstTarget() { return first().getDsp().getTargetHz(); }
    int firstState() { return first().getDsp().envelope.getState(); }

    // Members are destroyed in reverse order, so the synthesiser goes before the modulation,
    // values and wave settings its voices were built on.
    ModulationBuffers modulation;
    test::VoiceValues values;
    std::atomic<float> osc1Wave { 3.0f }, osc2Wave { 2.0f };
    Synthesiser synth;
    std::vector<SynthVoice*> voices;
    juce::AudioBuffer<float> buffer { 1, 512 };
};

// The voice sounds an octave below the key: 48 is expected at frequencyOf (36), about 65.4 Hz.
constexpr int c3 = 48, e3 = 52, g3 = 55;
} // namespace

TEST_F (SynthVoiceTest, MonoLastNotePriorityFallsBackToTheNewestHeldKey)
{
    values.glide = 0.2f;
    synth.noteOn (1, c3, 0.4f);
    render();
    synth.noteOn (1, e3, 0.9f);
    render();
    EXPECT_FLOAT_EQ (firstTarget(), VoiceDsp::frequencyOf (e3 - 12));
    // Read before the note-off, which gives the glide a new start and target.
    const float sounding = first().getDsp().getGlideHz();

    synth.noteOff (1, e3, 0.0f, true);
    EXPECT_FLOAT_EQ (firstTarget(), VoiceDsp::frequencyOf (c3 - 12));
    EXPECT_EQ (firstState(), VoiceEnvelope::attack);
    // 0.4 x 127 = 50.8, rounded to 51, so the velocity comes back as about 0.4016.
    EXPECT_FLOAT_EQ (first().getDsp().velocity, 51.0f / 127.0f);    // C3's velocity byte
    EXPECT_FLOAT_EQ (first().getDsp().getGlideStartHz(), sounding); // glides back from where it is
    EXPECT_TRUE (first().isVoiceActive());
    EXPECT_FALSE (voices[1]->isVoiceActive());
}

TEST_F (SynthVoiceTest, MonoReleasingAnOlderKeyChangesNothingAudible)
{
    synth.noteOn (1, c3, 1.0f);
    synth.noteOn (1, e3, 1.0f);
    render();
    const int state = firstState();

    synth.noteOff (1, c3, 0.0f, true);
    EXPECT_FLOAT_EQ (firstTarget(), VoiceDsp::frequencyOf (e3 - 12));
    EXPECT_EQ (firstState(), state);
    ASSERT_EQ (first().getNumHeldKeys(), 1);
    EXPECT_EQ (first().getHeldKey (0), e3);
}

TEST_F (SynthVoiceTest, MonoLastReleaseTailsOffUntilSilent)
{
    synth.noteOn (1, c3, 1.0f);
    render();
    synth.noteOff (1, c3, 0.0f, true);
    EXPECT_EQ (firstState(), VoiceEnvelope::release);
    EXPECT_TRUE (first().isVoiceActive());

    // At most 20 x 512 = 10240 samples, about 0.23 s, so a voice that stays active fails the check
    // below instead of hanging the test.
    for (int i = 0; i < 20 && first().isVoiceActive(); ++i)
        render();
    EXPECT_FALSE (first().isVoiceActive());
    EXPECT_EQ (first().getDsp().getOsc1().getPhase(), 0.0); // the next note starts at phase 0
}

TEST_F (SynthVoiceTest, MonoKeyPressedAgainIsListedOnce)
{
    synth.noteOn (1, c3, 1.0f);
    synth.noteOn (1, e3, 1.0f);
    render();

    // Released from outside (as the processor's reset does), the voice frees itself while the
    // keys are still held; pressing a held key again must not list it twice.
    first().releaseEnvelope();
    for (int i = 0; i < 20 && first().isVoiceActive(); ++i)
        render();
    ASSERT_FALSE (first().isVoiceActive());

    synth.noteOn (1, e3, 1.0f);
    EXPECT_EQ (first().getNumHeldKeys(), 2);
    synth.noteOff (1, e3, 0.0f, true);
    synth.noteOff (1, c3, 0.0f, true);
    EXPECT_EQ (first().getNumHeldKeys(), 0);
    EXPECT_EQ (firstState(), VoiceEnvelope::release);
}

TEST_F (SynthVoiceTest, AllNotesOffEmptiesTheHeldKeysUpToNote127)
{
    // The two ends of the MIDI note range: a walk that misses either one leaves a key in the list.
    synth.noteOn (1, 127, 1.0f);
    synth.noteOn (1, 0, 1.0f);
    render();
    synth.allNotesOff (1, true);
    EXPECT_EQ (first().getNumHeldKeys(), 0);
    EXPECT_EQ (firstState(), VoiceEnvelope::release);
}

TEST_F (SynthVoiceTest, PolyVoiceGlidesFromTheNoteItPlayedLast)
{
    setMono (false);
    values.glide = 0.3f;
    synth.noteOn (1, c3, 1.0f); // voice 0
    render();
    EXPECT_FLOAT_EQ (first().getDsp().getGlideHz(),
                     VoiceDsp::frequencyOf (c3 - 12)); // no glide at first
    synth.noteOff (1, c3, 0.0f, true);
    for (int i = 0; i < 20 && first().isVoiceActive(); ++i)
        render();

    synth.noteOn (1, g3, 1.0f); // voice 0 again: the first free one
    EXPECT_FLOAT_EQ (first().getDsp().getGlideStartHz(), VoiceDsp::frequencyOf (c3 - 12));
    // One sample into a 0.3 s glide up from C3, the pitch must still lie below the target.
    render (1);
    EXPECT_LT (first().getDsp().getGlideHz(), VoiceDsp::frequencyOf (g3 - 12));
}

TEST_F (SynthVoiceTest, AStopWithoutTailAlwaysClears)
{
    setMono (false);
    synth.noteOn (1, c3, 1.0f);
    render();
    first().stopNote (0.0f, false, c3);
    EXPECT_FALSE (first().isVoiceActive());
}

TEST_F (SynthVoiceTest, SwitchingToPolyDropsTheHeldKeysAtTheNextRender)
{
    synth.noteOn (1, c3, 1.0f);
    synth.noteOn (1, e3, 1.0f);
    render();
    ASSERT_EQ (first().getNumHeldKeys(), 2);

    // setMono leaves the key list alone; the voice empties it in the render that follows.
    setMono (false);
    render();
    EXPECT_EQ (first().getNumHeldKeys(), 0);
}

TEST_F (SynthVoiceTest, OutputIsAddedToChannelZeroOfTheSubBlock)
{
    synth.noteOn (1, 69, 1.0f);
    buffer.clear();
    // Samples 100 to 299 are rendered, so the 100 before and the 212 after must stay zero.
    synth.renderNextBlock (buffer, {}, 100, 200);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 100), 0.0f);
    EXPECT_GT (buffer.getMagnitude (0, 100, 200), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 300, 212), 0.0f);
}

} // namespace zr5
