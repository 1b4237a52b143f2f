#include "FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace zr5
{

using test::ChainFixture;

namespace
{
float tone (int i)
{
    return 0.5f * std::sin ((float) i * 0.031f) + 0.2f * std::sin ((float) i * 0.17f);
}
} // namespace

// Neutral settings: channel 0 copied to both channels and scaled by 0.5 x 0.5 x 2.5 = 0.625.
TEST (FxChain, NeutralSettingsPassTheVoicesScaled)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        ChainFixture f (rate);
        for (int b = 0; b < (int) (0.3 * rate / 128); ++b) // the speaker's fade to dry settles
            f.run (tone);

        for (int b = 0; b < 10; ++b)
        {
            const int start = f.position;
            f.run (tone);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    ASSERT_NEAR (f.buffer.getSample (c, i), 0.625f * tone (start + i), 1.0e-6f)
                        << rate << " channel " << c << " sample " << i;
        }
    }
}

TEST (FxChain, FirstBlockAfterPrepareIsAlreadyOutput)
{
    ChainFixture f;
    f.run (tone);
    float peak = 0.0f;
    for (int i = 0; i < 128; ++i)
    {
        ASSERT_TRUE (std::isfinite (f.buffer.getSample (0, i)));
        peak = std::max (peak, std::abs (f.buffer.getSample (1, i)));
    }
    EXPECT_GT (peak, 0.1f);
}

// With a weak battery the filter rings out after the signal stops. A silent block with no drain
// skips the filter (exact silence, states frozen); any drain runs it.
TEST (FxChain, SilentBlocksSkipTheBatteryFilterOnlyWithoutDrain)
{
    for (const float drain : { 0.0f, 0.001f })
    {
        ChainFixture f;
        f.batteryLevel = 0.3f;
        f.drain = drain;
        for (int b = 0; b < 200; ++b)
            f.run (tone);
        f.run ([] (int) { return 0.0f; });

        float loudest = 0.0f;
        for (int i = 0; i < 128; ++i)
            loudest = std::max (loudest, std::abs (f.buffer.getSample (0, i)));
        if (drain == 0.0f)
            EXPECT_EQ (loudest, 0.0f);
        else
            EXPECT_GT (loudest, 1.0e-6f);
    }
}

// The charge follows 1 - drain once per block over floor (0.0007 x rate) blocks, then the battery
// filter's own 15 ms ramp: a drain of 0.96 leaves a charge of 0.04, below which all is silent.
TEST (FxChain, DrainedBatteryFadesToSilence)
{
    ChainFixture f;
    f.drain = 0.96f;
    int blocks = 0;
    float loudest = 1.0f;
    while (loudest > 0.0f)
    {
        f.run (tone);
        loudest = f.buffer.getMagnitude (0, 128);
        ++blocks;
        ASSERT_LT (blocks, 100);
    }
    EXPECT_GE (blocks, 28);
    EXPECT_LE (blocks, 36);
    EXPECT_EQ (f.buffer.getMagnitude (1, 0, 128), 0.0f);
}

TEST (FxChain, ZeroLengthBlocksChangeNothing)
{
    ChainFixture plain, interrupted;
    for (auto* f : { &plain, &interrupted })
    {
        f->p.echoLevel = 0.3f;
        f->reverbAmount = 0.5f;
        f->reverbTime = 0.6f;
        f->chorusAmount = 1.0f;
        f->p.drive = 12.0f;
        ASSERT_TRUE (f->settleSpeaker());
    }

    interrupted.run (tone, 0);
    for (int b = 0; b < 100; ++b)
    {
        plain.run (tone);
        interrupted.run (tone);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (plain.buffer.getSample (c, i), interrupted.buffer.getSample (c, i))
                    << "block " << b << " channel " << c << " sample " << i;
        if (b % 7 == 0)
            interrupted.run (tone, 0);
    }
}

TEST (FxChain, NewSampleRateRestartsEchoAndReverbSilent)
{
    ChainFixture f (44100.0);
    f.p.echoLevel = 0.4f;
    f.echoTime = 0.3f;
    f.reverbAmount = 1.0f;
    f.reverbTime = 0.8f;
    f.chorusAmount = 1.0f;
    for (int b = 0; b < 100; ++b)
        f.run (tone);

    auto* oldChorus = &f.chain.getChorus();
    f.prepare (48000.0, 256);
    EXPECT_NE (&f.chain.getChorus(), oldChorus) << "a new chorus for the new rate";
    EXPECT_EQ (f.chain.getEcho().getLength(), 288000);

    for (int b = 0; b < 200; ++b)
    {
        f.run ([] (int) { return 0.0f; });
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (f.buffer.getSample (c, i), 0.0f) << "block " << b;
    }
}

TEST (FxChain, SameSeedRendersTheSame)
{
    auto render = [] (juce::int64 seed)
    {
        ChainFixture f (48000.0, 128, seed);
        f.chorusAmount = 1.0f;
        f.p.chaos = 0.7f;
        f.batteryLevel = 0.4f;

        EXPECT_TRUE (f.settleSpeaker());

        std::vector<float> out;
        for (int b = 0; b < 100; ++b)
        {
            f.run (tone);
            out.insert (out.end(), f.buffer.getReadPointer (1), f.buffer.getReadPointer (1) + 128);
        }
        return out;
    };

    const auto a = render (3), b = render (3), c = render (4);
    EXPECT_EQ (a, b);
    EXPECT_NE (a, c) << "the chorus flutter and the battery noise follow the seed";
}

/** The chain looks at its input once and each stage takes silence on its word: told that a
    block is silent, each stage must come out exactly as when it looks for itself, and a stage
    that says it left its block as it was must have. A burst of noise into each stage, then
    silence long enough for its tail to die away and the stage to rest. */
TEST (FxChain, StagesTakeSilenceOnTrustExactlyAsWhenTheyLook)
{
    using Stage = std::function<bool (juce::AudioBuffer<float>&, bool)>;
    struct Case
    {
        const char* name;
        std::function<Stage()> make;
    };
    // Flat shelves, as the default sound has them (a boosted shelf's states do not reach exactly
    // 0 on silence, so it never rests).
    static std::atomic<float> bass { 1.0f }, high { 1.0f }, drive { 8.0f };
    const Case cases[] {
        { "shelves",
          []
          {
              auto eq = std::make_shared<ShelvingEq> (&bass, &high);
              eq->prepare (48000.0f);
              return Stage (
                  [eq] (juce::AudioBuffer<float>& b, bool silent) {
                      return eq->process (
                          juce::dsp::AudioBlock<float> (b).getSingleChannelBlock (0), silent);
                  });
          } },
        { "drive",
          []
          {
              auto d = std::make_shared<DriveShaper> (&drive, nullptr);
              d->prepare (48000.0);
              return Stage (
                  [d] (juce::AudioBuffer<float>& b, bool silent) {
                      return d->process (juce::dsp::AudioBlock<float> (b).getSingleChannelBlock (0),
                                         0.0f, silent);
                  });
          } },
        { "reverb",
          []
          {
              auto r = std::make_shared<ReverbUnit>();
              r->prepare (48000.0f, 128);
              r->setParameters (0.3f, 80.0f, 12000.0f, 0.6f);
              return Stage (
                  [r] (juce::AudioBuffer<float>& b, bool silent) {
                      return r->process (b.getWritePointer (0), b.getWritePointer (1),
                                         b.getNumSamples(), silent);
                  });
          } },
        { "chorus",
          []
          {
              auto c = std::make_shared<ChorusUnit> (48000.0f, 5);
              c->setLfoSteps (3.744f / 48000.0f, 2.44f / 48000.0f);
              c->setAmount (0.7f);
              c->setChaos (0.0f);
              return Stage ([c] (juce::AudioBuffer<float>& b, bool silent)
                            { return c->process (b, silent); });
          } },
    };

    const juce::ScopedNoDenormals noDenormals; // as the processor runs the chain
    for (const auto& c : cases)
    {
        auto trusting = c.make(), looking = c.make();
        juce::Random random (8);
        juce::AudioBuffer<float> a (2, 128), b (2, 128);
        int passed = 0;
        for (int block = 0; block < 3000; ++block)
        {
            a.clear();
            if (block < 20)
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 128; ++i)
                        a.setSample (ch, i, random.nextFloat() - 0.5f);
            b.makeCopyOf (a, true);
            const juce::AudioBuffer<float> input (a);

            const bool passedA = trusting (a, block >= 20);
            const bool passedB = looking (b, false);
            ASSERT_EQ (passedA, passedB) << c.name << ", block " << block;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                {
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i))
                        << c.name << ", block " << block;
                    if (passedA)
                    {
                        ASSERT_EQ (a.getSample (ch, i), input.getSample (ch, i))
                            << c.name << " said it left block " << block << " as it was";
                    }
                }
            passed += passedA ? 1 : 0;
        }
        EXPECT_GT (passed, 100) << c.name << " never came to rest on silence";
    }
}

} // namespace zr5
