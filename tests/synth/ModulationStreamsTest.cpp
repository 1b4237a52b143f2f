#include "EngineTestSupport.h"

#include "engine/synth/ModulationStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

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
        : sampleRate (rate)
    {
        streams.setRandomSeed (99);
        streams.prepare (rate, 256);
    }

    void block (int numSamples, bool voicesRead, bool sampleBySample = false)
    {
        state.voicesRead = voicesRead;
        streams.beginBlock (state);
        if (sampleBySample)
            streams.renderSampleBySample (numSamples, state);
        else
            streams.render (numSamples, state);
        state.firstBlock = false;
    }

    double sampleRate;
    EngineValues values;
    ModulationStreams streams { values.p };
    ModulationStreams::BlockState state { 2.0f, 2.0f, 0.0f, 1.0f, 0.0f, 1.0f, true };
};

struct Case
{
    const char* name;
    std::function<void (StreamsRig&)> setUp;
};

/** A control set to a value before a block. */
struct Step
{
    int block;
    EngineParameters::Value EngineParameters::*control;
    float value;
};

/** A run of blocks: before each, the moves of that block (the same on both rigs). */
struct MoveCase
{
    const char* name;
    std::function<void (StreamsRig&, int block)> move;
};

void set (EngineParameters::Value field, float value)
{
    EngineValues::set (field, value);
}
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
            {
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (
                        bitsOf (quiet.streams.getBuffers().getReadPointer (M::stereoDrift)[i]),
                        bitsOf (reference.streams.getBuffers().getReadPointer (M::stereoDrift)[i]))
                        << c.name << " block " << b << " sample " << i;
            }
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

// render() runs the streams in passes and fills resting ones with their value; the per-sample
// loop states the order of every read. Both must give the same bits for every stream a voice reads
// (the stereo drift while the battery drains) and leave the same state behind, through moving
// controls, the LFO's routing and fade, the battery, unread blocks and the first block.
TEST (ModulationStreams, PassesMatchTheSampleLoop)
{
    const MoveCase cases[] {
        { "defaults", [] (StreamsRig&, int) {} },
        { "controls step",
          [] (StreamsRig& r, int b)
          {
              using P = EngineParameters;
              const Step steps[] {
                  { 3, &P::sustain, 0.4f },    { 3, &P::fm, 0.8f },
                  { 3, &P::oscMix, 0.45f },    { 3, &P::filterFreq, 900.0f },
                  { 3, &P::filterRes, 0.97f }, { 3, &P::filterEg, 0.6f },
                  { 3, &P::pitchBend, 0.5f },  { 3, &P::detune2, 0.2f },
                  { 9, &P::xfadeMod, 1.0f },   { 9, &P::lfoMod, 0.6f },
                  { 15, &P::modDest, 1.0f },   { 20, &P::filterRes, 0.3f },
                  { 20, &P::oscMix, 0.8f },    { 20, &P::detuneRange, 1.0f },
                  { 20, &P::detune, 0.5f },    { 26, &P::lfoMod, 0.0f },
                  { 30, &P::modDest, 0.0f },   { 34, &P::xfadeMod, 0.0f },
                  { 34, &P::oscMix, 0.2f },
              };
              for (const auto& step : steps)
                  if (step.block == b)
                      set (r.values.p.*step.control, step.value);
          } },
        { "every block moves",
          [] (StreamsRig& r, int b)
          {
              auto& p = r.values.p;
              const float t = (float) b;
              set (p.sustain, 0.5f + 0.4f * std::sin (t));
              set (p.filterFreq, 2000.0f + 1500.0f * std::sin (0.7f * t));
              set (p.filterRes, 0.5f + 0.49f * std::sin (0.3f * t));
              set (p.oscMix, 0.5f + 0.5f * std::sin (0.9f * t));
              set (p.fm, 0.5f + 0.5f * std::sin (1.3f * t));
              set (p.lfoMod, b % 7 == 0 ? 0.0f : 0.5f);
              set (p.lfoFreq, 0.3f + (float) (b % 4));
              set (p.pwmMod, 0.2f + (float) (b % 5));
              set (p.xfadeMod, b % 11 < 5 ? 1.0f : 0.0f);
              set (p.pitchBend, std::sin (0.2f * t));
              r.state.modWheel = b % 13 < 6 ? 0.0f : 0.3f;
          } },
        { "lfo fade",
          [] (StreamsRig& r, int b)
          {
              auto& p = r.values.p;
              if (b == 0)
              {
                  set (p.lfoMod, 0.7f);
                  set (p.lfoFadeAmount, 0.05f);
              }
              if (b % 10 == 0)
                  r.streams.restartLfoFade();
              if (b == 20)
                  set (p.lfoFadeAmount, 0.2f);
              if (b == 30)
                  set (p.modDest, 1.0f);
          } },
        { "battery drain",
          [] (StreamsRig& r, int b)
          {
              r.state.batteryLevel = b < 20 ? 0.6f : 1.0f;
              r.state.batteryDrain = b < 10 ? 0.3f : (b < 20 ? 0.5f : 0.0f);
              if (b == 5)
                  set (r.values.p.lfoMod, 0.4f);
          } },
        { "mod wheel alone",
          [] (StreamsRig& r, int b)
          {
              r.state.modWheel = b < 12 ? 0.5f : 0.0f;
              set (r.values.p.modDest, b % 8 < 4 ? 0.0f : 1.0f);
          } },
        { "unread blocks and a new first block",
          [] (StreamsRig& r, int b)
          {
              r.state.voicesRead = b % 6 != 1;
              r.state.batteryLevel = 0.8f;
              r.state.batteryDrain = b < 25 ? 0.2f : 0.0f;
              if (b == 12)
                  set (r.values.p.sustain, 0.7f);
              if (b == 18)
              {
                  set (r.values.p.lfoMod, 0.5f);
                  r.streams.prepare (r.sampleRate, 256);
                  r.state.firstBlock = true;
              }
          } },
    };
    const int sizes[] { 1, 7, 128, 1000, 61, 256 };

    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
        for (const auto& c : cases)
        {
            StreamsRig passes (rate), plain (rate);

            for (int b = 0; b < 40; ++b)
            {
                for (auto* r : { &passes, &plain })
                {
                    r->state.voicesRead = true;
                    c.move (*r, b);
                }

                const int n = sizes[b % 6];
                const bool read = passes.state.voicesRead;
                passes.block (n, read);
                plain.block (n, read, true);

                const auto where = [&] (int channel, int i)
                {
                    return std::string (c.name) + " at " + std::to_string ((int) rate)
                        + " Hz, block " + std::to_string (b) + ", channel "
                        + std::to_string (channel) + ", sample " + std::to_string (i);
                };

                ASSERT_EQ (passes.streams.getLfo1().getPhase(), plain.streams.getLfo1().getPhase())
                    << where (-1, 0);
                ASSERT_EQ (passes.streams.getLfo2().getPhase(), plain.streams.getLfo2().getPhase())
                    << where (-1, 0);
                ASSERT_EQ (bitsOf (passes.streams.getDriftOctaves()),
                           bitsOf (plain.streams.getDriftOctaves()))
                    << where (-1, 0);

                for (int channel = 0; channel < M::numChannels; ++channel)
                {
                    // An unread block leaves the voices' streams; the stereo drift is filled
                    // while the battery drains.
                    const bool stereo = channel == M::stereoDrift;
                    if (stereo ? passes.state.batteryDrain == 0.0f : ! read)
                        continue;

                    const auto* a =
                        passes.streams.getBuffers().getReadPointer ((M::Channel) channel);
                    const auto* e =
                        plain.streams.getBuffers().getReadPointer ((M::Channel) channel);
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (bitsOf (a[i]), bitsOf (e[i])) << where (channel, i);
                }
            }
        }
}

} // namespace zr5
