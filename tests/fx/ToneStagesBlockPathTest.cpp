// The block paths of the battery filter, the drive and the shelves, which the stages take while
// their ramps rest, against the same stages computed one sample at a time.

#include "engine/dsp/TanhViaExp.h"
#include "engine/fx/BatteryFilter.h"
#include "engine/fx/DriveShaper.h"
#include "engine/fx/ShelvingEq.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace zr5
{

namespace
{
using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/** Noise with runs of silence and of samples too quiet for the battery's noise draw. */
void fillInput (juce::Random& random, std::vector<float>& samples, int block)
{
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const float x = random.nextFloat() - 0.5f;
        samples[i] = block % 4 == 3 ? 0.0f : (i % 9 < 3 ? 1.0e-5f * x : x);
    }
}
} // namespace

// A battery at full level has no saturated part: its output is 0.5 x charge x the input, and its
// noise is drawn for every sample though nothing adds it. Resting, the filter draws a block's
// noise at once; draining, it runs sample by sample. Both must give the samples and leave the
// generator where one draw per sample and channel leaves it, whatever the signal: a weak battery
// then plays the same noise as one seeded from there.
TEST (BatteryFilter, FullLevelBlocksMatchTheSampleBySampleStage)
{
    const double rates[] { 44100.0, 48000.0, 96000.0 };
    const int lengths[] { 1, 7, 128, 1000, 64 };
    const float charges[] { 1.0f, 1.0f, 0.7f, 0.7f, 0.02f, 1.0f };

    for (const double rate : rates)
    {
        BatteryFilter battery (31);
        battery.prepare (rate);
        juce::Random draws (31), input (4);
        Ramp charge (1.0f);
        charge.reset ((int) std::floor (0.015 * rate));

        for (int block = 0; block < 60; ++block)
        {
            const int n = lengths[block % 5];
            std::vector<float> left ((size_t) n), right ((size_t) n);
            fillInput (input, left, block);
            fillInput (input, right, block + 1);
            const auto inLeft = left, inRight = right;

            const float target = charges[(block / 5) % 6];
            battery.setChargeTarget (target);
            charge.setTargetValue (target);
            float* channels[] { left.data(), right.data() };
            battery.process (channels, 2, n);

            const std::vector<float>* inputs[] { &inLeft, &inRight };
            const std::vector<float>* outputs[] { &left, &right };
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                const float f = charge.getNextValue();
                const double t = f < 0.05f ? 0.0f : f;
                for (int c = 0; c < 2; ++c)
                {
                    const float x = (*inputs[c])[i];
                    draws.nextFloat();
                    ASSERT_EQ ((*outputs[c])[i], (float) (0.5 * t * (0.0 + 1.0 * x)))
                        << rate << " Hz block " << block << " channel " << c << " sample " << i;
                }
            }
        }

        // Silence, which lets the charge come to rest at 1, draws as much as any signal.
        std::vector<float> silence (128);
        float* silent[] { silence.data(), silence.data() };
        for (int block = 0; block < (int) (0.02 * rate) / 128 + 1; ++block)
        {
            battery.process (silent, 2, 128);
            for (int i = 0; i < 2 * 128; ++i)
                draws.nextFloat();
        }

        // Both at rest at full charge: only the generators can differ.
        BatteryFilter fresh (draws.getSeed());
        fresh.prepare (rate);
        for (auto* b : { &battery, &fresh })
            b->setBatteryLevel (0.3f);

        for (int block = 0; block < 20; ++block)
        {
            std::vector<float> a (128), b (128), c (128), d (128);
            fillInput (input, a, 0);
            fillInput (input, b, 1);
            c = a;
            d = b;
            float* first[] { a.data(), b.data() };
            float* second[] { c.data(), d.data() };
            battery.process (first, 2, 128);
            fresh.process (second, 2, 128);
            ASSERT_EQ (a, c) << rate << " Hz block " << block;
            ASSERT_EQ (b, d) << rate << " Hz block " << block;
        }
    }
}

namespace
{
/** The drive one sample at a time, as the class describes it. */
struct ReferenceDrive
{
    explicit ReferenceDrive (double rate)
    {
        driveRamp.reset ((int) std::floor (0.1 * rate));
        modeRamp.reset ((int) std::floor (0.1 * rate));
    }

    void process (std::vector<float>& samples, float drive, float mode)
    {
        modeRamp.setTargetValue (mode);
        driveRamp.getNextValue();
        driveRamp.setTargetValue (drive);

        for (auto& x : samples)
        {
            const float m = modeRamp.getNextValue(), d = driveRamp.getNextValue();
            float input = x;
            for (auto& state : lowPass)
                input = state = 0.39483434f * input + 0.60516566f * state;

            blocked = lowPass[2] - previous + 0.959f * blocked;
            previous = lowPass[2];
            if (d == 1.0f)
                continue;

            const double v = (double) (blocked * d), dd = d;
            const double hard = tanhViaExp (3.6 * v) * 0.94 / std::tanh (3.6 * dd);
            const double soft =
                v >= 0.0 ? tanhViaExp (0.085 * v) * 0.94 / std::tanh (0.085 * dd) : hard;
            x = (float) (x
                         + (dd - 1.0) * 0.01 * (0.8 * (float) hard * (1.0 - m) + (float) soft * m));
        }
    }

    Ramp driveRamp { 1.0f }, modeRamp { 0.0f };
    float lowPass[3] {}, previous = 0.0f, blocked = 0.0f;
};
} // namespace

// Resting ramps take a block path of their own (at drive 1 only the filters move); drive and mode
// moving, silence and sound, at three rates and blocks of 1 to 1000 samples, the drive must play
// what the sample-by-sample drive plays.
TEST (DriveShaper, BlockPathsMatchTheSampleBySampleDrive)
{
    struct Setting
    {
        float drive, mode;
    };
    const Setting settings[] { { 1.0f, 1.0f },  { 10.0f, 1.0f }, { 10.0f, 0.0f },
                               { 30.0f, 0.0f }, { 1.0f, 0.0f },  { 3.0f, 0.5f } };
    const int lengths[] { 1, 7, 128, 1000, 333 };

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        std::atomic<float> drive { 1.0f }, mode { 1.0f };
        DriveShaper shaper (&drive, &mode);
        shaper.prepare (rate);
        ReferenceDrive reference (rate);
        juce::Random input (6);

        for (int block = 0; block < 150; ++block)
        {
            const auto& setting = settings[(block / 10) % 6];
            drive = setting.drive;
            std::vector<float> samples ((size_t) lengths[block % 5]);
            fillInput (input, samples, block);
            auto expected = samples;

            float* channel = samples.data();
            shaper.process ({ &channel, 1, samples.size() }, setting.mode);
            reference.process (expected, setting.drive, setting.mode);
            ASSERT_EQ (samples, expected) << rate << " Hz block " << block;
        }
    }
}

// Shelves whose ramps have come to rest run as block passes. One long block after each change
// runs the per-sample loop to its end, through the ramps' ends and long after; the same signal in
// short blocks takes the passes as soon as every ramp rests. Both must give the same samples:
// shelves boosted, cut, flat (skipped) and with a compensation of exactly 1, at three rates.
TEST (ShelvingEq, RestingPassesMatchThePerSampleLoop)
{
    struct Setting
    {
        float bass, high;
    };
    const Setting settings[] {
        { 2.0f, 0.5f }, { 1.0f, 3.0f }, { 0.3f, 1.0f }, { 1.0f, 1.0f }, { 10.0f, 0.1f }
    };
    const int lengths[] { 1, 7, 128, 1000, 333 };

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        std::atomic<float> bass { 1.0f }, high { 1.0f };
        ShelvingEq longBlocks (&bass, &high), shortBlocks (&bass, &high);
        longBlocks.prepare ((float) rate);
        shortBlocks.prepare ((float) rate);
        juce::Random input (17);
        const int length = (int) (0.1 * rate);

        for (const auto& setting : settings)
        {
            bass = setting.bass;
            high = setting.high;
            std::vector<float> a ((size_t) length);
            fillInput (input, a, 0);
            auto b = a;

            float* channel = a.data();
            longBlocks.process ({ &channel, 1, a.size() });
            for (int start = 0, k = 0; start < length; start += lengths[k++ % 5])
            {
                const auto n = (size_t) std::min (lengths[k % 5], length - start);
                channel = b.data() + start;
                shortBlocks.process ({ &channel, 1, n });
            }

            ASSERT_EQ (a, b) << rate << " Hz, dark " << setting.bass << ", bright " << setting.high;
        }
    }
}

} // namespace zr5
