// The drive, the filter and the tone hand out their per-sample work for blocks whose ramps rest,
// which the processor runs frame by frame together with the other stages. Run that way, each
// stage must give, to the bit, what its per-sample path for moving ramps gives on the same
// blocks (with ramps that rest, it computes the same values its own way), while the settings
// jump, glide and rest, on one and on two channels.

#include "marlit/FxDrive.h"
#include "marlit/FxFilter.h"
#include "marlit/FxTone.h"

#include "SignalTools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace marlit
{

namespace
{
constexpr double rate = 44100.0;

/** Renders noise through two copies of a stage, one always by the per-sample path for moving
    ramps, the other by the at-rest work frame by frame where beginBlock() allows it, changing the
    parameters before given blocks; expects every output bit equal and blocks of either kind. */
template <typename Stage, typename RunFrames>
void expectWorkMatchesProcess (Stage& reference, Stage& byFrames, int numChannels,
                               const std::function<void (int block)>& changeParameters,
                               RunFrames runFrames)
{
    reference.prepare (rate);
    byFrames.prepare (rate);

    constexpr int numBlocks = 600;
    auto expected = test::noise (numChannels, 64 * numBlocks, 0.9f, 23);
    auto actual = expected;
    juce::dsp::AudioBlock<float> wholeExpected (expected), wholeActual (actual);
    int atRest = 0, moving = 0;

    for (int b = 0; b < numBlocks; ++b)
    {
        changeParameters (b);
        const auto start = (size_t) b * 64;
        reference.beginBlock();
        reference.processBegun (wholeExpected.getSubBlock (start, 64), false);

        auto block = wholeActual.getSubBlock (start, 64);
        if (byFrames.beginBlock())
        {
            ++atRest;
            runFrames (byFrames, block);
        }
        else
        {
            ++moving;
            byFrames.processBegun (block, false);
        }
    }

    EXPECT_GT (atRest, 20);
    EXPECT_GT (moving, 20);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
        {
            const float x = expected.getSample (ch, i), y = actual.getSample (ch, i);
            ASSERT_EQ (std::memcmp (&x, &y, sizeof (float)), 0)
                << numChannels << " channels, channel " << ch << ", sample " << i << ": " << y
                << " != " << x;
        }
}

/** A parameter's value by block: each entry holds from its block on. */
float valueAt (const std::vector<std::pair<int, float>>& steps, int block)
{
    float value = steps.front().second;
    for (const auto& [from, v] : steps)
        if (block >= from)
            value = v;
    return value;
}
} // namespace

TEST (AtRestWork, DriveFrameByFrameMatchesItsPerSamplePath)
{
    // The drive's ramps take 69 blocks: each change waits for the last to land.
    const std::vector<std::pair<int, float>> amounts {
        { 0, 1.0f }, { 100, 12.0f }, { 250, 30.0f }, { 400, 1.0f }, { 500, 4.0f }
    };
    const std::vector<std::pair<int, float>> modes { { 0, 1.0f }, { 330, 0.0f } };

    for (const int numChannels : { 1, 2 })
    {
        std::atomic<float> amount { 1.0f }, mode { 1.0f };
        FxDrive reference (&amount, &mode), byFrames (&amount, &mode);
        expectWorkMatchesProcess (
            reference, byFrames, numChannels,
            [&] (int b)
            {
                amount = valueAt (amounts, b);
                mode = valueAt (modes, b);
            },
            [] (FxDrive& drive, juce::dsp::AudioBlock<float> block)
            {
                // Two channels a frame at a time, one channel sample by sample.
                auto work = drive.atRest();
                for (size_t i = 0; i < block.getNumSamples(); ++i)
                    if (block.getNumChannels() == 2)
                        work.process (block.getChannelPointer (0)[i],
                                      block.getChannelPointer (1)[i]);
                    else
                        block.setSample (0, (int) i,
                                         work.process (0, block.getSample (0, (int) i)));
                drive.end (work);
            });
    }
}

TEST (AtRestWork, FilterFrameByFrameMatchesItsPerSamplePath)
{
    const std::vector<std::pair<int, float>> cutoffs {
        { 0, 18000.0f }, { 50, 900.0f }, { 120, 14000.0f }, { 210, 300.0f }
    };
    const std::vector<std::pair<int, float>> resonances {
        { 0, 0.1f }, { 80, 0.7f }, { 150, 0.97f }, { 240, 0.5f }
    };

    for (const int numChannels : { 1, 2 })
    {
        std::atomic<float> cutoff { 18000.0f }, resonance { 0.1f };
        FxFilter reference (&cutoff, &resonance), byFrames (&cutoff, &resonance);
        expectWorkMatchesProcess (
            reference, byFrames, numChannels,
            [&] (int b)
            {
                cutoff = valueAt (cutoffs, b);
                resonance = valueAt (resonances, b);
            },
            [] (FxFilter& filter, juce::dsp::AudioBlock<float> block)
            {
                // Two channels a frame at a time on the states held in a local, as the
                // processor's pass does; one channel sample by sample.
                auto work = filter.atRest (block.getNumChannels());
                if (block.getNumChannels() == 2)
                {
                    auto pairs = work.pairs();
                    for (size_t i = 0; i < block.getNumSamples(); ++i)
                        work.process (pairs, block.getChannelPointer (0)[i],
                                      block.getChannelPointer (1)[i]);
                    work.keep (pairs);
                }
                else
                    for (size_t i = 0; i < block.getNumSamples(); ++i)
                        block.getChannelPointer (0)[i] =
                            work.process (block.getChannelPointer (0)[i]);
                filter.end (work);
            });
    }
}

TEST (AtRestWork, ToneFrameByFrameMatchesItsPerSamplePath)
{
    // Flat at first (its shelves' states zero), then boosts and cuts, then flat settings with
    // states that still ring.
    const std::vector<std::pair<int, float>> darks {
        { 0, 1.0f }, { 40, 3.0f }, { 120, 0.3f }, { 200, 1.0f }
    };
    const std::vector<std::pair<int, float>> brights {
        { 0, 1.0f }, { 70, 0.4f }, { 160, 6.0f }, { 200, 1.0f }
    };

    for (const int numChannels : { 1, 2 })
    {
        std::atomic<float> dark { 1.0f }, bright { 1.0f };
        FxTone reference (&dark, &bright), byFrames (&dark, &bright);
        expectWorkMatchesProcess (
            reference, byFrames, numChannels,
            [&] (int b)
            {
                dark = valueAt (darks, b);
                bright = valueAt (brights, b);
            },
            [] (FxTone& tone, juce::dsp::AudioBlock<float> block)
            {
                // Two channels in one run, one channel sample by sample.
                auto work = tone.atRest (block.getNumChannels());
                if (block.getNumChannels() == 2)
                    work.process (block.getChannelPointer (0), block.getChannelPointer (1),
                                  block.getNumSamples());
                else
                    for (size_t i = 0; i < block.getNumSamples(); ++i)
                        block.setSample (0, (int) i,
                                         work.process (0, block.getSample (0, (int) i)));
                tone.end (work);
            });
    }
}

} // namespace marlit
