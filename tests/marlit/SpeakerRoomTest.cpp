// SpeakerRoom against the framework's juce::Reverb: every output bit, stereo and mono, through the
// smoothed values' first glide and at rest, with sound and silence, after a second preparation at
// the same rate (the lines' positions carry on) and at another rate.

#include "marlit/SpeakerRoom.h"

#include "engine/dsp/TinyRoom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace marlit
{

namespace
{
struct Case
{
    double rate;
    std::vector<int> blocks;
    int numChannels = 2;
    bool tinyRoom = true;
};

/** Both rooms set up as the speaker sets its room up: rate, parameters, reset. */
template <typename Room>
void prepareRoom (Room& room, double rate, const juce::Reverb::Parameters& parameters)
{
    room.setSampleRate (rate);
    room.setParameters (parameters);
    room.reset();
}

void expectSameAsFramework (const Case& c)
{
    const auto parameters = c.tinyRoom ? zr5::tinyRoomParameters() : juce::Reverb::Parameters();
    juce::Reverb reference;
    SpeakerRoom room;
    const int maximumBlock = *std::max_element (c.blocks.begin(), c.blocks.end());
    juce::AudioBuffer<float> expected (2, maximumBlock), actual (2, maximumBlock);
    juce::Random random (11);

    // Three runs: prepared, prepared again at the same rate, then at twice the rate.
    for (const double rate : { c.rate, c.rate, 2.0 * c.rate })
    {
        prepareRoom (reference, rate, parameters);
        prepareRoom (room, rate, parameters);

        for (int total = 0, blockIndex = 0; total < 6000; ++blockIndex)
        {
            const int length = c.blocks[(size_t) blockIndex % c.blocks.size()];
            const bool silent = (total / 1500) % 2 == 1;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    expected.setSample (ch, i, silent ? 0.0f : random.nextFloat() - 0.5f);
            actual.makeCopyOf (expected, true);

            if (c.numChannels == 2)
            {
                reference.processStereo (expected.getWritePointer (0), expected.getWritePointer (1),
                                         length);
                room.processStereo (actual.getWritePointer (0), actual.getWritePointer (1), length);
            }
            else
            {
                reference.processMono (expected.getWritePointer (0), length);
                room.processMono (actual.getWritePointer (0), length);
            }

            for (int ch = 0; ch < c.numChannels; ++ch)
                ASSERT_EQ (std::memcmp (expected.getReadPointer (ch), actual.getReadPointer (ch),
                                        sizeof (float) * (size_t) length),
                           0)
                    << "rate " << rate << ", sample " << total << ", channel " << ch;
            total += length;
        }
    }
}
} // namespace

class SpeakerRoomTest : public ::testing::TestWithParam<Case>
{
};

TEST_P (SpeakerRoomTest, MatchesTheFrameworksReverbBitForBit)
{
    expectSameAsFramework (GetParam());
}

INSTANTIATE_TEST_SUITE_P (Cases, SpeakerRoomTest,
                          ::testing::Values (Case { 44100.0, { 1 } }, Case { 48000.0, { 7 } },
                                             Case { 44100.0, { 128 } }, Case { 96000.0, { 1000 } },
                                             Case { 44100.0, { 128, 61, 256, 7 } },
                                             Case { 48000.0, { 128, 7 }, 1 },
                                             Case { 44100.0, { 64, 3 }, 2, false },
                                             Case { 32000.0, { 100 }, 1, false }));

} // namespace marlit
