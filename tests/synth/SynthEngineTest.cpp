/*
 * Drives a whole synth engine through a test rig and checks what its control side produces: pitch,
 * filter and mix modulation, bypass fading, voice modes, the sidechain key and repeatable output.
 * A test writes parameter values into its rig, renders blocks, and then reads either the engine's
 * getters or the last sample of a modulation row. Parameters take effect only through a render,
 * and many of them ramp, so the number and length of the renders before a check matter. The
 * expected timings assume 44.1 kHz, where 441 samples are 10 ms. Bypass also needs calls to
 * resumeAfterBypass, which stand in for the timer.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
using M = ModulationBuffers;
using test::EngineRig;
using test::EngineValues;

// Reads the value a modulation row ended on. numSamples must be the length of the latest render
// and at least 1: a smaller value reads a point inside the ramp, a larger one a sample that render
// did not write.
float lastOf (const SynthEngine& engine, M::Channel channel, int numSamples)
{
    return engine.getModulation().getReadPointer (channel)[numSamples - 1];
}
} // namespace

TEST (SynthEngine, FeetChoicesGiveOctaveFactors)
{
    const float factors[] { 0.5f, 1.0f, 2.0f, 4.0f };
    EngineRig rig;
    for (int choice = 0; choice < 4; ++choice)
    {
        EngineValues::set (rig.values.p.feet, (float) choice);
        // The second choice runs backwards, so the two factors differ at every step (0.5 and 4 at
        // choice 0, 1 and 2 at choice 1) and swapped oscillators would fail.
        EngineValues::set (rig.values.p.feet2, (float) (3 - choice));
        rig.render (16);
        EXPECT_EQ (rig.engine.getOsc1OctaveFactor(), factors[choice]) << choice;
        EXPECT_EQ (rig.engine.getOsc2OctaveFactor(), factors[3 - choice]) << choice;
    }

    EngineValues::set (rig.values.p.feet, 7.0f); // outside the table: the factor stays
    rig.render (16);
    // 4 is what the loop's last pass, choice 3, left behind, so this check depends on running
    // after the loop in the same rig.
    EXPECT_EQ (rig.engine.getOsc1OctaveFactor(), 4.0f);
}

TEST (SynthEngine, SyncedAttackFollowsTheBeatTableAndTempo)
{
    const double beats[] { 0.05, 0.25, 0.41666666, 0.5, 0.75, 0.8333333, 1.0, 1.5, 2.0, 4.0 };
    EngineRig rig;
    for (int choice = 1; choice <= 10; ++choice)
    {
        EngineValues::set (rig.values.p.attackSynced, (float) choice);
        rig.render (16);
        // Choices count from 1: choice 7 reads beats[6], one beat, and expects 0.5 s, the length
        // of a beat at 120 BPM. At the 60 BPM set below the same choice doubles to 1 s.
        EXPECT_FLOAT_EQ (rig.engine.getSyncedAttackTime(), (float) (0.5 * beats[choice - 1]))
            << choice;
    }

    rig.values.tempo = 60.0;
    EngineValues::set (rig.values.p.attackSynced, 7.0f);
    rig.render (16);
    EXPECT_FLOAT_EQ (rig.engine.getSyncedAttackTime(), 1.0f);
}

TEST (SynthEngine, ModulationSettlesToItsRestValues)
{
    struct Case
    {
        float mix, detune;
        float levelComp;
    };
    // The expected compensation peaks at an even mix and falls to 1 at either end: 0.25 adds 0.32,
    // half of the 0.64 that 0.5 adds. A detune adds 0.13 whatever its size, as the cases with 0.3
    // and 0.5 show.
    for (auto c :
         { Case { 0.5f, 0.0f, 1.64f }, Case { 0.5f, 0.3f, 1.77f }, Case { 1.0f, 0.0f, 1.0f },
           Case { 0.0f, 0.0f, 1.0f }, Case { 1.0f, 0.5f, 1.13f }, Case { 0.25f, 0.0f, 1.32f } })
    {
        EngineRig rig;
        EngineValues::set (rig.values.p.oscMix, c.mix);
        EngineValues::set (rig.values.p.detune2, c.detune);
        // 12800 samples, about 0.29 s, so that the ramps have ended before the last sample is
        // read.
        for (int i = 0; i < 100; ++i)
            rig.render (128);

        const auto& e = rig.engine;
        EXPECT_NEAR (lastOf (e, M::levelComp, 128), c.levelComp, 1.0e-4f)
            << c.mix << " " << c.detune;
        EXPECT_NEAR (lastOf (e, M::oscMix, 128), c.mix, 1.0e-6f);
        EXPECT_FLOAT_EQ (lastOf (e, M::cutoffHz, 128), 18000.0f);
        EXPECT_FLOAT_EQ (lastOf (e, M::sustainLevel, 128), 1.0f);
        EXPECT_FLOAT_EQ (lastOf (e, M::resonanceInput, 128), 1.0f);
        EXPECT_FLOAT_EQ (lastOf (e, M::selfOscLevel, 128), 0.0f);
        EXPECT_FLOAT_EQ (lastOf (e, M::fmDepth, 128), 0.0f);
        EXPECT_FLOAT_EQ (lastOf (e, M::fmAmount, 128), 0.5f);
        EXPECT_FLOAT_EQ (lastOf (e, M::pitchWheel, 128), 1.0f);
        // A full battery: no drift and no sag, so only the octave factor and the detune remain.
        EXPECT_FLOAT_EQ (lastOf (e, M::basePitchFactor, 128), 1.0f);
        EXPECT_FLOAT_EQ (lastOf (e, M::osc1PitchFactor, 128), 2.0f);
        // detune2 counts in semitones on top of the octave factor 2: 0.3 gives 2 * 2^(0.3 / 12),
        // about 2.035.
        EXPECT_NEAR (lastOf (e, M::osc2PitchFactor, 128), 2.0f * std::pow (2.0f, c.detune / 12.0f),
                     1.0e-5f);
        const float pulseWidth = lastOf (e, M::pulseWidthMod, 128);
        EXPECT_GE (pulseWidth, 0.2f);
        EXPECT_LE (pulseWidth, 1.4f);
    }
}

TEST (SynthEngine, DetuneRangeAndPitchBend)
{
    struct Case
    {
        float range, detune, detune2, bend;
        float osc2Factor, osc1Factor;
    };
    // With range 1, detune moves oscillator 2 by whole octaves: 1 doubles the factor 2 to 4, -1
    // halves it to 1. With range 0, a detune2 of 1 is one semitone. The last case expects just one
    // semitone above the lowered octave, the same as oscillator 1 gets from the bend, so the 0.5
    // in detune2 adds nothing there.
    const Case cases[] { { 1.0f, 1.0f, 0.0f, 0.0f, 4.0f, 2.0f },
                         { 0.0f, 0.0f, 1.0f, 0.0f, 2.0f * std::pow (2.0f, 1.0f / 12.0f), 2.0f },
                         { 1.0f, -1.0f, 0.5f, 1.0f, 1.0f * std::pow (2.0f, 1.0f / 12.0f),
                           2.0f * std::pow (2.0f, 1.0f / 12.0f) } };
    for (auto c : cases)
    {
        EngineRig rig;
        EngineValues::set (rig.values.p.detuneRange, c.range);
        EngineValues::set (rig.values.p.detune, c.detune);
        EngineValues::set (rig.values.p.detune2, c.detune2);
        EngineValues::set (rig.values.p.pitchBend, c.bend);
        // A single render has to be enough: by sample 63 of a new engine both factors must already
        // be at their targets.
        rig.render (64);
        EXPECT_NEAR (lastOf (rig.engine, M::osc2PitchFactor, 64), c.osc2Factor, 1.0e-5f);
        EXPECT_NEAR (lastOf (rig.engine, M::osc1PitchFactor, 64), c.osc1Factor, 1.0e-5f);
    }
}

TEST (SynthEngine, FirstBlockStartsTheFilterAtItsParameters)
{
    EngineRig rig;
    EngineValues::set (rig.values.p.filterFreq, 800.0f);
    EngineValues::set (rig.values.p.filterRes, 0.5f);
    EngineValues::set (rig.values.p.filterEg, 0.3f);
    rig.render (64);
    // The pointer is read again after the second render, so the row has to stay at the same
    // address while its contents are replaced.
    const auto* cutoff = rig.engine.getModulation().getReadPointer (M::cutoffHz);
    EXPECT_FLOAT_EQ (cutoff[0], 800.0f);
    EXPECT_FLOAT_EQ (rig.engine.getModulation().getReadPointer (M::resonance)[0], 0.5f);
    EXPECT_FLOAT_EQ (rig.engine.getModulation().getReadPointer (M::filterEnvDepth)[0], 0.3f);

    // Later changes ramp.
    EngineValues::set (rig.values.p.filterFreq, 1600.0f);
    // 64 samples are about 1.5 ms, short enough to catch the ramp on its way. Both bounds are
    // strict, so a jump to 1600 fails just as a cutoff that stays at 800 does.
    rig.render (64);
    EXPECT_GT (cutoff[63], 800.0f);
    EXPECT_LT (cutoff[63], 1600.0f);
}

TEST (SynthEngine, HighResonanceSwitchesToTheSelfOscillationTone)
{
    EngineRig rig;
    EngineValues::set (rig.values.p.filterRes, 0.97f);
    // With the five blocks below this makes 704 samples, or 16 ms: more than half of the 25 ms
    // switch (about 551 samples) but less than all of it, so a switch that advanced once per
    // sample would not have finished.
    rig.render (64);
    // Read twice per sample, the 25 ms switch completes in about half that.
    for (int i = 0; i < 5; ++i)
        rig.render (128);
    EXPECT_FLOAT_EQ (lastOf (rig.engine, M::selfOscLevel, 128), 0.01f);
    EXPECT_FLOAT_EQ (lastOf (rig.engine, M::resonanceInput, 128), 0.0f);
}

TEST (SynthEngine, PitchWheelSetsTheFrequencyFactor)
{
    const std::pair<int, float> cases[] { { 0, 0.50009f },
                                          { 16383, 2.00017f },
                                          { 8192, 1.00017f } };
    for (auto [wheel, factor] : cases)
    {
        EngineRig rig;
        juce::MidiBuffer midi;
        // The wheel message comes on channel 3, so the engine must not listen to channel 1 alone.
        midi.addEvent (juce::MidiMessage::pitchWheel (3, wheel), 0);
        rig.render (32, midi);
        // The tolerance is finer than the 0.00017 by which the centre value 8192 lies above 1, so
        // a plain factor of 1 would fail.
        EXPECT_NEAR (lastOf (rig.engine, M::pitchWheel, 32), factor, 1.0e-5f) << wheel;
    }
}

TEST (SynthEngine, LfoFadeHoldsTheLfoBackAfterANote)
{
    EngineRig rig;
    EngineValues::set (rig.values.p.lfoMod, 1.0f);
    EngineValues::set (rig.values.p.modDest, 1.0f); // to oscillator 1's pitch
    EngineValues::set (rig.values.p.lfoFreq, 4.0f);
    EngineValues::set (rig.values.p.lfoFadeAmount, 0.3f);
    // Half a second without a note, so the new settings are in force and the LFO is running before
    // the note arrives to hold it back.
    for (int i = 0; i < 50; ++i)
        rig.render (441);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    rig.render (441, midi);

    // The pitch ramp follows the LFO within 20 ms; the LFO is held at 0 for 0.2 s.
    float largest = 0.0f;
    for (int block = 1; block < 20; ++block)
    {
        rig.render (441);
        // The note's block ends at 10 ms and block 3 at 40 ms, so the readings start once the
        // pitch ramp has had its 20 ms. Dividing by 2 takes out the octave factor and leaves the
        // LFO's deviation from 1.
        if (block >= 3)
            largest = std::max (
                largest, std::abs (lastOf (rig.engine, M::osc1PitchFactor, 441) / 2.0f - 1.0f));
    }
    EXPECT_LT (largest, 1.0e-4f);

    // Another 200 ms, most of the 250 ms that one cycle lasts at 4 Hz. largest carries over, but
    // it is already known to be below 0.0001, so only these blocks can lift it past the limit.
    for (int block = 20; block < 40; ++block)
    {
        rig.render (441);
        largest = std::max (largest,
                            std::abs (lastOf (rig.engine, M::osc1PitchFactor, 441) / 2.0f - 1.0f));
    }
    // The full swing is about 0.038, so the limit asks for a little over half of it.
    EXPECT_GT (largest, 0.02f); // up to 1.16^0.25 - 1 at full depth
}

TEST (SynthEngine, StereoDriftLowersOneSideByTheDrain)
{
    EngineRig rig;
    rig.engine.batteryDrain = 1.0f;
    float left[] { 1.0f, 1.0f, 1.0f }, right[] { 1.0f, 1.0f, 1.0f };
    const float drift[] { -1.0f, 1.0f, 0.0f };
    rig.engine.applyStereoDrift (left, right, drift, 3);
    EXPECT_FLOAT_EQ (left[0], 0.7f);
    EXPECT_FLOAT_EQ (right[0], 1.0f);
    EXPECT_FLOAT_EQ (left[1], 1.0f);
    EXPECT_FLOAT_EQ (right[1], 1.0f);
    EXPECT_FLOAT_EQ (right[2], 0.85f);

    rig.engine.batteryDrain = 0.0f;
    rig.engine.applyStereoDrift (left, right, drift, 3);
    // The gains work in place, so left[0] comes in as the 0.7 of the first call. Without drain it
    // must stay there; a second reduction would give 0.49.
    EXPECT_FLOAT_EQ (left[0], 0.7f);
}

TEST (SynthEngine, BypassFadesOutInFiftyMillisecondsThenSuspends)
{
    EngineRig rig;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    rig.render (128, midi);

    rig.engine.bypassActive = true;
    int steps = 0;
    // The step limit ends the loop if the gain never reaches 0; the check after it then fails
    // instead of the test hanging.
    while (rig.engine.getOutputGain() > 0.0f && steps < 10000)
    {
        rig.render (100);
        steps += 100 + 1; // one step per sample plus the one the block start takes
    }
    // 50 ms at 44.1 kHz are 2205 steps. The gain is looked at only after whole blocks, so the
    // count may be off by one block's 101 steps; 22 blocks give 2222.
    EXPECT_NEAR (steps, 2205, 101);
    EXPECT_FALSE (rig.processor.isSuspended());
    // Passes if the voice has already ended or is in its release; only a voice still held in an
    // earlier stage fails.
    EXPECT_FALSE (rig.engine.getVoice (0).isVoiceActive()
                  && rig.engine.getVoice (0).getDsp().envelope.getState()
                      != VoiceEnvelope::release);

    rig.render (100);
    EXPECT_FALSE (rig.processor.isSuspended()); // the audio thread only asks
    // Despite its name this call works both ways: it suspends when the engine has asked for it and
    // bypass is still on, and resumes once bypass is off.
    rig.engine.resumeAfterBypass();             // the timer suspends
    EXPECT_TRUE (rig.processor.isSuspended());

    rig.engine.resumeAfterBypass(); // still bypassed: stays suspended
    EXPECT_TRUE (rig.processor.isSuspended());
    rig.engine.bypassActive = false;
    rig.engine.resumeAfterBypass();
    EXPECT_FALSE (rig.processor.isSuspended());
    // 4000 samples are well past the length of the 2205-step fade, so the gain must be back at
    // exactly 1, not just near it.
    rig.render (4000);
    EXPECT_EQ (rig.engine.getOutputGain(), 1.0f);
}

TEST (SynthEngine, BypassSwitchedOffBeforeTheTimerLeavesNoSuspensionForTheNextOne)
{
    EngineRig rig;
    rig.engine.bypassActive = true;
    for (int i = 0; i < 30; ++i)
        rig.render (128); // faded to silence: the engine asks the timer to suspend
    ASSERT_EQ (rig.engine.getOutputGain(), 0.0f);

    // Off again before the timer's tick acted on it.
    rig.engine.bypassActive = false;
    // With bypass off, this call has to drop the request that is still pending, or the next bypass
    // would act on it at once.
    rig.engine.resumeAfterBypass();
    for (int i = 0; i < 40; ++i)
        rig.render (128);
    ASSERT_EQ (rig.engine.getOutputGain(), 1.0f);

    // The next bypass fades out before anything is suspended.
    rig.engine.bypassActive = true;
    rig.engine.resumeAfterBypass();
    EXPECT_FALSE (rig.processor.isSuspended());
    rig.render (128);
    // One block into a 2205-step fade the gain is still about 0.94. A value near 0 would mean that
    // the new bypass did not start its own fade.
    EXPECT_GT (rig.engine.getOutputGain(), 0.9f);
    rig.engine.resumeAfterBypass();
    EXPECT_FALSE (rig.processor.isSuspended());
}

TEST (SynthEngine, ShortBypassDoesNotLeaveTheOutputFaded)
{
    EngineRig rig;
    rig.engine.bypassActive = true;
    rig.render (64);
    rig.engine.bypassActive = false;
    EXPECT_LT (rig.engine.getOutputGain(), 1.0f);

    // 2560 samples, longer than a full fade. The timer's call is left out on purpose here: with
    // nothing suspended, rendering alone must bring the gain back.
    for (int i = 0; i < 40; ++i)
        rig.render (64);
    EXPECT_EQ (rig.engine.getOutputGain(), 1.0f);
}

TEST (SynthEngine, PrepareInMonoStopsEveryNoteAndInPolyNone)
{
    // Mode 0 is mono and 1 is poly, as the voice counts of 1 and 8 below show.
    for (int mode : { 0, 1 })
    {
        EngineRig rig;
        rig.engine.applyVoiceMode (mode);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        rig.render (128, midi);
        ASSERT_EQ (rig.engine.getVoice (0).getDsp().envelope.getState(), VoiceEnvelope::attack)
            << mode;

        rig.engine.prepare (44100.0, 128);
        const int state = rig.engine.getVoice (0).getDsp().envelope.getState();
        // One comparison serves both modes: mono must have moved the note to its release, while
        // poly must not have, whichever other stage it is in.
        EXPECT_EQ (state == VoiceEnvelope::release, mode == 0) << mode;
        EXPECT_EQ (rig.engine.activeVoiceCount.load(), mode == 0 ? 1 : 8);
    }
}

TEST (SynthEngine, SidechainKeyIsTheFirstInputChannelScaled)
{
    EngineRig rig;
    juce::AudioBuffer<float> block (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        block.setSample (0, i, 0.1f);
        // A different level on the second channel tells the sources apart: at the gain of 6.31 it
        // would give 3.155, and the average of both channels 1.893, instead of 0.631.
        block.setSample (1, i, 0.5f);
    }
    juce::MidiBuffer midi;
    rig.engine.process (block, midi, block);
    EXPECT_FLOAT_EQ (rig.engine.getSidechainKey().getSample (0, 10), 0.631f);

    // Silence must replace the old key; a key that was kept from the first call would still read
    // 0.631.
    block.clear();
    rig.engine.process (block, midi, block);
    EXPECT_EQ (rig.engine.getSidechainKey().getMagnitude (0, 0, 64), 0.0f);
}

TEST (SynthEngine, SeededEnginesRenderTheSame)
{
    EngineRig a, b;
    // Noise in the mix and a low battery bring random draws into the sound, so equal samples show
    // that the draws repeat, not just the steady parts.
    EngineValues::set (a.values.p.osc2WaveType, 0.0f); // noise
    EngineValues::set (b.values.p.osc2WaveType, 0.0f);
    EngineValues::set (a.values.p.oscMix, 0.3f);
    EngineValues::set (b.values.p.oscMix, 0.3f);
    a.engine.getFxChain().setBatteryLevel (0.2f);
    b.engine.getFxChain().setBatteryLevel (0.2f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 3);
    auto& outA = a.render (256, midi);
    auto& outB = b.render (256, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (outA.getSample (ch, i), outB.getSample (ch, i));
    // Two silent engines would also be equal, so the note must really be heard.
    EXPECT_GT (outA.getMagnitude (0, 0, 256), 0.0f);
}

// An idle engine (no voice sounding) takes shortcuts through its modulation and effects; a note
// after an idle stretch must come out as from an engine that ran the stretch sample by sample.
// The reference gets a note-on of velocity 0 in every block, which starts no voice but keeps the
// whole per-sample render running.
TEST (SynthEngine, NoteAfterAnIdleStretchSoundsAsAfterTheFullRender)
{
    for (const float battery : { 1.0f, 0.6f })
    {
        EngineRig quiet, reference;
        for (auto* rig : { &quiet, &reference })
        {
            EngineValues::set (rig->values.p.oscMix, 0.5f);
            EngineValues::set (rig->values.p.filterFreq, 2000.0f);
            EngineValues::set (rig->values.p.pwmMod, 1.5f);
            // The drain goes to the engine and to the effects, and the level is its complement:
            // 0.6 leaves a drain of 0.4. Both rigs must get the same three values, or they would
            // differ for reasons other than the shortcuts.
            rig->engine.batteryDrain = 1.0f - battery;
            rig->engine.getFxChain().setBatteryDrain (1.0f - battery);
            rig->engine.getFxChain().setBatteryLevel (battery);
        }

        juce::MidiBuffer note, keepAwake;
        note.addEvent (juce::MidiMessage::noteOn (1, 64, 0.9f), 17);
        // The cast picks the overload that takes a byte; a plain 0 would be ambiguous between that
        // one and the float velocity.
        keepAwake.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 0), 0);

        // A short note first, then a stretch long enough for its release and every ramp to rest.
        quiet.render (128, note);
        reference.render (128, note);
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 64), 3);
        quiet.render (128, off);
        reference.render (128, off);
        for (int b = 0; b < 200; ++b)
        {
            // Every third block is 61 samples long, so the shortcuts also meet odd lengths. The
            // stretch adds up to 21111 samples, nearly half a second, and both rigs must get the
            // same n to stay in step.
            const int n = b % 3 == 0 ? 61 : 128;
            quiet.render (n);
            reference.render (n, keepAwake);
        }
        // If the voice were still sounding, the quiet engine would not have been idle and the
        // comparison below would prove nothing about the shortcuts.
        ASSERT_FALSE (quiet.engine.getVoice (0).isVoiceActive());

        for (int b = 0; b < 6; ++b)
        {
            // From here both rigs get the same MIDI, the note in the first block and nothing after
            // it, so a difference can only come from the state the idle stretch left behind.
            auto& a = quiet.render (128, b == 0 ? note : juce::MidiBuffer());
            auto& r = reference.render (128, b == 0 ? note : juce::MidiBuffer());
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    ASSERT_EQ (a.getSample (ch, i), r.getSample (ch, i))
                        << "battery " << battery << " block " << b << " channel " << ch << " " << i;
        }
        EXPECT_GT (quiet.buffer.getMagnitude (0, 0, 128), 0.0f);
    }
}

} // namespace zr5
