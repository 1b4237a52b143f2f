#include "engine/synth/VoiceFilter.h"
#include "engine/dsp/RationalTanh.h"
#include "engine/dsp/SineTable.h"
#include "engine/dsp/WideLanes.h"
#include "tests/support/InstructionSets.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    struct Stage
    {
        float y = 0.0f, v = 0.0f, x1 = 0.0f, x2 = 0.0f;

        /** The transposed direct form's next output, rewritten: y + v + g1 (x + 2 x1 + x2 - 4 y)
            - d2 v + (g0 - g1) x + (g2 - g1) x2 - (d1 - d2) y for gains g0, g1, g2 of this sample
            and the two before, dampings d1, d2 of the two before; then the saturation. */
        float step (float x, const float (&g)[3], const float (&d)[3], bool saturates)
        {
            const float pull = (g[1] * (((x + x2) + (x1 + x1)) - 4.0f * y) - d[2] * v)
                + (((g[0] - g[1]) * x + (g[2] - g[1]) * x2) - (d[1] - d[2]) * y);
            const float step = v + pull;
            x2 = x1;
            x1 = x;
            const float u = y + step;
            if (! saturates)
            {
                v = step;
                y = u;
                return y;
            }

            const float clamped = std::clamp (u, -9.0f, 9.0f);
            const float excess = rationalTanhExcess (clamped);
            v = step + ((clamped - u) + excess);
            y = clamped + excess;
            return y;
        }
    };

    float sample (float source, float cutoff, float resonance, float filterLevel, float toneLevel,
                  float amplitude)
    {
        if (cutoff != lastCutoff || resonance != lastResonance)
        {
            lastCutoff = cutoff;
            lastResonance = resonance;
            c = VoiceFilter::coefficientsFor (cutoff, resonance, rate);
        }

        gains[2] = gains[1];
        gains[1] = gains[0];
        gains[0] = c.gain;
        dampings[2] = dampings[1];
        dampings[1] = dampings[0];
        dampings[0] = c.damping;

        const float y1 = first.step (source, gains, dampings, false);
        const float y2 = second.step (y1, gains, dampings, true);

        const float readPosition = phase;
        phase += c.toneStep;
        while (phase >= (float) sineTableSize)
            phase -= (float) sineTableSize;
        while (phase < 0.0f)
            phase += (float) sineTableSize;
        const float tone = sineTable[(size_t) (int) readPosition];

        const float level = (y2 * filterLevel + tone * toneLevel) * amplitude;
        const float blocked = level - dcInput + 0.995f * dcOutput;
        dcInput = level;
        dcOutput = blocked;
        return smoother.process (blocked);
    }

    float rate = 44100.0f;
    Stage first, second;
    VoiceFilter::Coefficients c { 0.0f, 0.0f, 0.0f };
    // This sample's gain and damping and the two samples' before.
    float gains[3] {}, dampings[3] {};
    float phase = 0.0f, lastCutoff = -1.0f, lastResonance = -1.0f;
    float dcInput = 0.0f, dcOutput = 0.0f;
    OnePoleSmoother smoother { 0.9f };
};

/** The two stages as the bilinear low-pass in the transposed direct form, in double precision,
    the second saturating through the library tanh, then the DC blocker and the smoother: the
    filter the voices' one stands for (its tone silent, its levels 1). */
struct ExactFilter
{
    float sample (float source, float cutoff, float resonance, float rate)
    {
        const double k = std::tan (3.1415927 * (double) cutoff / (double) rate);
        const double d = std::max (2.0 * (1.0 - (double) resonance), 0.001);
        const double n = 1.0 + d * k + k * k;
        const double b0 = k * k / n, a1 = 2.0 * (k * k - 1.0) / n, a2 = (1.0 - d * k + k * k) / n;

        const double x1 = (double) source;
        const double y1 = b0 * x1 + z1;
        z1 = 2.0 * b0 * x1 + z2 - a1 * y1;
        z2 = b0 * x1 - a2 * y1;

        const double x2 = (double) (float) y1;
        const double y2 = std::tanh (b0 * x2 + w1);
        w1 = 2.0 * b0 * x2 + w2 - a1 * y2;
        w2 = b0 * x2 - a2 * y2;

        const float level = (float) y2;
        const float blocked = level - dcInput + 0.995f * dcOutput;
        dcInput = level;
        dcOutput = blocked;
        return smoother.process (blocked);
    }

    double z1 = 0.0, z2 = 0.0, w1 = 0.0, w2 = 0.0;
    float dcInput = 0.0f, dcOutput = 0.0f;
    OnePoleSmoother smoother { 0.9f };
};
} // namespace

TEST (VoiceFilter, PassesGiveTheBitsOfThePerSampleChain)
{
    // Eleven filters side by side, as the voices step them, through blocks of several sizes: a
    // cutoff and resonance that rest, then ramp, then jump, then rest again (a block that moves
    // only at its first sample, then a block at rest); a source that sounds, then is silent.
    // Each output sample and the state carried into the next block must be the per-sample one's,
    // with the chains run a filter at a time or side by side: one on its own, then ten in lanes
    // (a full vector and one with two voices and six silent lanes), with each instruction set the
    // processor runs.
    constexpr int numFilters = 11, fewSideBySide = VoiceFilter::maxFiltersOnTheirOwn;
    static_assert (fewSideBySide <= VoiceFilter::maxFiltersOnTheirOwn
                   && numFilters - fewSideBySide > VoiceFilter::maxFiltersOnTheirOwn);
    for (const auto set : ::test::supportedInstructionSets())
        for (const bool sideBySide : { false, true })
            for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
            {
                const ::test::InstructionSetCap cap (set);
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
                    std::vector<float> cutoff[numFilters], resonance[numFilters],
                        source[numFilters], amplitude[numFilters], out[numFilters];
                    std::vector<float> filterLevel ((size_t) blockSize),
                        toneLevel ((size_t) blockSize);

                    for (int i = 0; i < blockSize; ++i)
                    {
                        const int t = position + i;
                        filterLevel[(size_t) i] = t < 600 ? 1.0f : 0.7f;
                        toneLevel[(size_t) i] = t < 400 ? 0.0f : 0.002f * (float) (t % 11);
                    }

                    for (int f = 0; f < numFilters; ++f)
                    {
                        for (auto* row :
                             { &cutoff[f], &resonance[f], &source[f], &amplitude[f], &out[f] })
                            row->resize ((size_t) blockSize);

                        for (int i = 0; i < blockSize; ++i)
                        {
                            const int t = position + i;
                            const float resting = 800.0f * (float) (f + 1);
                            const bool rests = t < (f == 3 ? 150 : 300) || t >= 1264;
                            cutoff[f][(size_t) i] = rests ? resting
                                : t < 900                 ? resting + 13.0f * (float) (t - 300)
                                : (t / 50) % 2 == 0       ? 30.0f
                                                          : 0.45f * rate;
                            resonance[f][(size_t) i] =
                                t < 500 || rests ? 0.3f : 0.2f + 0.0007f * (float) (t % 997);
                            source[f][(size_t) i] = (t / 200) % 3 == 2
                                ? 0.0f
                                : 0.2f * std::sin (0.05f * (float) (t * (f + 1)));
                            amplitude[f][(size_t) i] = 0.5f + 0.001f * (float) (t % 300);
                        }

                        if (sideBySide)
                            filters[f].renderCoefficients (cutoff[f].data(), resonance[f].data(),
                                                           blockSize);
                        else
                            filters[f].renderFirstStage (cutoff[f].data(), resonance[f].data(),
                                                         source[f].data(), blockSize);
                    }

                    if (sideBySide)
                    {
                        VoiceFilter* all[numFilters];
                        const float *sources[numFilters], *amplitudes[numFilters];
                        float* outs[numFilters];
                        for (int f = 0; f < numFilters; ++f)
                        {
                            all[f] = &filters[f];
                            sources[f] = source[f].data();
                            amplitudes[f] = amplitude[f].data();
                            outs[f] = out[f].data();
                        }
                        const VoiceFilter::Rows rows { sources, amplitudes, outs,
                                                       filterLevel.data(), toneLevel.data() };
                        VoiceFilter::renderSideBySide (all, rows, fewSideBySide, blockSize);
                        VoiceFilter::renderSideBySide (all + fewSideBySide,
                                                       rows.from (fewSideBySide),
                                                       numFilters - fewSideBySide, blockSize);
                    }
                    else
                    {
                        for (int i = 0; i < blockSize; ++i)
                            for (auto& filter : filters)
                                filter.stepSecondStage (i);

                        for (int f = 0; f < numFilters; ++f)
                            filters[f].renderOutput (filterLevel.data(), toneLevel.data(),
                                                     amplitude[f].data(), out[f].data(), blockSize);
                    }

                    for (int f = 0; f < numFilters; ++f)
                    {
                        for (int i = 0; i < blockSize; ++i)
                        {
                            const float expected = references[f].sample (
                                source[f][(size_t) i], cutoff[f][(size_t) i],
                                resonance[f][(size_t) i], filterLevel[(size_t) i],
                                toneLevel[(size_t) i], amplitude[f][(size_t) i]);
                            ASSERT_EQ (bitsOf (out[f][(size_t) i]), bitsOf (expected))
                                << (sideBySide ? "side by side, " : "") << ::test::nameOf (set)
                                << ", rate " << rate << ", filter " << f << ", sample "
                                << position + i;
                        }
                    }

                    position += blockSize;
                }

                EXPECT_GT (position, 1300); // past the ramps and jumps, into the last rest
                EXPECT_TRUE (filters[0].isFinite());
            }
}

TEST (VoiceFilter, CoefficientsCopiedFromATwinAreTheOnesItWouldCompute)
{
    // Voices that started together share rows of cutoffs: one takes its twin's coefficients,
    // whatever came before in each (here the twin rested elsewhere, so its rows rest where the
    // copy's would move). The copy then filters as a filter computing its own does, also in the
    // block after, which compares with the last cutoff the copy took.
    constexpr int n = 32;
    VoiceFilter twin, copy, own;
    for (auto* f : { &twin, &copy, &own })
        f->prepare (48000.0f);

    std::vector<float> source (n), amplitude (n, 0.8f), levels (n, 1.0f), tones (n, 0.01f);
    for (int i = 0; i < n; ++i)
        source[(size_t) i] = 0.3f * std::sin (0.2f * (float) i);

    const auto block = [&] (VoiceFilter& f, const std::vector<float>& cutoff,
                            const std::vector<float>& resonance, bool copied)
    {
        std::vector<float> out (n);
        if (copied)
        {
            f.copyCoefficientsFrom (twin, n);
            VoiceFilter* one[] = { &f };
            const float* sources[] = { source.data() };
            const float* amplitudes[] = { amplitude.data() };
            float* outs[] = { out.data() };
            VoiceFilter::renderSideBySide (
                one, { sources, amplitudes, outs, levels.data(), tones.data() }, 1, n);
        }
        else
        {
            f.renderFirstStage (cutoff.data(), resonance.data(), source.data(), n);
            for (int i = 0; i < n; ++i)
                f.stepSecondStage (i);
            f.renderOutput (levels.data(), tones.data(), amplitude.data(), out.data(), n);
        }
        return out;
    };

    const std::vector<float> at700 (n, 700.0f), at2000 (n, 2000.0f), resonance (n, 0.4f);
    std::vector<float> ramp (n);
    for (int i = 0; i < n; ++i)
        ramp[(size_t) i] = i < 10 ? 2000.0f : 2000.0f + 25.0f * (float) i;

    block (twin, at2000, resonance, false);
    block (copy, at700, resonance, false);
    block (own, at700, resonance, false);

    // After the ramp the twin rests where it ended and keeps one row; the copy, which never
    // rested there, takes that one row too.
    const std::vector<float> atRampEnd (n, ramp.back());
    const std::vector<float>* rowsInTurn[] = { &at2000, &ramp, &atRampEnd, &at2000 };
    for (const auto* rows : rowsInTurn)
    {
        block (twin, *rows, resonance, false);
        const auto copied = block (copy, *rows, resonance, true);
        const auto computed = block (own, *rows, resonance, false);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (bitsOf (copied[(size_t) i]), bitsOf (computed[(size_t) i])) << i;
    }

    // And the block after, each on its own again.
    const auto copied = block (copy, at2000, resonance, false);
    const auto computed = block (own, at2000, resonance, false);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ (bitsOf (copied[(size_t) i]), bitsOf (computed[(size_t) i])) << i;
}

// The coefficients come from a rational tan instead of the library's: from 10 Hz to the highest
// cutoff (0.92 of Nyquist), at every rate and resonance, the gain and damping are the exact
// tangent's rounded to floats, so cutoff and resonance are the exact ones.
TEST (VoiceFilter, CoefficientsAreTheExactTangentsWithinRounding)
{
    double worstGain = 0.0, worstDamping = 0.0;
    for (const float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (const float resonance : { 0.0f, 0.5f, 0.9f, 0.97f, 1.0f })
            for (float cutoff = 10.0f; cutoff <= 0.46f * rate; cutoff *= 1.01f)
            {
                const auto c = VoiceFilter::coefficientsFor (cutoff, resonance, rate);
                const long double k =
                    std::tan ((long double) 3.1415927f * (long double) cutoff / (long double) rate);
                const long double d = std::max (2.0L * (1.0L - (long double) resonance), 0.001L);
                const long double n = 1.0L + d * k + k * k;
                const long double gain = k * k / n, damping = 2.0L * d * k / n;

                worstGain = std::max (worstGain, (double) std::abs ((c.gain - gain) / gain));
                worstDamping =
                    std::max (worstDamping, (double) std::abs ((c.damping - damping) / damping));
            }

    // Half a float's step, and the rational tan's few rounding steps of a double.
    EXPECT_LT (worstGain, 0.5 * 0x1p-23 + 1.0e-14);
    EXPECT_LT (worstDamping, 0.5 * 0x1p-23 + 1.0e-14);
}

// Driven hard through its saturation, from a whisper to far past the knee, at cutoffs low to high
// and resonances up to near self-oscillation, the filter in single precision with the rational
// tanh stays on the exact one in double precision: its cutoff and resonance, and the level they
// give, are the exact one's.
TEST (VoiceFilter, SaturationKeepsTheCutoffAndResonanceOfTheExactTanh)
{
    constexpr int n = 48000;
    for (const float cutoff : { 80.0f, 700.0f, 3000.0f, 12000.0f })
        for (const float resonance : { 0.0f, 0.5f, 0.9f, 0.97f })
            for (const float drive : { 0.01f, 0.5f, 4.0f })
            {
                VoiceFilter filter;
                filter.prepare (48000.0f);
                ExactFilter exact;

                std::vector<float> cutoffs (n, cutoff), resonances (n, resonance), source (n),
                    ones (n, 1.0f), zeros (n, 0.0f), out (n);
                for (int i = 0; i < n; ++i)
                    source[(size_t) i] =
                        drive * (2.0f * (float) ((i * 220) % 48000) / 48000.0f - 1.0f);

                filter.renderFirstStage (cutoffs.data(), resonances.data(), source.data(), n);
                for (int i = 0; i < n; ++i)
                    filter.stepSecondStage (i);
                filter.renderOutput (ones.data(), zeros.data(), ones.data(), out.data(), n);

                double worst = 0.0, power = 0.0, exactPower = 0.0;
                for (int i = 0; i < n; ++i)
                {
                    const double e = exact.sample (source[(size_t) i], cutoff, resonance, 48000.0f);
                    worst = std::max (worst, std::abs ((double) out[(size_t) i] - e));
                    power += (double) out[(size_t) i] * out[(size_t) i];
                    exactPower += e * e;
                }
                EXPECT_LT (worst, 1.0e-5 * std::max (1.0f, drive))
                    << cutoff << " Hz, resonance " << resonance << ", drive " << drive;
                EXPECT_NEAR (10.0 * std::log10 (power / exactPower), 0.0, 0.001)
                    << cutoff << " Hz, resonance " << resonance << ", drive " << drive;
            }
}

// While the cutoff sweeps as an envelope moves it, and jumps, the filter stays on the exact one:
// its steps take the coefficients of the samples before as the transposed direct form does.
TEST (VoiceFilter, FollowsTheExactFilterWhileTheCutoffMoves)
{
    constexpr int n = 24000;
    for (const float resonance : { 0.15f, 0.6f, 0.95f })
        for (const float drive : { 0.05f, 1.0f })
        {
            VoiceFilter filter;
            filter.prepare (48000.0f);
            ExactFilter exact;

            std::vector<float> cutoffs (n), resonances (n, resonance), source (n), ones (n, 1.0f),
                zeros (n, 0.0f), out (n);
            for (int i = 0; i < n; ++i)
            {
                // An envelope's attack and decay every 100 ms, from 150 Hz up to 6 kHz and back;
                // in the last quarter the cutoff jumps between 200 Hz and 9 kHz every 40 samples.
                const float t = (float) (i % 4800) / 48000.0f;
                const float envelope = t < 0.01f ? t / 0.01f : std::exp (-(t - 0.01f) / 0.02f);
                cutoffs[(size_t) i] = i < 3 * n / 4 ? 150.0f * std::pow (40.0f, envelope)
                    : (i / 40) % 2 == 0             ? 200.0f
                                                    : 9000.0f;
                source[(size_t) i] = drive * (2.0f * (float) ((i * 131) % 48000) / 48000.0f - 1.0f);
            }

            for (int start = 0; start < n; start += 128)
            {
                const int length = std::min (128, n - start);
                filter.renderFirstStage (cutoffs.data() + start, resonances.data() + start,
                                         source.data() + start, length);
                for (int i = 0; i < length; ++i)
                    filter.stepSecondStage (i);
                filter.renderOutput (ones.data(), zeros.data(), ones.data(), out.data() + start,
                                     length);
            }

            // The jumps ring hardest at a high resonance, where single precision and double
            // part further.
            double worstSweeping = 0.0, worstJumping = 0.0, power = 0.0, exactPower = 0.0;
            for (int i = 0; i < n; ++i)
            {
                const double e =
                    exact.sample (source[(size_t) i], cutoffs[(size_t) i], resonance, 48000.0f);
                auto& worst = i < 3 * n / 4 ? worstSweeping : worstJumping;
                worst = std::max (worst, std::abs ((double) out[(size_t) i] - e));
                power += (double) out[(size_t) i] * out[(size_t) i];
                exactPower += e * e;
            }
            EXPECT_LT (worstSweeping, 1.0e-5 * std::max (1.0f, drive))
                << "resonance " << resonance << ", drive " << drive;
            EXPECT_LT (worstJumping, 2.0e-3) << "resonance " << resonance << ", drive " << drive;
            EXPECT_NEAR (10.0 * std::log10 (power / exactPower), 0.0, 0.001)
                << "resonance " << resonance << ", drive " << drive;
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
