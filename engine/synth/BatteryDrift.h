#pragma once

#include "engine/dsp/LFO.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace zr5
{

/** The battery's pitch and stereo drift: two slow LFOs whose rates wander, each sample taking a
    new rate from two draws of one random sequence.

    Per sample, LFO A is read twice for the pitch drift in octaves (scaled by how empty the
    battery is) and LFO B once for the stereo drift. nextSample() is that sample step by step;
    render() gives the same values for a run of samples, filling only the streams asked for.
*/
class BatteryDrift
{
public:
    BatteryDrift();

    /** Builds both LFOs anew at phase 0 for the sample rate. */
    void prepare (float sampleRate);

    /** Reseeds the draws of the rates. */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    /** One sample: new rates, the pitch drift in octaves (returned) and the stereo drift.
        @param battery  0 = full .. 1 = empty
    */
    float nextSample (float battery, float& stereo) noexcept;

    /** numSamples samples, as that many nextSample() calls give them: the octaves and the stereo
        drift into the arrays that are not null. The other values are not computed, only the
        state steps; getOctaves() is the last sample's either way.
    */
    void render (int numSamples, float battery, float* octaves, float* stereo) noexcept;

    /** numSamples samples that nothing hears: the draws jump ahead by the samples' draws and the
        LFOs move on at their mean rate, where the wandering rates would take them on average.
        Far cheaper than render(), for a drift whose values are not heard.
        @param battery  0 = full .. 1 = empty, for getOctaves() */
    void skip (int numSamples, float battery) noexcept;

    /** The pitch drift in octaves of the last sample. */
    float getOctaves() const noexcept { return octaves; }

    /** The pitch drift in octaves of LFO A's two values of a sample. */
    static float octavesFor (float a1, float a2, float battery) noexcept;

private:
    std::unique_ptr<LFO> driftLfoA, driftLfoB;
    juce::Random random;
    float sampleRate = 44100.0f;
    float octaves = 0.0f;
};

} // namespace zr5
