#include "engine/dsp/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zr5
{

namespace
{
/** Peak output amplitude for a sine of the given fraction of the sample rate, after settling. */
float sineGain (Biquad filter, float fraction)
{
    float peak = 0.0f;
    for (int i = 0; i < 20000; ++i)
    {
        const float y = filter.processSample (std::sin (2.0f * 3.14159265f * fraction * (float) i));
        if (i > 15000)
            peak = std::max (peak, std::abs (y));
    }
    return peak;
}

bool isStable (const Biquad& f)
{
    return std::abs (f.a2) < 1.0f && std::abs (f.a1) < 1.0f + f.a2;
}
} // namespace

TEST (Biquad, ResponsesAtDcAndCutoff)
{
    Biquad lowPass, highPass;
    lowPass.setLowPass (0.05f, 0.0f);
    highPass.setHighPass (0.05f, 0.0f);

    // Unity gain at DC for the low-pass, none for the high-pass.
    EXPECT_NEAR ((lowPass.b0 + lowPass.b1 + lowPass.b2) / (1.0f + lowPass.a1 + lowPass.a2), 1.0f,
                 1.0e-5f);
    EXPECT_NEAR (highPass.b0 + highPass.b1 + highPass.b2, 0.0f, 1.0e-6f);

    // Resonance 0 is a damping of 2: half the amplitude (-6 dB) at the cutoff for both.
    EXPECT_NEAR (sineGain (lowPass, 0.05f), 0.5f, 0.01f);
    EXPECT_NEAR (sineGain (highPass, 0.05f), 0.5f, 0.01f);
    EXPECT_LT (sineGain (lowPass, 0.3f), 0.05f);
    EXPECT_LT (sineGain (highPass, 0.002f), 0.01f);
}

// A cutoff at or above Nyquist (12 kHz at 22.05 kHz, say) is held below it: the filter stays finite
// and stable instead of blowing up.
TEST (Biquad, CutoffsAtOrAboveNyquistStayStable)
{
    for (const float fraction : { 0.45f, 0.5f, 0.544f, 0.75f, 1.0f, 3.0f })
    {
        Biquad lowPass, highPass;
        lowPass.setLowPass (fraction, 0.0f);
        highPass.setHighPass (fraction, 0.0f);
        for (const auto* f : { &lowPass, &highPass })
        {
            EXPECT_TRUE (std::isfinite (f->b0) && std::isfinite (f->a1) && std::isfinite (f->a2))
                << fraction;
            EXPECT_TRUE (isStable (*f)) << fraction;
        }

        float y = 0.0f;
        for (int i = 0; i < 10000; ++i)
            y = lowPass.processSample (i % 2 == 0 ? 1.0f : -1.0f);
        EXPECT_LT (std::abs (y), 10.0f) << fraction;
    }
}

} // namespace zr5
