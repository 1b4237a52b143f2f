// SpeakerRoom against the framework's juce::Reverb: every output bit, stereo and mono, through the
// smoothed values' first glide and at rest, with sound and silence, after a second preparation at
// the same rate (the lines' positions carry on) and at another rate; and its tail, which falls to
// silence where the framework's keeps ringing.

#include "marlit/SpeakerRoom.h"

#include "engine/dsp/TinyRoom.h"
#include "engine/dsp/WideLanes.h"
#include "tests/support/InstructionSets.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // The combs' wide form with AVX2 and wider, and their four-lane form below it.
    for (const auto set : ::test::supportedInstructionSets())
    {
        SCOPED_TRACE (::test::nameOf (set));
        const ::test::InstructionSetCap cap (set);
        expectSameAsFramework (GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, SpeakerRoomTest,
                          ::testing::Values (Case { 44100.0, { 1 } }, Case { 48000.0, { 7 } },
                                             Case { 44100.0, { 128 } }, Case { 96000.0, { 1000 } },
                                             Case { 44100.0, { 128, 61, 256, 7 } },
                                             Case { 48000.0, { 128, 7 }, 1 },
                                             Case { 44100.0, { 64, 3 }, 2, false },
                                             Case { 32000.0, { 100 }, 1, false }));

TEST (SpeakerRoom, ItsTailFallsToSilenceAndAWokenRoomSoundsAsANewOne)
{
    constexpr double rate = 48000.0;
    constexpr int burst = 4800, tail = 10 * 48000;

    for (int numChannels : { 2, 1 })
    {
        juce::Reverb reference;
        SpeakerRoom room, newRoom;
        for (auto* r : { &room, &newRoom })
            prepareRoom (*r, rate, zr5::tinyRoomParameters());
        prepareRoom (reference, rate, zr5::tinyRoomParameters());

        // A burst of noise, then silence: each room's output, block by block.
        const auto run = [numChannels] (auto& r, juce::AudioBuffer<float>& buffer)
        {
            constexpr int block = 128;
            for (int start = 0; start < buffer.getNumSamples(); start += block)
            {
                const int n = std::min (block, buffer.getNumSamples() - start);
                if (numChannels == 2)
                    r.processStereo (buffer.getWritePointer (0, start),
                                     buffer.getWritePointer (1, start), n);
                else
                    r.processMono (buffer.getWritePointer (0, start), n);
            }
        };

        juce::Random random (3);
        juce::AudioBuffer<float> sound (2, burst + tail);
        sound.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < burst; ++i)
                sound.setSample (ch, i, random.nextFloat() - 0.5f);
        auto framework = sound;
        const auto noise = sound;
        run (room, sound);
        run (reference, framework);

        // The framework's combs keep ringing at about -150 dB; this room's last second is silent.
        const int lastSecond = burst + tail - 48000;
        EXPECT_GT (framework.getMagnitude (0, lastSecond, 48000), 0.0f) << numChannels;
        EXPECT_LT (framework.getMagnitude (0, lastSecond, 48000), 1.0e-6f) << numChannels;
        for (int ch = 0; ch < numChannels; ++ch)
            EXPECT_EQ (sound.getMagnitude (ch, lastSecond, 48000), 0.0f) << numChannels;

        // Woken by new sound, it sounds as a room just prepared whose glide to its settings has
        // ended.
        juce::AudioBuffer<float> settling (2, 48000);
        settling.clear();
        run (newRoom, settling);
        auto woken = noise, fresh = noise;
        run (room, woken);
        run (newRoom, fresh);
        for (int ch = 0; ch < numChannels; ++ch)
            ASSERT_EQ (std::memcmp (woken.getReadPointer (ch), fresh.getReadPointer (ch),
                                    sizeof (float) * (size_t) (burst + tail)),
                       0)
                << numChannels;
    }
}

} // namespace marlit
