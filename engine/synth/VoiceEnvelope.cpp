#include "engine/synth/VoiceEnvelope.h"

#include <cmath>

namespace zr5
{

float VoiceEnvelope::Coefficient::get (float ratio, float time, float rate) noexcept
{
    if (time != lastTime || rate != lastRate)
    {
        lastTime = time;
        lastRate = rate;
        coef = (float) std::exp (-std::log ((1.0 + (double) ratio) / (double) ratio)
                                 / ((double) time * (double) rate));
    }

    return coef;
}

void VoiceEnvelope::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    setParameters (0.015f, 0.02f, 1.0f, 0.034f);
    recalculateRates();
}

void VoiceEnvelope::recalculateRates() noexcept
{
    if (attackTime != ratesAttack || decayTime != ratesDecay || sustainLevel != ratesSustain
        || releaseTime != ratesRelease || sampleRate != ratesRate)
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

    if (state == attack && attackRate <= 0.0f)
    {
        state = decayRate > 0.0f ? decay : sustain;
    }
    else if (state == decay && (decayRate <= 0.0f || sustainLevel >= value))
    {
        state = sustain;
    }
    else if (state == release && releaseRate <= 0.0f)
    {
        value = 0.0f;
        state = idle;
    }
}

float VoiceEnvelope::step() noexcept
{
    switch (state)
    {
        case attack:
        {
            const float coef = attackCoef.get (attackRatio, attackTime, sampleRate);
            value = coef * value + (1.0f + attackRatio) * (1.0f - coef);

            if (value >= 1.0f)
            {
                value = 1.0f;
                state = decayRate > 0.0f ? decay : sustain;
            }
            break;
        }

        case decay:
        {
            const float coef = decayCoef.get (decayRatio, decayTime, sampleRate);
            value = coef * value + (sustainLevel - decayRatio) * (1.0f - coef);

            if (sustainLevel >= value)
            {
                value = sustainLevel;
                state = sustain;
            }
            break;
        }

        case sustain: value = sustainLevel; break;

        case release:
        {
            const float coef = releaseCoef.get (releaseRatio, releaseTime, sampleRate);
            value = coef * value - releaseRatio * (1.0f - coef);

            if (0.0f >= value)
            {
                value = 0.0f;
                state = idle;
            }
            break;
        }

        default: return 0.0f;
    }

    // A level that is no number ends the note rather than staying in the voice.
    if (! std::isfinite (value))
        clear();

    return value;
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
