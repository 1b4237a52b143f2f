#include "EngineTestSupport.h"

#include "engine/dsp/WideLanes.h"
#include "tests/support/InstructionSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace zr5
{

namespace
{
using M = ModulationBuffers;

class VoiceDspTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::fillModulationAtRest (modulation, 4096);
        dsp.setRandomSeed (99);
        dsp.prepare (44100.0f, 4096);
    }

    void setChannel (M::Channel channel, float value)
    {
        juce::FloatVectorOperations::fill (modulation.getWritePointer (channel), value, 4096);
    }

    /** Starts a note value as the poly note-on does. */
    void play (int noteValue)
    {
        dsp.startGlideFrom (dsp.lastNote);
        dsp.lastNote = noteValue;
        dsp.setNoteFrequency (noteValue);
        dsp.envelope.startAttack();
    }

    float renderOne()
    {
        float out = 0.0f;
        dsp.render (&out, 1, 0);
        return out;
    }

    ModulationBuffers modulation;
    test::VoiceValues values;
    VoiceDsp dsp { modulation, values.inputs() };
    float block[4096] {};
};
} // namespace

TEST_F (VoiceDspTest, KeyFollowScalesTheCutoffWithTheNote)
{
    values.slope = 1.0f;
    setChannel (M::cutoffHz, 1000.0f);

    for (int noteValue : { 45, 57, 69 })
    {
        dsp.glideFromLastNote = false;
        play (noteValue);
        renderOne();
        const float expected = 1000.0f * VoiceDsp::frequencyOf (noteValue) / 140.625f;
        EXPECT_NEAR (dsp.getFilterCutoff(), expected, expected * 1.0e-5f) << noteValue;
    }

    values.slope = 0.0f;
    renderOne();
    EXPECT_FLOAT_EQ (dsp.getFilterCutoff(), 1000.0f);
}

TEST_F (VoiceDspTest, ABlockRenderGivesTheBitsOfSingleSamples)
{
    // Rows of a block run in passes, several of them eight samples at a time; one-sample blocks
    // take every scalar path. The two must give the same bits, with key follow on and off, a
    // cutoff that sweeps past both limits (with one sample that is no number), the filter
    // envelope moving and the FM pair silent or sounding; the blocks' passes with each
    // instruction set the processor runs.
    constexpr int total = 1480, blockSize = 37;
    auto* cutoff = modulation.getWritePointer (M::cutoffHz);
    for (int i = 0; i < total; ++i)
        cutoff[i] = i == 700 ? std::numeric_limits<float>::quiet_NaN()
                             : 3.0f * std::pow (1.01f, (float) (i % 740));
    setChannel (M::filterEnvDepth, 0.5f);

    for (const auto& [slope, fm] : { std::pair { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.0f, 0.7f } })
    {
        values.slope = slope;
        setChannel (M::fmDepth, fm);
        setChannel (M::fmAmount, fm);
        const auto start = [&] (VoiceDsp& voice)
        {
            voice.setRandomSeed (5);
            voice.prepare (44100.0f, 4096);
            voice.startGlideFrom (voice.lastNote);
            voice.lastNote = 64;
            voice.setNoteFrequency (64);
            voice.envelope.startAttack();
        };

        VoiceDsp single { modulation, values.inputs() };
        start (single);
        std::vector<float> one (total);
        for (int i = 0; i < total; ++i)
            single.render (one.data() + i, 1, i);

        for (const auto set : ::test::supportedInstructionSets())
        {
            const ::test::InstructionSetCap cap (set);
            VoiceDsp blocks { modulation, values.inputs() };
            start (blocks);
            std::vector<float> many (total);
            for (int first = 0; first < total; first += blockSize)
                blocks.render (many.data() + first, blockSize, first);

            for (int i = 0; i < total; ++i)
                ASSERT_EQ (one[(size_t) i], many[(size_t) i])
                    << ::test::nameOf (set) << ", slope " << slope << ", FM " << fm << ", sample "
                    << i;
            EXPECT_EQ (single.getFilterCutoff(), blocks.getFilterCutoff());
        }
    }
}

TEST_F (VoiceDspTest, AVoiceTakingAnEarlierVoicesEnvelopeSoundsAsItsOwnWould)
{
    // Voices that start together run the same envelope: the second of a pair takes the first's
    // rows. It must sound, bit for bit, like the same voice rendered on its own, for a pair
    // started together (with and without key follow, which keeps the cutoffs apart) and for one
    // started a block later, whose envelope is elsewhere.
    setChannel (M::filterEnvDepth, 0.6f);
    values.attack = 0.05f;
    values.decay = 0.08f;
    setChannel (M::sustainLevel, 0.5f);

    for (const float slope : { 0.0f, 1.0f })
    {
        for (const int laterBlocks : { 0, 1 })
        {
            values.slope = slope;
            VoiceDsp first { modulation, values.inputs() }, second { modulation, values.inputs() },
                alone { modulation, values.inputs() };
            const auto start = [] (VoiceDsp& voice, int note, juce::int64 seed)
            {
                voice.setRandomSeed (seed);
                voice.prepare (44100.0f, 4096);
                voice.startGlideFrom (voice.lastNote);
                voice.lastNote = note;
                voice.setNoteFrequency (note);
                voice.envelope.startAttack();
            };
            start (first, 60, 1);

            constexpr int blockSize = 64;
            std::vector<float> firstOut (blockSize), pairOut (blockSize), aloneOut (blockSize);
            for (int b = 0; b < 60; ++b)
            {
                if (b == laterBlocks)
                {
                    start (second, 67, 2);
                    start (alone, 67, 2);
                }

                first.renderSource (blockSize, 0);
                const VoiceDsp* earlier[] = { &first };
                if (b >= laterBlocks)
                {
                    second.renderSource (blockSize, 0, earlier, 1);
                    alone.renderSource (blockSize, 0);
                }
                if (b == 40)
                    for (auto* voice : { &first, &second, &alone })
                        voice->envelope.noteOff();

                VoiceDsp* voices[] = { &first, &second, &alone };
                float* outs[] = { firstOut.data(), pairOut.data(), aloneOut.data() };
                VoiceDsp::renderFilters (voices, outs, b >= laterBlocks ? 3 : 1, blockSize, 0);
                if (b < laterBlocks)
                    continue;

                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (pairOut[(size_t) i], aloneOut[(size_t) i])
                        << "slope " << slope << ", later " << laterBlocks << ", block " << b
                        << ", sample " << i;
            }
            EXPECT_EQ (second.envelope.getValue(), alone.envelope.getValue());
        }
    }
}

TEST_F (VoiceDspTest, TheFilterEnvelopeMovesTheCutoffByItsOctaves)
{
    // The cutoff is the base cutoff times 2^(8 x the envelope's filter step x 1.5 x the depth),
    // then limited: through the attack (past the ceiling), the decay, the sustain and the
    // release, in blocks of one sample and of eight (the factors four at a time).
    constexpr float base = 400.0f, depth = 0.5f;
    setChannel (M::cutoffHz, base);
    setChannel (M::filterEnvDepth, depth);
    setChannel (M::sustainLevel, 0.3f);
    values.attack = 0.03f;
    values.decay = 0.05f;
    values.release = 0.04f;
    const float* sustain = modulation.getReadPointer (M::sustainLevel);

    for (const int blockSize : { 1, 8 })
    {
        dsp.prepare (44100.0f, 4096);
        dsp.envelope.clear();
        play (57);
        VoiceEnvelope reference = dsp.envelope;
        float amplitudeSteps[8], filterSteps[8];
        std::set<int> statesSeen;

        for (int start = 0; start < 6000; start += blockSize)
        {
            if (start == 4000)
            {
                dsp.envelope.noteOff();
                reference.noteOff();
            }

            dsp.render (block, blockSize, 0);
            reference.renderPairs (values.attack, values.decay, sustain, values.release,
                                   amplitudeSteps, filterSteps, blockSize);
            statesSeen.insert (reference.getState());

            const float step = filterSteps[blockSize - 1] * 1.5f * depth;
            const float expected = juce::jlimit (10.0f, 0.92f * 22050.0f,
                                                 (float) std::exp2 (8.0 * (double) step) * base);
            ASSERT_FLOAT_EQ (dsp.getFilterCutoff(), expected)
                << "block size " << blockSize << ", sample " << start;
        }
        EXPECT_EQ (statesSeen.size(), 5u) << "attack, decay, sustain, release and idle";
    }
}

TEST_F (VoiceDspTest, CutoffIsClampedIntoTenHertzToBelowNyquist)
{
    struct Case
    {
        float cutoff, envelopeDepth, expected;
    };
    for (auto c : { Case { 18000.0f, 1.0f, 0.92f * 22050.0f }, Case { 5.0f, 0.0f, 10.0f },
                    Case { 2000.0f, 0.0f, 2000.0f } })
    {
        setChannel (M::cutoffHz, c.cutoff);
        setChannel (M::filterEnvDepth, c.envelopeDepth);
        play (60);
        for (int i = 0; i < 2000; ++i)
            renderOne();
        EXPECT_FLOAT_EQ (dsp.getFilterCutoff(), c.expected) << c.cutoff;
    }
}

TEST_F (VoiceDspTest, GlideStepsThroughSemitonesAndArrivesOnTime)
{
    values.glide = 0.5f;
    dsp.glideFromLastNote = false;
    play (57); // 220 Hz
    renderOne();
    EXPECT_FLOAT_EQ (dsp.getGlideHz(), 220.0f); // the first note after prepare does not glide

    play (69); // 440 Hz
    std::set<float> pitches;
    int samples = 0;
    while (dsp.getGlideHz() != 440.0f && samples < 100000)
    {
        renderOne();
        pitches.insert (dsp.getGlideHz());
        ++samples;
    }

    // One octave per 2 * (0.5 + 0.001) s.
    EXPECT_NEAR (samples, 1.002 * 44100.0, 30.0);
    EXPECT_EQ (pitches.size(), 13u); // 220, the eleven semitones between, then 440
    EXPECT_FLOAT_EQ (*pitches.begin(), 220.0f);
    EXPECT_NEAR (*std::next (pitches.begin()), 233.08f, 0.01f);
}

TEST_F (VoiceDspTest, ANoteDuringAGlideGlidesOnFromThePitchThatSounds)
{
    values.glide = 0.5f;
    dsp.glideFromLastNote = false;
    play (57);
    renderOne();
    play (69);
    for (int i = 0; i < 22050; ++i)
        renderOne();
    const float sounding = dsp.getGlideHz();
    ASSERT_GT (sounding, 280.0f);
    ASSERT_LT (sounding, 340.0f);

    play (45); // 110 Hz, from wherever the glide stood
    renderOne();
    EXPECT_LE (dsp.getGlideHz(), sounding);
    EXPECT_GT (dsp.getGlideHz(), sounding * 0.94f);
}

TEST_F (VoiceDspTest, ANoteGivesFiniteSoundAndTheEnvelopeDoublesItsPace)
{
    play (57);
    dsp.render (block, 512, 0);
    float peak = 0.0f;
    for (int i = 0; i < 512; ++i)
    {
        ASSERT_TRUE (std::isfinite (block[i]));
        peak = std::max (peak, std::abs (block[i]));
    }
    EXPECT_GT (peak, 0.01f);

    // Attack 0.015 s is 661.5 steps, two per sample: past its end by output sample 332.
    dsp.prepare (44100.0f, 4096);
    dsp.envelope.clear();
    play (57);
    int samples = 0;
    while (dsp.envelope.getState() == VoiceEnvelope::attack && samples < 2000)
    {
        renderOne();
        ++samples;
    }
    EXPECT_NEAR (samples, 331, 1);
}

TEST_F (VoiceDspTest, StateThatIsNoNumberIsDropped)
{
    play (57);
    setChannel (M::levelComp, std::numeric_limits<float>::infinity());
    dsp.render (block, 256, 0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (block[i], 0.0f);

    setChannel (M::levelComp, 1.0f);
    dsp.render (block, 256, 0);
    float peak = 0.0f;
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_TRUE (std::isfinite (block[i]));
        peak = std::max (peak, std::abs (block[i]));
    }
    EXPECT_GT (peak, 0.01f);
}

TEST_F (VoiceDspTest, ResonanceAtTheTopLeavesOnlyTheToneAtTheCutoff)
{
    setChannel (M::resonance, 1.0f);
    setChannel (M::resonanceInput, 0.0f);
    setChannel (M::selfOscLevel, 0.01f);
    setChannel (M::cutoffHz, 441.0f);
    play (57);
    dsp.render (block, 4096, 0);

    // 441 Hz at 44.1 kHz: 100 samples per cycle, after the DC blocker and smoother settle.
    int upCrossings = 0;
    for (int i = 1001; i < 4001; ++i)
        upCrossings += (block[i - 1] < 0.0f && block[i] >= 0.0f) ? 1 : 0;
    EXPECT_EQ (upCrossings, 30);
}

} // namespace zr5
