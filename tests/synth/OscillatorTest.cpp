#include "engine/dsp/WideLanes.h"
#include "engine/synth/PolyBLEPOscillator.h"
#include "engine/synth/SynthVoice.h"
#include "tests/support/InstructionSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zr5
{

namespace
{
PolyBLEPOscillator makeOscillator (int waveform, double hz, double rate = 48000.0)
{
    PolyBLEPOscillator osc;
    osc.setRandomSeed (7);
    osc.setSampleRate (rate);
    osc.setWaveform (waveform);
    osc.setFrequency (hz);
    return osc;
}

juce::uint32 bitsOf (float x)
{
    juce::uint32 bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}
} // namespace

TEST (Oscillator, WaveChoicesMapToWaveforms)
{
    // Host order of both choices: index 0 is PWM (oscillator 1) or noise (oscillator 2), 4 is Tri.
    const int osc1[] { Oscillator::pwm, Oscillator::pulse, Oscillator::square, Oscillator::saw,
                       Oscillator::triangle };
    const int osc2[] { Oscillator::noise, Oscillator::pulse, Oscillator::square, Oscillator::saw,
                       Oscillator::triangle };

    for (int choice = 0; choice < 5; ++choice)
    {
        EXPECT_EQ (SynthVoice::mapOsc1Wave ((float) choice), osc1[choice]) << choice;
        EXPECT_EQ (SynthVoice::mapOsc2Wave ((float) choice), osc2[choice]) << choice;
    }

    for (float outside : { -1.0f, 5.0f, 9.0f })
    {
        EXPECT_EQ (SynthVoice::mapOsc1Wave (outside), -1) << outside;
        EXPECT_EQ (SynthVoice::mapOsc2Wave (outside), -1) << outside;
    }
}

TEST (Oscillator, FrequencyIsLimitedToHalfTheSampleRate)
{
    auto osc = makeOscillator (Oscillator::saw, 30000.0);
    EXPECT_DOUBLE_EQ (osc.getPhaseIncrement(), juce::MathConstants<double>::pi);

    osc.setFrequency (-5.0);
    EXPECT_EQ (osc.getPhaseIncrement(), 0.0);
}

TEST (Oscillator, SampleRateBelongsToEachOscillator)
{
    auto slow = makeOscillator (Oscillator::saw, 440.0, 44100.0);
    auto fast = makeOscillator (Oscillator::saw, 440.0, 96000.0);
    slow.setFrequency (440.0); // after the other one's rate was set

    EXPECT_DOUBLE_EQ (slow.getPhaseIncrement(),
                      440.0 * 2.0 * juce::MathConstants<double>::pi / 44100.0);
    EXPECT_DOUBLE_EQ (fast.getPhaseIncrement(),
                      440.0 * 2.0 * juce::MathConstants<double>::pi / 96000.0);
}

TEST (Oscillator, PulseWidthSetsTheLowPart)
{
    // 100 Hz at 48 kHz: 480 samples per cycle. Away from the corrected edges the level shows
    // which part of the cycle is low.
    struct Case
    {
        float width;
        int lowSamples;
    };
    for (auto c : { Case { 1.0f, 240 }, Case { 0.2f, 48 } })
    {
        auto osc = makeOscillator (Oscillator::pwm, 100.0);
        osc.setPulseWidth (c.width);
        int low = 0;
        for (int i = 0; i < 480; ++i)
            low += osc.nextSample() < 0.0 ? 1 : 0;
        EXPECT_NEAR (low, c.lowSamples, 1) << c.width;
    }
}

TEST (Oscillator, NoiseStaysInItsRangeAndFollowsItsSeed)
{
    auto a = makeOscillator (Oscillator::noise, 440.0);
    auto b = makeOscillator (Oscillator::noise, 440.0);
    double peak = 0.0;

    for (int i = 0; i < 20000; ++i)
    {
        const double x = a.nextSample();
        ASSERT_EQ (x, b.nextSample());
        peak = std::max (peak, std::abs (x));
    }

    EXPECT_LE (peak, 0.2105);
    EXPECT_GT (peak, 0.2);
}

TEST (Oscillator, UnknownWaveformIsSilentButAdvances)
{
    auto osc = makeOscillator (7, 1000.0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (osc.nextSample(), 0.0);
    EXPECT_NEAR (osc.getPhase(), 10 * osc.getPhaseIncrement(), 1.0e-12);
}

TEST (Oscillator, WaveformsStayBoundedAtEveryReachableFrequency)
{
    // The triangle's integrator used to diverge above fs / pi (OSC2 triangle an octave up at 4').
    for (int waveform = Oscillator::triangle; waveform <= Oscillator::sine; ++waveform)
    {
        for (double hz : { 20.0, 440.0, 7000.0, 16000.0, 21000.0, 30000.0 })
        {
            auto osc = makeOscillator (waveform, hz, 44100.0);
            double peak = 0.0;
            for (int i = 0; i < 44100; ++i)
                peak = std::max (peak, std::abs (osc.nextSample()));
            EXPECT_LT (peak, 2.5) << waveform << " at " << hz;
        }
    }
}

TEST (Oscillator, TriangleIntegratesTheBandLimitedSquareUpToWhereItWouldDiverge)
{
    // Below fs / pi the leak is the increment itself, also between fs / 2 pi and fs / pi (7 to
    // 14 kHz here), where the integrator is stable although its coefficient passes 1. The
    // square oscillator gives the integrator's input (plus its tiny dither).
    for (double hz : { 3000.0, 8000.0, 10000.0, 13500.0 })
    {
        auto triangle = makeOscillator (Oscillator::triangle, hz, 44100.0);
        auto square = makeOscillator (Oscillator::square, hz, 44100.0);
        const double a = triangle.getPhaseIncrement();
        double expected = 0.0, worst = 0.0;
        for (int i = 0; i < 2000; ++i)
        {
            expected = a * square.nextSample() + (1.0 - a) * expected;
            worst = std::max (worst, std::abs (triangle.nextSample() - expected));
        }
        EXPECT_LT (worst, 2.0e-3) << hz;
    }
}

TEST (Oscillator, SawIsBandLimitedAroundItsJump)
{
    // The corrected saw reaches the jump in two half steps instead of one full one.
    auto osc = makeOscillator (Oscillator::saw, 4800.0); // 10 samples per cycle
    double largestStep = 0.0, previous = osc.nextSample();
    for (int i = 0; i < 100; ++i)
    {
        const double x = osc.nextSample();
        largestStep = std::max (largestStep, std::abs (x - previous));
        previous = x;
    }
    EXPECT_LT (largestStep, 1.7);
}

TEST (Oscillator, BlockRenderGivesTheBitsOfThePerSampleCalls)
{
    // Frequencies that rest, sweep and jump (past half the rate), widths that move, and stretches
    // where the gate says skip; then blocks that only advance at one frequency. The block render
    // must match setFrequency, setPulseWidth and nextSample or skipSample sample by sample, also
    // in the state it leaves behind.
    constexpr int numSamples = 600;
    struct Scene
    {
        std::vector<float> hz, widths, gate;
    };
    std::vector<Scene> scenes;

    Scene moving { std::vector<float> (numSamples), std::vector<float> (numSamples),
                   std::vector<float> (numSamples) };
    for (int i = 0; i < numSamples; ++i)
    {
        moving.hz[(size_t) i] = i < 100 ? 440.0f
            : i < 300                   ? 440.0f + 37.5f * (float) (i - 100)
            : i < 350                   ? 30000.0f
                                        : 3.0f + 0.5f * (float) (i % 7);
        moving.widths[(size_t) i] = 0.1f + 0.8f * (float) (i % 50) / 50.0f;
        moving.gate[(size_t) i] = (i / 40) % 3 == 1 ? 0.0f : 0.25f * (float) (i % 5);
    }
    scenes.push_back (moving);

    // Every sample skipped while the frequency and width move.
    Scene skipped = moving;
    std::fill (skipped.gate.begin(), skipped.gate.end(), 0.0f);
    scenes.push_back (skipped);

    // Resting and silent, at the oscillator's own frequency, a new one and one past half the rate;
    // then resting and sounding, as a held note plays, up to a jump every few samples.
    for (float rest : { 440.0f, 123.4f, 30000.0f })
        scenes.push_back (
            { std::vector<float> (numSamples, rest), {}, std::vector<float> (numSamples, 0.0f) });
    for (float rest : { 440.0f, 55.0f, 4800.0f, 17000.0f })
        scenes.push_back (
            { std::vector<float> (numSamples, rest), {}, std::vector<float> (numSamples, 0.7f) });

    for (const auto& scene : scenes)
    {
        for (int waveform = -1; waveform <= Oscillator::sine + 1; ++waveform)
        {
            for (const bool withWidths : { false, true })
            {
                if (withWidths && scene.widths.empty())
                    continue;

                const auto context = ::testing::Message()
                    << "waveform " << waveform << " at first " << scene.hz[0] << " Hz"
                    << (withWidths ? " with widths" : "");
                auto block = makeOscillator (waveform, 440.0);
                auto single = makeOscillator (waveform, 440.0);
                block.setPhase (1.0);
                single.setPhase (1.0);
                std::vector<float> out (numSamples, -9.0f);

                block.renderBlock (scene.hz.data(), withWidths ? scene.widths.data() : nullptr,
                                   scene.gate.data(), 0.0f, out.data(), numSamples);

                int skippedSamples = 0;
                for (int i = 0; i < numSamples; ++i)
                {
                    single.setFrequency ((double) scene.hz[(size_t) i]);
                    if (withWidths)
                        single.setPulseWidth (scene.widths[(size_t) i]);

                    float expected = 0.0f;
                    if (waveform == Oscillator::triangle || scene.gate[(size_t) i] != 0.0f)
                    {
                        expected = (float) single.nextSample();
                    }
                    else
                    {
                        single.skipSample();
                        ++skippedSamples;
                    }

                    ASSERT_EQ (bitsOf (out[(size_t) i]), bitsOf (expected))
                        << context << ", sample " << i;
                }

                EXPECT_EQ (block.getPhase(), single.getPhase()) << context;
                EXPECT_EQ (block.getPhaseIncrement(), single.getPhaseIncrement()) << context;
                EXPECT_EQ (block.getLastOutput(), single.getLastOutput()) << context;
                // The random draws, the pulse width and the frequency the next setFrequency
                // compares with, over two cycles that follow.
                EXPECT_EQ (block.nextSample(), single.nextSample()) << context;
                block.setFrequency (440.0);
                single.setFrequency (440.0);
                EXPECT_EQ (block.getPhaseIncrement(), single.getPhaseIncrement()) << context;
                for (int i = 0; i < 220; ++i)
                    ASSERT_EQ (block.nextSample(), single.nextSample())
                        << context << ", after " << i;
                // The scenes meant to skip really do.
                if (waveform != Oscillator::triangle && scene.gate.front() != 0.7f)
                {
                    EXPECT_GT (skippedSamples, 100) << context;
                }
            }
        }
    }
}

TEST (Oscillator, RestingSawInBlocksOfAnyLengthGivesThePerSampleBits)
{
    // The resting saw lays out its phases and draws (from four chains, one for every fourth
    // sample, whose seeds keep bits above the generator's 48) before its values, four at a time:
    // at any pitch, up to the one where both sides of the jump are corrected at once, and in
    // blocks of every length modulo four, also past a whole chunk of 64, each sample and the
    // generator must be where the per-sample calls leave them, with every instruction set the
    // processor runs.
    for (const double pitch : { 0.0, 20.0, 220.0, 3000.0, 17000.0, 24000.0 })
    {
        for (const auto set : ::test::supportedInstructionSets())
        {
            const ::test::InstructionSetCap cap (set);
            auto block = makeOscillator (Oscillator::saw, pitch);
            auto single = makeOscillator (Oscillator::saw, pitch);
            const std::vector<float> gate (200, 1.0f), hz (200, (float) pitch);

            int position = 0;
            for (const int length : { 1, 7, 2, 8, 64, 3, 130, 6, 5, 1, 200, 4, 67, 129, 65 })
            {
                std::vector<float> out ((size_t) length);
                block.renderBlock (hz.data(), nullptr, gate.data(), 0.0f, out.data(), length);
                for (int i = 0; i < length; ++i, ++position)
                {
                    single.setFrequency ((float) pitch);
                    ASSERT_EQ (bitsOf (out[(size_t) i]), bitsOf ((float) single.nextSample()))
                        << pitch << " Hz, " << ::test::nameOf (set) << ", sample " << position;
                }
            }
        }
    }
}

TEST (Oscillator, TwoSkippedSideBySideEndWhereEachOnItsOwnWould)
{
    // The FM pair skips this way while its depth is 0: each oscillator must come out with the
    // phase, step and draws its own skipped block leaves, at resting and at moving frequencies,
    // and for a triangle, which never skips.
    constexpr int numSamples = 300;
    const std::vector<float> silent (numSamples, 0.0f);
    std::vector<float> moving (numSamples);
    for (int i = 0; i < numSamples; ++i)
        moving[(size_t) i] = 200.0f + 3.0f * (float) i;

    struct Case
    {
        int firstWave, secondWave;
        float firstHz, secondHz; // 0: the moving row
    };
    const Case cases[] = { { Oscillator::sine, Oscillator::sine, 880.0f, 8800.0f },
                           { Oscillator::saw, Oscillator::square, 55.0f, 30000.0f },
                           { Oscillator::sine, Oscillator::sine, 440.0f, 0.0f },
                           { Oscillator::triangle, Oscillator::sine, 440.0f, 660.0f },
                           { -1, Oscillator::pwm, 440.0f, 440.0f } };

    for (const auto& c : cases)
    {
        const auto context = ::testing::Message()
            << "waves " << c.firstWave << " and " << c.secondWave << " at " << c.firstHz << ", "
            << c.secondHz << " Hz";
        const std::vector<float> firstHz (numSamples, c.firstHz);
        const std::vector<float> secondHz =
            c.secondHz == 0.0f ? moving : std::vector<float> (numSamples, c.secondHz);

        auto pairFirst = makeOscillator (c.firstWave, 440.0);
        auto pairSecond = makeOscillator (c.secondWave, 440.0);
        auto aloneFirst = makeOscillator (c.firstWave, 440.0);
        auto aloneSecond = makeOscillator (c.secondWave, 440.0);
        pairSecond.setRandomSeed (11);
        aloneSecond.setRandomSeed (11);

        std::vector<float> pairOut (numSamples, -9.0f), aloneOut (numSamples, -9.0f);
        PolyBLEPOscillator::skipSideBySide (pairFirst, firstHz.data(), pairSecond, secondHz.data(),
                                            silent.data(), 0.0f, pairOut.data(), numSamples);
        aloneFirst.renderBlock (firstHz.data(), nullptr, silent.data(), 0.0f, aloneOut.data(),
                                numSamples);
        aloneSecond.renderBlock (secondHz.data(), nullptr, silent.data(), 0.0f, aloneOut.data(),
                                 numSamples);

        if (c.firstWave != Oscillator::triangle)
        {
            EXPECT_EQ (pairOut, std::vector<float> (numSamples, 0.0f)) << context;
        }
        EXPECT_EQ (pairFirst.getPhase(), aloneFirst.getPhase()) << context;
        EXPECT_EQ (pairSecond.getPhase(), aloneSecond.getPhase()) << context;
        EXPECT_EQ (pairFirst.getPhaseIncrement(), aloneFirst.getPhaseIncrement()) << context;
        EXPECT_EQ (pairSecond.getPhaseIncrement(), aloneSecond.getPhaseIncrement()) << context;
        // The draws, and the frequency the next block compares with: a sounding block back at
        // the first frequency must give the same bits.
        const std::vector<float> back (numSamples, 440.0f), sounding (numSamples, 0.7f);
        for (auto* osc : { &pairFirst, &pairSecond })
            osc->renderBlock (back.data(), nullptr, sounding.data(), 0.0f, pairOut.data(),
                              numSamples);
        for (auto* osc : { &aloneFirst, &aloneSecond })
            osc->renderBlock (back.data(), nullptr, sounding.data(), 0.0f, aloneOut.data(),
                              numSamples);
        EXPECT_EQ (pairOut, aloneOut) << context;
        for (int i = 0; i < 200; ++i)
        {
            ASSERT_EQ (pairFirst.nextSample(), aloneFirst.nextSample()) << context << ", " << i;
            ASSERT_EQ (pairSecond.nextSample(), aloneSecond.nextSample()) << context << ", " << i;
        }
    }
}

TEST (Oscillator, DeferredSkipsEndWhereTheSkipsThemselvesWould)
{
    // The voices' FM pairs that only advance leave their phases to one side-by-side step: nine
    // pairs (more than one pass of lanes) at pitches up to half the sample rate, over blocks of
    // several lengths, must end each block where pairs skipping on their own do, with every
    // instruction set the processor runs. A pair whose block differs in length from the held ones
    // steps at once.
    const float pitches[] { 0.0f,    20.0f,    55.0f,    440.0f,   441.5f,   3000.0f,
                            8800.0f, 17000.0f, 23999.0f, 24000.0f, 30000.0f, 1.0f,
                            110.0f,  220.0f,   660.0f,   7.0f,     12345.0f, 19000.0f };
    constexpr int numPairs = 9;

    for (const auto set : ::test::supportedInstructionSets())
    {
        const ::test::InstructionSetCap cap (set);
        std::vector<PolyBLEPOscillator> deferred, alone;
        for (int k = 0; k < 2 * numPairs + 2; ++k)
            for (auto* oscillators : { &deferred, &alone })
            {
                oscillators->push_back (
                    makeOscillator (k % 3 == 0 ? Oscillator::saw : Oscillator::sine, 440.0));
                oscillators->back().setRandomSeed (k + 1);
            }

        for (const int length : { 128, 1, 77, 128, 300 })
        {
            std::vector<float> silent ((size_t) length + 1, 0.0f), out ((size_t) length + 1);
            PolyBLEPOscillator::DeferredSteps steps;

            for (int pair = 0; pair <= numPairs; ++pair)
            {
                // The last pair's block is one sample longer.
                const int n = pair == numPairs ? length + 1 : length;
                const std::vector<float> firstHz ((size_t) n, pitches[2 * (pair % numPairs)]),
                    secondHz ((size_t) n, pitches[2 * (pair % numPairs) + 1]);

                PolyBLEPOscillator::skipSideBySide (deferred[(size_t) (2 * pair)], firstHz.data(),
                                                    deferred[(size_t) (2 * pair + 1)],
                                                    secondHz.data(), silent.data(), 0.0f,
                                                    out.data(), n, &steps);
                PolyBLEPOscillator::skipSideBySide (alone[(size_t) (2 * pair)], firstHz.data(),
                                                    alone[(size_t) (2 * pair + 1)], secondHz.data(),
                                                    silent.data(), 0.0f, out.data(), n);
            }

            EXPECT_FALSE (steps.isEmpty());
            steps.step();
            EXPECT_TRUE (steps.isEmpty());

            for (size_t k = 0; k < deferred.size(); ++k)
            {
                ASSERT_EQ (deferred[k].getPhase(), alone[k].getPhase())
                    << "oscillator " << k << ", block of " << length << ", "
                    << ::test::nameOf (set);
                ASSERT_EQ (deferred[k].getPhaseIncrement(), alone[k].getPhaseIncrement()) << k;
            }
        }

        // The draws went on as well.
        for (size_t k = 0; k < deferred.size(); ++k)
            for (int i = 0; i < 50; ++i)
                ASSERT_EQ (deferred[k].nextSample(), alone[k].nextSample()) << k;
    }
}

} // namespace zr5
