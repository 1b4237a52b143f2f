#include "engine/synth/VoiceEnvelope.h"

#include <cmath>

namespace zr5
{

void VoiceEnvelope::Coefficient::update (float ratio, float time, float rate) noexcept
{
    lastTime = time;
    lastRate = rate;
    coef = (float) std::exp (-std::log ((1.0 + (double) ratio) / (double) ratio)
                             / ((double) time * (double) rate));
}

void VoiceEnvelope::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    setParameters (0.015f, 0.02f, 1.0f, 0.034f);
    recalculateRates();
}

void VoiceEnvelope::updateRates() noexcept
{
    auto rateOf = [this] (float distance, float time)
    { return time > 0.0f ? distance / (time * sampleRate) : -1.0f; };

    attackRate = rateOf (1.0f, attackTime);
    decayRate = rateOf (1.0f - sustainLevel, decayTime);
    releaseRate = rateOf (sustainLevel, releaseTime);
    ratesAttack = attackTime;
    ratesDecay = decayTime;
    ratesSustain = sustainLevel;
    ratesRelease = releaseTime;
    ratesRate = sampleRate;
}

void VoiceEnvelope::noteOff() noexcept
{
    if (state == idle)
        return;

    if (releaseTime > 0.0f)
    {
        releaseRate = value / (releaseTime * sampleRate);
        ratesRate = -1.0f;
        state = release;
    }
    else
    {
        clear();
    }
}

} // namespace zr5
