/*
 * Handles the envelope's rarer work: computing step coefficients, setting start values and
 * entering the release.
 */
#include "engine/synth/VoiceEnvelope.h"

#include <cmath>

namespace zr5
{

void VoiceEnvelope::Coefficient::update (float ratio, float time, float rate) noexcept
{
    lastTime = time;
    lastRate = rate;
    // A time of 0 gives exp(-infinity) = 0, so one step lands on the target.
    coef = (float) std::exp (-std::log ((1.0 + (double) ratio) / (double) ratio)
                             / ((double) time * (double) rate));
}

void VoiceEnvelope::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    setParameters (0.015f, 0.02f, 1.0f, 0.034f);
    recalculateRates();
}

void VoiceEnvelope::noteOff() noexcept
{
    if (running.state == idle)
        return;

    if (releaseTime > 0.0f)
    {
        running.releaseRate = running.value / (releaseTime * sampleRate);
        // No real rate equals -1, so the next recalculation replaces this release rate with the
        // sustain-based one.
        running.ratesRate = -1.0f;
        running.state = release;
    }
    else
    {
        clear();
    }
}

} // namespace zr5
