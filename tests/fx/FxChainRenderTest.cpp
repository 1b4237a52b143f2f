// Long renders of the whole chain with every setting automated at random: the output must stay
// finite and bounded at every common rate, for any block size up to the prepared one.

#include "FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zr5
{

namespace
{
// Drive spans 1 to 30 and volume -30 to 4.765. The battery stays full in at least 70 % of the
// changes and the drain at 0 in 80 %, so the other stages are mostly heard at full power.
void automate (test::ChainFixture& f, juce::Random& random)
{
    auto& p = f.p;
    p.drive = 1.0f + 29.0f * random.nextFloat();
    p.driveMode = random.nextBool() ? 1.0f : 0.0f;
    p.volume = -30.0f + 34.765f * random.nextFloat();
    p.bassBoost = 0.1f + 9.9f * random.nextFloat();
    p.highBoost = 0.1f + 9.9f * random.nextFloat();
    p.echoLevel = 0.4f * random.nextFloat();
    p.speaker = random.nextBool() ? 1.0f : 0.0f;
    p.chaos = random.nextFloat();
    f.reverbTime = random.nextFloat();
    f.reverbAmount = random.nextFloat();
    f.chorusAmount = random.nextFloat();
    // The product of two draws favours short times; about 3 % of them lie beyond 6 s.
    f.echoTime = 8.0f * random.nextFloat() * random.nextFloat(); // past the 6 s line, too
    f.batteryLevel = random.nextFloat() < 0.7f ? 1.0f : random.nextFloat();
    f.drain = random.nextFloat() < 0.8f ? 0.0f : random.nextFloat();
    if (random.nextInt (20) == 0)
        f.chain.getEcho().muteForResync();
}
} // namespace

TEST (FxChainRender, RandomAutomationStaysFiniteAndBounded)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        test::ChainFixture f (rate, 256, 17);
        juce::Random random (1234);
        float loudest = 0.0f;
        const int totalSamples = (int) (20.0 * rate);
        int nextChange = 0;
        float level = 1.0f;

        while (f.position < totalSamples)
        {
            if (f.position >= nextChange)
            {
                automate (f, random);
                level = random.nextFloat() < 0.3f ? 0.0f : 2.0f * random.nextFloat();
                // Changes fall due 10 to 210 ms apart, but are made only between blocks.
                nextChange = f.position + (int) (rate * (0.01 + 0.2 * random.nextFloat()));
            }

            // One block in eight on average gets a random length from 0 to 256; an empty one
            // leaves the position where it is, and the loop goes on with new draws.
            const int n = random.nextInt (8) == 0 ? random.nextInt (257) : 256;
            f.run (
                [&] (int i) {
                    return level
                        * (0.6f * std::sin ((float) i * 0.013f)
                           + 0.4f * (random.nextFloat() - 0.5f));
                },
                n);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                {
                    const float y = f.buffer.getSample (c, i);
                    // The finite check must come before the maximum: std::max keeps its first
                    // argument when the second is NaN, so a NaN would leave the loudest value
                    // unchanged.
                    ASSERT_TRUE (std::isfinite (y)) << rate << " at sample " << f.position;
                    loudest = std::max (loudest, std::abs (y));
                }
        }

        EXPECT_LT (loudest, 100.0f) << rate;
        // The lower limit catches a chain that stays silent, which the other checks would accept.
        EXPECT_GT (loudest, 0.1f) << rate;
    }
}

} // namespace zr5
