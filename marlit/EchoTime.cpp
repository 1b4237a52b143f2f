/*
 * Finds the echo's delay, free or tempo-synced; seconds() divides by the tempo, which limitTempo()
 * keeps above zero.
 */
#include "marlit/EchoTime.h"

#include <algorithm>

namespace marlit::EchoTime
{

double beatsForStep (float step) noexcept
{
    // Negated so that NaN also gets 1 beat and never reaches the cast.
    if (! (step >= 1.0f && step < 9.0f))
        return 1.0;

    switch ((int) step)
    {
        case 1: return 0.25;
        case 2: return 0.41666666;
        case 3: return 0.5;
        case 4: return 0.75;
        case 5: return 0.8333333;
        case 7: return 1.5;
        case 8: return 2.0;
        default: return 1.0;
    }
}

double seconds (float delaySync, float delayLengthSteps, float delayLength, float bpm) noexcept
{
    if (delaySync == 0.0f)
        return delayLength;

    // Step 4.6 at 120 bpm: 0.75 x 60 / 120 = 0.375 s.
    return beatsForStep (delayLengthSteps) * 60.0 / (double) bpm;
}

float limitTempo (double hostBpm) noexcept
{
    return (float) std::clamp (hostBpm, 20.0, 300.0);
}

} // namespace marlit::EchoTime
