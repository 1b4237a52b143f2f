#pragma once

#include "marlit/LinearRamp.h"

#include "engine/dsp/ChorusDelay.h"
#include "engine/dsp/ChorusVoiceFilters.h"
#include "engine/dsp/DcBlocker.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace marlit
{

/** The last effect of the chain: four short modulated delays (7 ms base, swept between 0.7 and
    4.9 ms) combined into a left and a right chorus voice through DC blockers and a low-pass, added
    to the signal by the depth, then on stereo buffers a mid/side widener whose width is the depth
    (side x 1.5 at full width).

    The depth glides over 0.12 s, stepped twice per frame (once per addition) and once or twice per
    block, so it completes sooner. While it rests at 0 the unit leaves the signal alone and its
    lines stop.

    The unit also rests on quiet input: once what comes in and what its lines and voices give have
    stayed below restLevel (-126 dBFS) for longer than a line's ring, the voices' filters are
    cleared, and a quiet block, the depth at rest, is left as it is while the lines' triangles move
    on as they would. The first block that is not quiet runs the lines again from there. The owner
   builds a new unit at every prepare for the new rate and then sets the line rates (setLfoSteps()).
*/
class FxChorusUnit
{
public:
    /** Builds the four lines (0.5 Hz for lines 1 and 2, 0.83 Hz for lines 3 and 4 until
        setLfoSteps()) and the 0.12 s depth ramp. Not for the audio thread.
        @param sampleRate  Hz */
    explicit FxChorusUnit (float sampleRate);

    /** CHORUS, 0..1; taken up by the next block. */
    void setDepth (float newDepth) noexcept { depth.store (newDepth, std::memory_order_relaxed); }

    /** Triangle increments per sample of lines 1 and 2, and of lines 3 and 4 (4 f / sample rate
        for a triangle of f Hz). */
    void setLfoSteps (float firstPair, float secondPair) noexcept;

    /** Adds the chorus in place to a one- or two-channel buffer; others pass unchanged. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** With false, the unit runs on through quiet blocks (for comparisons). */
    void setRestsWhenQuiet (bool shouldRest) noexcept { restsWhenQuiet = shouldRest; }

    /** Whether the last block rested on quiet input. */
    bool isResting() const noexcept { return resting; }

    /** What counts as quiet, coming in and in the lines and voices. */
    static constexpr float restLevel = 5.0e-7f;

    const zr5::ChorusDelay& getLine (int index) const noexcept { return lines[(size_t) index]; }
    /** The depth ramp's current value, 0..1. */
    float getCurrentDepth() const noexcept { return depthRamp.getCurrentValue(); }

private:
    /** The mid/side widener over a stereo block. */
    static void widen (float* left, float* right, int numSamples, float width,
                       float sideFactor) noexcept;

    /** Whether a quiet block may pass as it is: quiet for longer than a ring, the depth not
        moving. */
    bool canRest() const noexcept;
    /** Moves the lines on by a quiet block, clearing the voices' filters as a rest starts. */
    void rest (int numSamples) noexcept;

    /** After a block that ran: when its output or a state holds a NaN or an infinity, the rings
        and the filters start again from silence. */
    void clearIfNotFinite (const float* left, const float* right, int numSamples) noexcept;

    std::atomic<float> depth { 0.0f };
    std::array<zr5::ChorusDelay, 4> lines;
    std::array<zr5::DcBlocker, 4> lineBlockers {
        { { 0.99896f }, { 0.99896f }, { 0.99896f }, { 0.99896f } }
    };
    std::array<float, 2> lowPassStates {};
    std::array<zr5::DcBlocker, 2> outputBlockers { { { 0.995f }, { 0.995f } } };
    LinearRamp depthRamp { 0.0f };
    /** Samples in a row that came in and came out of the lines and voices quiet. */
    int quietSamples = 0;
    bool resting = false, restsWhenQuiet = true;
};

} // namespace marlit
