#pragma once

#include <cmath>

namespace zr5
{

/** The voices' envelope: an attack, decay, sustain, release generator with exponential segments.

    Each step moves the value towards an overshoot target (1 + attackRatio for the attack,
    sustain - decayRatio and -releaseRatio for the falls), so a segment started at its full
    distance ends after its set time. The linear rates only decide when segments end early, as
    the framework's ADSR does. The voice steps it twice per output sample.
*/
class VoiceEnvelope
{
public:
    enum State
    {
        idle = 0,
        attack = 1,
        decay = 2,
        sustain = 3,
        release = 4
    };

    /** Sets the sample rate in Hz and the times and level the voices start with; keeps the state.
     */
    void prepare (float newSampleRate) noexcept;

    /** Segment times in seconds (>= 0) and the sustain level 0..1, taking effect at the next step.
     */
    void setParameters (float newAttack, float newDecay, float newSustain,
                        float newRelease) noexcept
    {
        attackTime = newAttack;
        decayTime = newDecay;
        sustainLevel = newSustain;
        releaseTime = newRelease;
    }

    /** Recomputes the linear rates and leaves segments whose rate says they are over. The
        voices call it every sample, so what it does while nothing moved stays inline. */
    void recalculateRates() noexcept
    {
        if (attackTime != ratesAttack || decayTime != ratesDecay || sustainLevel != ratesSustain
            || releaseTime != ratesRelease || sampleRate != ratesRate)
            updateRates();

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

    /** Advances one step and returns the level 0..1 (0 while idle). */
    float step() noexcept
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

        if (! std::isfinite (value))
            clear();

        return value;
    }

    /** numSamples samples of the voices' stepping: per sample setParameters (attack, decay,
        sustain[i], release), recalculateRates() and two steps, into first[i] and second[i].
        While the sustain holds, a sample only follows the sustain level; the rates catch up
        with the last level at the end, as they only depend on the present times and level.
    */
    void renderPairs (float newAttack, float newDecay, const float* sustain, float newRelease,
                      float* first, float* second, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float level = sustain[i];

            if (state == State::sustain && std::isfinite (level))
            {
                // What setParameters, recalculateRates (apart from the rates) and both steps
                // do in the sustain.
                sustainLevel = level;
                value = level;
                first[i] = level;
                second[i] = level;
                continue;
            }

            setParameters (newAttack, newDecay, level, newRelease);
            recalculateRates();
            first[i] = step();
            second[i] = step();
        }

        if (numSamples > 0 && state == State::sustain)
        {
            setParameters (newAttack, newDecay, sustainLevel, newRelease);
            recalculateRates();
        }
    }

    /** Starts (or restarts) the attack from the present level. */
    void startAttack() noexcept { state = attack; }

    /** Releases from the present level, or goes silent at once with a release time of 0. */
    void noteOff() noexcept;

    /** Silences at once: level 0, idle. */
    void clear() noexcept
    {
        value = 0.0f;
        state = idle;
    }

    int getState() const noexcept { return state; }
    bool isIdle() const noexcept { return state == idle; }
    float getValue() const noexcept { return value; }
    float getAttackTime() const noexcept { return attackTime; }

private:
    /** exp (-ln ((1 + ratio) / ratio) / (time * rate)), remembered while time and rate stay. */
    struct Coefficient
    {
        float get (float ratio, float time, float rate) noexcept
        {
            if (time != lastTime || rate != lastRate)
                update (ratio, time, rate);
            return coef;
        }

        void update (float ratio, float time, float rate) noexcept;

        float lastTime = -1.0f, lastRate = -1.0f, coef = 0.0f;
    };

    /** The linear rates for the present times, sustain level and sample rate. */
    void updateRates() noexcept;

    int state = idle;
    float value = 0.0f;
    float attackTime = 0.1f, decayTime = 0.1f, releaseTime = 0.1f, sustainLevel = 1.0f;
    float sampleRate = 44100.0f;
    float attackRate = 0.0f, decayRate = 0.0f, releaseRate = 0.0f;
    const float attackRatio = 0.22313017f;  // e^-1.5
    const float decayRatio = 0.0070834090f; // e^-4.95
    const float releaseRatio = 0.0070834090f;
    Coefficient attackCoef, decayCoef, releaseCoef;

    // The inputs the rates were last computed from; the note-off's own release rate forgets them.
    float ratesAttack = -1.0f, ratesDecay = -1.0f, ratesSustain = -1.0f, ratesRelease = -1.0f,
          ratesRate = -1.0f;
};

} // namespace zr5
