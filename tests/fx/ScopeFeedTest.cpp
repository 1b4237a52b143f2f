#include "engine/fx/ScopeFeed.h"

#include <gtest/gtest.h>

#include <thread>

namespace zr5
{

TEST (ScopeFeed, RatioFollowsThePlayedPitch)
{
    ScopeFeed feed;
    feed.prepare (44100.0, 128);
    const std::pair<float, float> cases[] {
        { 220.0f, 44100.0f / 220.0f / 256.0f },             // 0.783
        { 20.0f, 44100.0f / 20.0f / 256.0f * 0.83508792f }, // above 2.7: scaled by 2^-0.26
        { 0.0f, 8192.0f },                                  // no frequency: held inside the line
    };
    for (const auto& [hz, ratio] : cases)
    {
        feed.setScopeFrequency (hz);
        EXPECT_NEAR (feed.ratioFor (128), ratio, ratio * 1.0e-5f) << hz;
    }
    feed.setScopeFrequency (220.0f);
    EXPECT_NEAR (feed.ratioFor (512), 44100.0f / 220.0f / 512.0f, 1.0e-5f);
}

TEST (ScopeFeed, PrepareAndSilentBlocksAppendZeros)
{
    ScopeFeed feed;
    feed.prepare (48000.0, 300);
    EXPECT_EQ (feed.getRing().getWriteIndex(), 300) << "prepare appends one block of zeros";

    juce::AudioBuffer<float> buffer (2, 100);
    buffer.clear();
    feed.addWatcher();
    feed.process (buffer);
    EXPECT_EQ (feed.getRing().getWriteIndex(), 400);
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ (feed.getRing().getSamples()[i], 0.0f);

    // A sounding block is shifted and scaled, and lands behind the index.
    feed.setScopeFrequency (220.0f);
    for (int i = 0; i < 100; ++i)
        buffer.setSample (0, i, std::sin ((float) i * 0.1f));
    feed.process (buffer);
    float newest[100];
    feed.getRing().copyNewest (newest, 100);
    float peak = 0.0f;
    for (const float y : newest)
        peak = std::max (peak, std::abs (y));
    EXPECT_GT (peak, 0.0f);
    EXPECT_LE (peak, 0.35f);
}

TEST (ScopeFeed, RunsOnlyWhileADisplayWatches)
{
    ScopeFeed feed;
    feed.prepare (48000.0, 128);
    feed.setScopeFrequency (220.0f);
    juce::AudioBuffer<float> buffer (1, 128);
    for (int i = 0; i < 128; ++i)
        buffer.setSample (0, i, 0.5f);

    feed.process (buffer);
    EXPECT_EQ (feed.getRing().getWriteIndex(), 128) << "nobody watches: nothing appended";

    feed.addWatcher();
    feed.addWatcher();
    feed.removeWatcher();
    feed.process (buffer);
    EXPECT_EQ (feed.getRing().getWriteIndex(), 256) << "one display still watches";

    feed.removeWatcher();
    feed.process (buffer);
    EXPECT_EQ (feed.getRing().getWriteIndex(), 256);
}

// Blocks longer than the ring keep their newest 8192 samples; appends across the end wrap.
TEST (ScopeRing, AppendsStayInsideTheRing)
{
    ScopeRing ring;
    std::vector<float> ramp (10000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i;

    ring.append (ramp.data(), 100);
    ring.append (ramp.data(), 10000);
    EXPECT_EQ (ring.getWriteIndex(), 100);
    std::vector<float> newest (ScopeRing::ringSize);
    ring.copyNewest (newest.data(), ScopeRing::ringSize);
    EXPECT_EQ (newest.back(), 9999.0f);
    EXPECT_EQ (newest.front(), 10000.0f - ScopeRing::ringSize);
}

// A reader loading the index while the audio thread appends must never see it at or past the end
// (an add followed by a separate wrap would publish values up to the ring size plus a block).
TEST (ScopeRing, ReaderNeverSeesAnUnwrappedIndex)
{
    ScopeRing ring;
    std::atomic<bool> done { false };
    std::atomic<int> worst { 0 };
    std::thread reader (
        [&]
        {
            while (! done.load())
                worst = std::max (worst.load(), ring.getWriteIndex());
        });

    std::vector<float> block (1000, 0.5f);
    for (int i = 0; i < 200000; ++i)
        ring.append (block.data(), 1000 - i % 7);
    done = true;
    reader.join();
    EXPECT_LT (worst.load(), ScopeRing::ringSize);
}

// With a step above one sample the read position can jump over the line's end; it must wrap all
// the same, or the heads would read past the line.
TEST (ScopePitchShifter, ReadPositionWrapsWhenItPassesTheEnd)
{
    for (const float ratio : { 0.783f, 1.0f, 3.3f, 7.19f })
    {
        ScopePitchShifter shifter;
        shifter.prepare (128);
        std::vector<float> samples (128);
        for (int b = 0; b < 2000; ++b)
        {
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = std::sin ((float) (b * 128 + (int) i) * 0.05f);
            shifter.process (samples.data(), 128, ratio);
            ASSERT_LT (shifter.getReadPosition(), (float) ScopePitchShifter::lineLength) << ratio;
            for (const float y : samples)
                ASSERT_LT (std::abs (y), 2.0f);
        }
    }
}

} // namespace zr5
