#include "EngineTestSupport.h"

#include "engine/synth/ModulationStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace zr5
{

namespace
{
using M = ModulationBuffers;
using test::EngineValues;

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

/** Streams with their own parameter values, rendered block by block as the engine does. */
struct StreamsRig
{
    explicit StreamsRig (double rate = 44100.0)
    {
        streams.setRandomSeed (99);
        streams.prepare (rate, 256);
    }

    void block (int numSamples, bool voicesRead)
    {
        state.voicesRead = voicesRead;
        streams.beginBlock (state);
        streams.render (numSamples, state);
        state.firstBlock = false;
    }

    EngineValues values;
    ModulationStreams streams { values.p };
    ModulationStreams::BlockState state { 2.0f, 2.0f, 0.0f, 1.0f, 0.0f, 1.0f, true };
};

struct Case
{
    const char* name;
    std::function<void (StreamsRig&)> setUp;
};
} // namespace

// A block no voice reads may skip the voices' streams, but whatever carries on (LFO phases, the
// fade, the drift draws, the ramps) must stand where the full render leaves it: the block a note
// then reads comes out bit for bit the same.
TEST (ModulationStreams, BlocksNoVoiceReadsLeaveTheNextBlockUnchanged)
{
    const Case cases[] {
        { "defaults", [] (StreamsRig&) {} },
        { "drained battery",
          [] (StreamsRig& r)
          {
              r.state.batteryLevel = 0.55f;
              r.state.batteryDrain = 0.3f;
          } },
        { "lfo fade and rates",
          [] (StreamsRig& r)
          {
              EngineValues::set (r.values.p.lfoFadeAmount, 0.2f);
              EngineValues::set (r.values.p.lfoFreq, 7.3f);
              EngineValues::set (r.values.p.pwmMod, 3.1f);
          } },
        { "resting modulation",
          [] (StreamsRig& r)
          {
              EngineValues::set (r.values.p.oscMix, 0.4f);
              EngineValues::set (r.values.p.detune2, 0.3f);
              EngineValues::set (r.values.p.filterFreq, 900.0f);
              EngineValues::set (r.values.p.filterRes, 0.97f);
              EngineValues::set (r.values.p.fm, 0.8f);
              EngineValues::set (r.values.p.sustain, 0.6f);
              EngineValues::set (r.values.p.xfadeMod, 0.5f);
              EngineValues::set (r.values.p.pitchBend, 1.0f);
          } },
        { "lfo routed, never at rest",
          [] (StreamsRig& r)
          {
              EngineValues::set (r.values.p.lfoMod, 0.5f);
              EngineValues::set (r.values.p.lfoFreq, 2.0f);
          } },
    };
    const int pattern[] { 128, 61, 256, 7, 128 };

    for (const auto& c : cases)
    {
        StreamsRig quiet, reference;
        c.setUp (quiet);
        c.setUp (reference);

        for (int b = 0; b < 160; ++b)
        {
            const int n = pattern[b % 5];
            // Halfway a control moves: the ramps glide again before they rest once more.
            if (b == 80)
                for (auto* r : { &quiet, &reference })
                    EngineValues::set (r->values.p.sustain, 0.3f);
            if (b == 100)
                for (auto* r : { &quiet, &reference })
                    r->streams.restartLfoFade();

            quiet.block (n, false);
            reference.block (n, true);
            ASSERT_EQ (quiet.streams.getLfo1().getPhase(), reference.streams.getLfo1().getPhase())
                << c.name << " block " << b;
            ASSERT_EQ (bitsOf (quiet.streams.getDriftOctaves()),
                       bitsOf (reference.streams.getDriftOctaves()))
                << c.name << " block " << b;

            // With a draining battery the engine reads the stereo drift of every block.
            if (quiet.state.batteryDrain != 0.0f)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (
                        bitsOf (quiet.streams.getBuffers().getReadPointer (M::stereoDrift)[i]),
                        bitsOf (reference.streams.getBuffers().getReadPointer (M::stereoDrift)[i]))
                        << c.name << " block " << b << " sample " << i;
        }

        // The LFO now routed: its phase and fade show in the streams.
        for (auto* r : { &quiet, &reference })
        {
            EngineValues::set (r->values.p.lfoMod, 0.7f);
            EngineValues::set (r->values.p.modDest, 1.0f);
        }

        for (const int n : { 256, 128 })
        {
            quiet.block (n, true);
            reference.block (n, true);
            for (int channel = 0; channel < M::numChannels; ++channel)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (bitsOf (quiet.streams.getBuffers().getReadPointer (
                                   (M::Channel) channel)[i]),
                               bitsOf (reference.streams.getBuffers().getReadPointer (
                                   (M::Channel) channel)[i]))
                        << c.name << " channel " << channel << " sample " << i;
        }
    }
}

// At rest and unread, the voices' streams are not written (the saving), while the stereo drift,
// which the engine applies itself with a draining battery, still is.
TEST (ModulationStreams, RestingBlocksNoVoiceReadsSkipOnlyTheVoicesStreams)
{
    StreamsRig rig;
    rig.state.batteryLevel = 0.5f;
    rig.state.batteryDrain = 0.2f;
    for (int b = 0; b < 60; ++b)
        rig.block (128, true);

    auto& buffers = rig.streams.getBuffers();
    const float marker = -12345.0f;
    for (auto channel : { M::osc1PitchFactor, M::cutoffHz, M::pulseWidthMod, M::stereoDrift })
        juce::FloatVectorOperations::fill (buffers.getWritePointer (channel), marker, 128);

    rig.block (128, false);
    EXPECT_EQ (buffers.getReadPointer (M::osc1PitchFactor)[127], marker);
    EXPECT_EQ (buffers.getReadPointer (M::cutoffHz)[0], marker);
    EXPECT_EQ (buffers.getReadPointer (M::pulseWidthMod)[64], marker);
    for (int i = 0; i < 128; ++i)
        ASSERT_LE (std::abs (buffers.getReadPointer (M::stereoDrift)[i]), 1.0f) << i;

    // A block that voices read is written in full.
    rig.block (128, true);
    EXPECT_NE (buffers.getReadPointer (M::osc1PitchFactor)[127], marker);
    EXPECT_NEAR (buffers.getReadPointer (M::cutoffHz)[0], 18000.0f, 1.0f);
}

// Skipping the fade over a stretch nobody hears must leave it where single steps leave it, in the
// middle of the fade, across its end and in every curve mode.
TEST (LfoFadeRamp, SkipMatchesSingleSteps)
{
    for (const int mode : { 0, 1, 2 })
        for (const int steps : { 1, 2, 500, 4409, 4410, 4411, 9000 })
        {
            LfoFadeRamp skipped, stepped;
            for (auto* fade : { &skipped, &stepped })
            {
                fade->curveMode = mode;
                fade->prepare (44100.0f);
                fade->setLength (0.1f);
                fade->restart();
                fade->advance();
            }

            skipped.skip (steps);
            for (int i = 0; i < steps; ++i)
                stepped.advance();

            ASSERT_EQ (bitsOf (skipped.getOutput()), bitsOf (stepped.getOutput()))
                << "mode " << mode << " steps " << steps;
            for (int i = 0; i < 3000; ++i)
                ASSERT_EQ (bitsOf (skipped.advance()), bitsOf (stepped.advance()))
                    << "mode " << mode << " steps " << steps << " then " << i;
        }
}

} // namespace zr5
