#include "marlit/FxDrive.h"

#include "SignalTools.h"

#include <gtest/gtest.h>

namespace marlit
{

namespace
{
constexpr double rate = 44100.0;

class FxDriveTest : public ::testing::Test
{
protected:
    void SetUp() override { drive.prepare (rate); }

    /** The drive's output minus its input for a buffer, processed in 256-sample blocks. */
    juce::AudioBuffer<float> addedBy (const juce::AudioBuffer<float>& input)
    {
        auto output = input;
        test::processInBlocks (drive, output, 256);
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            output.addFrom (ch, 0, input, ch, 0, input.getNumSamples(), -1.0f);
        return output;
    }

    std::atomic<float> amount { 1.0f }, mode { 1.0f };
    FxDrive drive { &amount, &mode };
};

float maxOf (const juce::AudioBuffer<float>& b, int start, int end)
{
    return juce::FloatVectorOperations::findMaximum (b.getReadPointer (0, start), end - start);
}

float minOf (const juce::AudioBuffer<float>& b, int start, int end)
{
    return juce::FloatVectorOperations::findMinimum (b.getReadPointer (0, start), end - start);
}
} // namespace

TEST (FxDriveCurves, CharacteristicNumbers)
{
    struct Case
    {
        float filtered, t, m, expected;
    };
    const Case cases[] {
        { 0.7f, 1.0f, 0.0f, 0.0f },        // amount 1 adds nothing
        { -0.7f, 1.0f, 1.0f, 0.0f },       //
        { 1.0f, 30.0f, 0.0f, 0.21808f },   // od: 0.29 x 0.8 x 0.94 at full scale
        { 0.1f, 30.0f, 0.0f, 0.21808f },   // od saturates early: tanh (10.8)
        { -0.1f, 30.0f, 0.0f, -0.21808f }, // and symmetrically
        { 0.01f, 30.0f, 0.0f, 0.17298f },  // 0.218 x tanh (1.08)
        { 1.0f, 30.0f, 1.0f, 0.2726f },    // circuit, positive: soft curve, full at full scale
        { 0.5f, 30.0f, 1.0f, 0.23597f },   // 0.2726 x tanh (1.275) / tanh (2.55)
        { -0.5f, 30.0f, 1.0f, -0.2726f },  // circuit, negative: the hard curve without the 0.8
        { 0.5f, 10.0f, 0.5f,
          0.058393f }, // half blend: 0.09 x (0.4 x 0.94 + 0.5 x 0.94 tanh (0.425) / tanh (0.85))
    };

    for (const auto& c : cases)
        EXPECT_NEAR (FxDrive::addedCopy (c.filtered, c.t, c.m), c.expected, 2.0e-4f)
            << "f " << c.filtered << " t " << c.t << " m " << c.m;
}

TEST_F (FxDriveTest, AmountOneLeavesTheSignalExactlyAsItWas)
{
    for (float m : { 0.0f, 1.0f })
    {
        mode = m;
        auto buffer = test::noise (2, 8192, 0.9f, 11);
        const auto input = buffer;
        test::processInBlocks (drive, buffer, 100);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i))
                    << "mode " << m << " at " << i;
    }
}

TEST_F (FxDriveTest, ARiseFromAmountOneAddsTheCopyAsAfterPrepare)
{
    // At amount 1 the copy's filters rest, cleared: a rise after a while there adds the very
    // copy a drive that never heard sound adds, whatever the filters held before.
    for (int numChannels : { 1, 2 })
    {
        amount = 20.0f;
        drive.prepare (rate);
        auto loud = test::noise (numChannels, 8820, 0.9f, 4);
        test::processInBlocks (drive, loud, 128);
        amount = 1.0f;
        auto resting = test::sine (numChannels, 8820, 440.0, rate, 0.7f);
        test::processInBlocks (drive, resting, 128);

        // The other drive has only heard silence at amount 1, its glides from prepare ended.
        std::atomic<float> freshAmount { 1.0f }, freshMode { 1.0f };
        FxDrive fresh { &freshAmount, &freshMode };
        fresh.prepare (rate);
        juce::AudioBuffer<float> silence (numChannels, 8820);
        silence.clear();
        test::processInBlocks (fresh, silence, 128);
        amount = freshAmount = 12.0f;
        auto rising = test::sine (numChannels, 8820, 440.0, rate, 0.7f);
        auto expected = rising;
        test::processInBlocks (drive, rising, 128);
        test::processInBlocks (fresh, expected, 128);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < rising.getNumSamples(); ++i)
                ASSERT_EQ (rising.getSample (ch, i), expected.getSample (ch, i))
                    << numChannels << " channels, sample " << i;
    }
}

TEST_F (FxDriveTest, OdAddsASymmetricCopyOfAtMost0_218)
{
    amount = 30.0f;
    mode = 0.0f;
    const auto added = addedBy (test::sine (1, 44100, 1000.0, rate, 0.8f));

    // After the 0.1 s glides.
    EXPECT_LE (added.getMagnitude (0, 0, 44100), 0.2181f);
    EXPECT_NEAR (maxOf (added, 22050, 44100), 0.218f, 0.002f);
    EXPECT_NEAR (minOf (added, 22050, 44100), -0.218f, 0.002f);
}

TEST_F (FxDriveTest, CircuitIsSoftOnPositiveAndHardOnNegativeHalfWaves)
{
    amount = 30.0f;
    mode = 1.0f;

    // The filtered copy of a 0.3 sine peaks below 0.3: the soft curve stays below 0.2726 x
    // tanh (0.765) / tanh (2.55) = 0.178, while the hard curve is fully saturated.
    const auto added = addedBy (test::sine (1, 44100, 1000.0, rate, 0.3f));
    EXPECT_GT (maxOf (added, 22050, 44100), 0.12f);
    EXPECT_LT (maxOf (added, 22050, 44100), 0.178f);
    EXPECT_NEAR (minOf (added, 22050, 44100), -0.2726f, 0.002f);
}

TEST_F (FxDriveTest, AmountAndModeGlideOverATenthOfASecond)
{
    mode = 0.0f;
    auto buffer = test::sine (1, 8820, 1000.0, rate, 0.8f);
    test::processInBlocks (drive, buffer, 256); // settle at amount 1

    amount = 30.0f;
    const auto added = addedBy (test::sine (1, 8820, 1000.0, rate, 0.8f));

    // Halfway the copy is at about half its final level; at 0.1 s it has arrived.
    const float early = added.getMagnitude (0, 2000, 205);
    EXPECT_NEAR (early, 0.109f, 0.012f);
    EXPECT_NEAR (added.getMagnitude (0, 4500, 4320), 0.218f, 0.002f);

    // Switching to circuit glides too: the negative peaks grow from 0.218 to 0.2726.
    mode = 1.0f;
    const auto switched = addedBy (test::sine (1, 8820, 1000.0, rate, 0.8f));
    const float halfway = -minOf (switched, 2000, 2205);
    EXPECT_GT (halfway, 0.235f);
    EXPECT_LT (halfway, 0.255f);
    EXPECT_NEAR (-minOf (switched, 4500, 8820), 0.2726f, 0.002f);
}

TEST_F (FxDriveTest, ADcOffsetIsNotAddedTwice)
{
    amount = 30.0f;
    juce::AudioBuffer<float> buffer (2, 44100);
    buffer.clear();
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 44100);

    const auto added = addedBy (buffer);
    EXPECT_LT (added.getMagnitude (0, 22050, 22050), 1.0e-4f);
    EXPECT_LT (added.getMagnitude (1, 22050, 22050), 1.0e-4f);
}

} // namespace marlit
