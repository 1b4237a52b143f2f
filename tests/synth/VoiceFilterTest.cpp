#include "engine/synth/VoiceFilter.h"
#include "engine/dsp/SineTable.h"
#include "engine/dsp/TanhViaExp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace zr5
{

namespace
{
juce::uint32 bitsOf (float x)
{
    juce::uint32 bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

/** The voice filter one sample at a time: the coefficients again when cutoff or resonance
    moved, both stages, the tone, the output level, the DC blocker and the smoother. */
struct ReferenceFilter
{
    float sample (float source, float cutoff, float resonance, float filterLevel, float toneLevel,
                  float amplitude)
    {
        if (cutoff != lastCutoff || resonance != lastResonance)
        {
            lastCutoff = cutoff;
            lastResonance = resonance;
            c = VoiceFilter::coefficientsFor (cutoff, resonance, rate);
        }

        const double x1 = (double) source;
        const double y1 = c.b0 * x1 + z1;
        z1 = c.b1 * x1 + z2 - c.a1 * y1;
        z2 = c.b0 * x1 - c.a2 * y1;

        const double x2 = (double) (float) y1;
        const double y2 = tanhViaExp (c.b0 * x2 + w1);
        w1 = c.b1 * x2 + w2 - c.a1 * y2;
        w2 = c.b0 * x2 - c.a2 * y2;

        const float readPosition = phase;
        phase += c.toneStep;
        while (phase >= (float) sineTableSize)
            phase -= (float) sineTableSize;
        while (phase < 0.0f)
            phase += (float) sineTableSize;
        const float tone = sineTable[(size_t) (int) readPosition];

        const float level = ((float) y2 * filterLevel + tone * toneLevel) * amplitude;
        const float blocked = level - dcInput + 0.995f * dcOutput;
        dcInput = level;
        dcOutput = blocked;
        return smoother.process (blocked);
    }

    float rate = 44100.0f;
    double z1 = 0.0, z2 = 0.0, w1 = 0.0, w2 = 0.0;
    VoiceFilter::Coefficients c { 0.0, 0.0, 0.0, 0.0, 0.0f };
    float phase = 0.0f, lastCutoff = -1.0f, lastResonance = -1.0f;
    float dcInput = 0.0f, dcOutput = 0.0f;
    OnePoleSmoother smoother { 0.9f };
};
} // namespace

TEST (VoiceFilter, PassesGiveTheBitsOfThePerSampleChain)
{
    // Three filters side by side, as the voices step them, through blocks of several sizes: a
    // cutoff and resonance that rest, then ramp, then jump, then rest again (a block that moves
    // only at its first sample, then a block at rest); a source that sounds, then is silent.
    // Each output sample and the state carried into the next block must be the per-sample one's.
    constexpr int numFilters = 3;

    for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        VoiceFilter filters[numFilters];
        ReferenceFilter references[numFilters];
        for (int f = 0; f < numFilters; ++f)
        {
            filters[f].prepare (rate);
            references[f].rate = rate;
        }

        int position = 0;
        for (const int blockSize : { 1, 7, 128, 1000, 128, 7, 128 })
        {
            std::vector<float> cutoff[numFilters], resonance[numFilters], source[numFilters],
                amplitude[numFilters], out[numFilters];
            std::vector<float> filterLevel ((size_t) blockSize), toneLevel ((size_t) blockSize);

            for (int i = 0; i < blockSize; ++i)
            {
                const int t = position + i;
                filterLevel[(size_t) i] = t < 600 ? 1.0f : 0.7f;
                toneLevel[(size_t) i] = t < 400 ? 0.0f : 0.002f * (float) (t % 11);
            }

            for (int f = 0; f < numFilters; ++f)
            {
                for (auto* row : { &cutoff[f], &resonance[f], &source[f], &amplitude[f], &out[f] })
                    row->resize ((size_t) blockSize);

                for (int i = 0; i < blockSize; ++i)
                {
                    const int t = position + i;
                    const float resting = 800.0f * (float) (f + 1);
                    const bool rests = t < 300 || t >= 1264;
                    cutoff[f][(size_t) i] = rests ? resting
                        : t < 900                 ? resting + 13.0f * (float) (t - 300)
                        : (t / 50) % 2 == 0       ? 30.0f
                                                  : 0.45f * rate;
                    resonance[f][(size_t) i] =
                        t < 500 || rests ? 0.3f : 0.2f + 0.0007f * (float) (t % 997);
                    source[f][(size_t) i] =
                        (t / 200) % 3 == 2 ? 0.0f : 0.2f * std::sin (0.05f * (float) (t * (f + 1)));
                    amplitude[f][(size_t) i] = 0.5f + 0.001f * (float) (t % 300);
                }

                filters[f].renderFirstStage (cutoff[f].data(), resonance[f].data(),
                                             source[f].data(), blockSize);
            }

            for (int i = 0; i < blockSize; ++i)
                for (auto& filter : filters)
                    filter.stepSecondStage (i);

            for (int f = 0; f < numFilters; ++f)
            {
                filters[f].renderOutput (filterLevel.data(), toneLevel.data(), amplitude[f].data(),
                                         out[f].data(), blockSize);

                for (int i = 0; i < blockSize; ++i)
                {
                    const float expected = references[f].sample (
                        source[f][(size_t) i], cutoff[f][(size_t) i], resonance[f][(size_t) i],
                        filterLevel[(size_t) i], toneLevel[(size_t) i], amplitude[f][(size_t) i]);
                    ASSERT_EQ (bitsOf (out[f][(size_t) i]), bitsOf (expected))
                        << "rate " << rate << ", filter " << f << ", sample " << position + i;
                }
            }

            position += blockSize;
        }

        EXPECT_GT (position, 1300); // past the ramps and jumps, into the last rest
        EXPECT_TRUE (filters[0].isFinite());
    }
}

TEST (VoiceFilter, StateThatIsNoNumberIsReportedAndCleared)
{
    VoiceFilter filter;
    filter.prepare (48000.0f);
    const float cutoff[] { 1000.0f, 1000.0f }, resonance[] { 0.5f, 0.5f },
        source[] { std::numeric_limits<float>::infinity(), 0.0f }, ones[] { 1.0f, 1.0f };
    float out[2] {};

    filter.renderFirstStage (cutoff, resonance, source, 2);
    filter.stepSecondStage (0);
    filter.stepSecondStage (1);
    filter.renderOutput (ones, ones, ones, out, 2);
    EXPECT_FALSE (filter.isFinite());

    filter.clearState();
    EXPECT_TRUE (filter.isFinite());
    const float silence[] { 0.0f, 0.0f }, zeros[] { 0.0f, 0.0f };
    filter.renderFirstStage (cutoff, resonance, silence, 2);
    filter.stepSecondStage (0);
    filter.stepSecondStage (1);
    filter.renderOutput (ones, zeros, ones, out, 2);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_EQ (out[1], 0.0f);
}

} // namespace zr5
