#pragma once

#include <cmath>
#include <cstring>
#include <limits>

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
        running.sustainLevel = newSustain;
        releaseTime = newRelease;
    }

    /** Recomputes the linear rates and leaves segments whose rate says they are over. */
    void recalculateRates() noexcept
    {
        running.recalculate (attackTime, decayTime, releaseTime, sampleRate);
    }

    /** Advances one step and returns the level 0..1 (0 while idle). */
    float step() noexcept
    {
        return running.step (attackCoef.get (attackRatio, attackTime, sampleRate),
                             decayCoef.get (decayRatio, decayTime, sampleRate),
                             releaseCoef.get (releaseRatio, releaseTime, sampleRate));
    }

    /** numSamples samples of the voices' stepping: per sample setParameters (attack, decay,
        sustain[i], release), recalculateRates() and two steps, into first[i] and second[i].
        While the sustain holds, a sample only follows the sustain level; the rates catch up
        with the last level at the end, as they only depend on the present times and level.
    */
    void renderPairs (float newAttack, float newDecay, const float* sustain, float newRelease,
                      float* first, float* second, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;

        // The segments' coefficients only depend on the times and the rate, which hold for the
        // block; the running values stay in locals, apart from the rows written.
        const float attackStep = attackCoef.get (attackRatio, newAttack, sampleRate);
        const float decayStep = decayCoef.get (decayRatio, newDecay, sampleRate);
        const float releaseStep = releaseCoef.get (releaseRatio, newRelease, sampleRate);
        auto r = running;

        // The times and the rate match the rates' inputs from the first update on, unless one is
        // no number (which never equals itself, so that every sample updates).
        const bool timesAreNumbers = newAttack == newAttack && newDecay == newDecay
            && newRelease == newRelease && sampleRate == sampleRate;
        bool timesMatch = r.timesMatch (newAttack, newDecay, newRelease, sampleRate);

        for (int i = 0; i < numSamples;)
        {
            const float level = sustain[i];

            if (r.state == State::sustain && std::isfinite (level))
            {
                // What recalculateRates (apart from the rates) and both steps do in the sustain.
                r.sustainLevel = level;
                r.value = level;
                first[i] = level;
                second[i] = level;
                ++i;
                continue;
            }

            // An attack or a release that runs on, with rates that need no update and no segment
            // that ends, in a loop of its own; it leaves the sample that would end the segment.
            if (timesMatch && level == r.ratesSustain)
            {
                int end = i;
                if (r.state == State::attack && r.attackRate > 0.0f)
                    end = r.runSegment<true> (attackStep, sustain, first, second, i, numSamples);
                else if (r.state == State::release && r.releaseRate > 0.0f)
                    end = r.runSegment<false> (releaseStep, sustain, first, second, i, numSamples);

                if (end > i)
                {
                    r.sustainLevel = sustain[end - 1];
                    i = end;
                    continue;
                }
            }

            r.sustainLevel = level;

            // recalculateRates() with the times' comparison known.
            if (! timesMatch || level != r.ratesSustain)
            {
                r.updateRates (newAttack, newDecay, newRelease, sampleRate);
                timesMatch = timesAreNumbers;
            }

            r.leaveEndedSegments();
            first[i] = r.step (attackStep, decayStep, releaseStep);
            second[i] = r.step (attackStep, decayStep, releaseStep);
            ++i;
        }

        running = r;
        setParameters (newAttack, newDecay, running.sustainLevel, newRelease);

        if (running.state == State::sustain)
            recalculateRates();
    }

    /** Starts (or restarts) the attack from the present level. */
    void startAttack() noexcept { running.state = attack; }

    /** Releases from the present level, or goes silent at once with a release time of 0. */
    void noteOff() noexcept;

    /** Silences at once: level 0, idle. */
    void clear() noexcept
    {
        running.value = 0.0f;
        running.state = idle;
    }

    /** True when every value of the two envelopes holds the same bits: from here on, the same
        inputs give both the same rows. */
    bool sameStateAs (const VoiceEnvelope& other) const noexcept
    {
        static_assert (sizeof (VoiceEnvelope) == 24 * sizeof (float), "no padding to compare");
        return std::memcmp (this, &other, sizeof (VoiceEnvelope)) == 0;
    }

    int getState() const noexcept { return running.state; }
    bool isIdle() const noexcept { return running.state == idle; }
    float getValue() const noexcept { return running.value; }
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

    /** The values a step reads and moves, in a struct of their own so that a block's loop can
        hold a copy in registers. */
    struct Running
    {
        int state = idle;
        float value = 0.0f, sustainLevel = 1.0f;
        float attackRate = 0.0f, decayRate = 0.0f, releaseRate = 0.0f;
        // The inputs the rates were last computed from; the note-off's own release rate forgets
        // them.
        float ratesAttack = -1.0f, ratesDecay = -1.0f, ratesSustain = -1.0f, ratesRelease = -1.0f,
              ratesRate = -1.0f;

        /** True while the rates were computed from these times and this rate. */
        bool timesMatch (float attackTime, float decayTime, float releaseTime,
                         float sampleRate) const noexcept
        {
            return attackTime == ratesAttack && decayTime == ratesDecay
                && releaseTime == ratesRelease && sampleRate == ratesRate;
        }

        void recalculate (float attackTime, float decayTime, float releaseTime,
                          float sampleRate) noexcept
        {
            if (! timesMatch (attackTime, decayTime, releaseTime, sampleRate)
                || sustainLevel != ratesSustain)
                updateRates (attackTime, decayTime, releaseTime, sampleRate);

            leaveEndedSegments();
        }

        void updateRates (float attackTime, float decayTime, float releaseTime,
                          float sampleRate) noexcept
        {
            attackRate = rateOf (1.0f, attackTime, sampleRate);
            decayRate = rateOf (1.0f - sustainLevel, decayTime, sampleRate);
            releaseRate = rateOf (sustainLevel, releaseTime, sampleRate);
            ratesAttack = attackTime;
            ratesDecay = decayTime;
            ratesSustain = sustainLevel;
            ratesRelease = releaseTime;
            ratesRate = sampleRate;
        }

        void leaveEndedSegments() noexcept
        {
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

        /** Pairs of attack (rising) or release steps from sample i on while the sustain row
            holds the rates' level and both steps of a pair stay finite and short of the
            segment's end (below 1, above 0): what step() gives there, without its checks.
            Returns the first sample it did not step. */
        template <bool rising>
        int runSegment (float coefficient, const float* sustain, float* first, float* second, int i,
                        int numSamples) noexcept
        {
            const float offset = rising ? (1.0f + attackRatio) * (1.0f - coefficient)
                                        : releaseRatio * (1.0f - coefficient);
            const float highest = std::numeric_limits<float>::max();

            float v = value;
            for (; i < numSamples && sustain[i] == ratesSustain; ++i)
            {
                float a, b;
                if constexpr (rising)
                {
                    a = coefficient * v + offset;
                    b = coefficient * a + offset;
                    if (! (a < 1.0f && b < 1.0f && a >= -highest && b >= -highest))
                        break;
                }
                else
                {
                    a = coefficient * v - offset;
                    b = coefficient * a - offset;
                    if (! (a > 0.0f && b > 0.0f && a <= highest && b <= highest))
                        break;
                }

                first[i] = a;
                second[i] = b;
                v = b;
            }

            value = v;
            return i;
        }

        /** One step with the segments' coefficients. */
        float step (float attackStep, float decayStep, float releaseStep) noexcept
        {
            switch (state)
            {
                case attack:
                    value = attackStep * value + (1.0f + attackRatio) * (1.0f - attackStep);

                    if (value >= 1.0f)
                    {
                        value = 1.0f;
                        state = decayRate > 0.0f ? decay : sustain;
                    }
                    break;

                case decay:
                    value = decayStep * value + (sustainLevel - decayRatio) * (1.0f - decayStep);

                    if (sustainLevel >= value)
                    {
                        value = sustainLevel;
                        state = sustain;
                    }
                    break;

                case sustain: value = sustainLevel; break;

                case release:
                    value = releaseStep * value - releaseRatio * (1.0f - releaseStep);

                    if (0.0f >= value)
                    {
                        value = 0.0f;
                        state = idle;
                    }
                    break;

                default: return 0.0f;
            }

            if (! std::isfinite (value))
            {
                value = 0.0f;
                state = idle;
            }

            return value;
        }
    };

    /** The linear rate of a segment that covers distance in time seconds; -1 for no time. */
    static float rateOf (float distance, float time, float rate) noexcept
    {
        return time > 0.0f ? distance / (time * rate) : -1.0f;
    }

    Running running;
    float attackTime = 0.1f, decayTime = 0.1f, releaseTime = 0.1f;
    float sampleRate = 44100.0f;
    static constexpr float attackRatio = 0.22313017f;  // e^-1.5
    static constexpr float decayRatio = 0.0070834090f; // e^-4.95
    static constexpr float releaseRatio = 0.0070834090f;
    Coefficient attackCoef, decayCoef, releaseCoef;
};

} // namespace zr5
