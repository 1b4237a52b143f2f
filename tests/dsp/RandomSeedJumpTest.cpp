#include "engine/dsp/RandomSeedJump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace zr5
{

// The inline draw and the jump stand in for juce::Random in the chorus and the battery: the
// draws must be its draws bit for bit, and a jump over n draws must land where n draws do.
TEST (RandomSeedJump, InlineDrawsAndJumpsFollowJuceRandom)
{
    for (const juce::int64 start : { (juce::int64) 0, (juce::int64) 1, (juce::int64) 123456789,
                                     (juce::int64) -5, (juce::int64) 0xffffffffffffLL })
    {
        juce::Random reference (start);
        juce::int64 seed = reference.getSeed();

        for (int i = 0; i < 100000; ++i)
        {
            const float expected = reference.nextFloat();
            const float drawn = nextFloatFrom (seed);
            std::uint32_t a, b;
            std::memcpy (&a, &expected, sizeof (a));
            std::memcpy (&b, &drawn, sizeof (b));
            ASSERT_EQ (a, b) << "seed " << start << " draw " << i;
            ASSERT_EQ (seed, reference.getSeed()) << "seed " << start << " draw " << i;
        }

        for (const juce::uint64 draws : { 0ULL, 1ULL, 2ULL, 15ULL, 128ULL, 1000ULL, 65537ULL })
        {
            juce::Random jumped (reference.getSeed());
            skipDraws (jumped, draws);
            for (juce::uint64 i = 0; i < draws; ++i)
                reference.nextInt();
            ASSERT_EQ (jumped.getSeed(), reference.getSeed()) << "seed " << start << ", " << draws;
        }
    }
}

} // namespace zr5
