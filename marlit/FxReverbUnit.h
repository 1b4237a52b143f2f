#pragma once

#include "marlit/FourLineSteps.h"
#include "marlit/LinearRamp.h"

#include "engine/dsp/Biquad.h"
#include "engine/dsp/DelayLineUnit.h"
#include "engine/dsp/LFO.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <memory>

namespace marlit
{

/** The effect's reverb: eight modulated delay lines fed by a pre-delayed, band-limited copy of the
    left input.

    The input passes a 12 kHz low-pass, a 15 ms pre-delay and an 80 Hz high-pass, is averaged with
    a weighted sum of the lines' previous outputs (the newest line counting a quarter, each earlier
    one a quarter of that) and enters every line through a one-sample delay, scaled by the
    feedback (length + 0.1, at most 0.955). Each line's time swings around its base delay by a
    triangle LFO (the shared line table's rates and depths x 0.6); its output passes a one-pole
    damping filter and feeds back. Even lines sum to the left output, odd lines to the right, each
    x 1.6 x the wet level; a one-channel call gets the even lines only.

    The lines are the shared delay line used as storage, each sized for the longest delay it can
    reach (delays of 44100 samples and more read as 0). In the first block after prepare the
    feedback, the wet level and every line's time take their targets at once.

    At a wet level of 0 (its ramp at rest) the reverb is out of the chain and rests: the network
    stops, only the LFOs move on. When the level rises again the network starts from empty lines,
    each line's time on its current target, while the wet ramp fades it in from 0.
*/
class FxReverbUnit
{
public:
    /** Samples every line holds: delays of 44100 samples and more read as 0. */
    static constexpr int maximumLineLength = 44101;

    FxReverbUnit();

    /** Rebuilds the line LFOs, clears and sizes the lines, resets the ramps (0.12 s: wet from 0,
        feedback from 0.1) and the filter states, and sets the parameters (0, 80, 12000, 0) to be
        taken at once by the first block. Not for the audio thread.
        @param sampleRate  Hz */
    void prepare (float sampleRate, int maximumBlockSize);

    /** @param length      REVLENGTH, 0.25 to 1 in use; feedback = min (length + 0.1, 0.955)
        @param highPassHz  input high-pass in Hz (80 in use)
        @param lowPassHz   input low-pass in Hz (12000 in use); held below Nyquist
        @param wet         wet level, REVAMT 0 to 0.8 */
    void setParameters (float length, float highPassHz, float lowPassHz, float wet) noexcept;

    /** Adds the reverb in place: left is read and written, right (when not null) written. A block
        of 0 samples changes nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    float getFeedback() const noexcept { return feedback; }
    float getWet() const noexcept { return wet; }
    float getLowPassCoefficientB0() const noexcept { return inputLowPass.b0; }
    size_t getLineBytes() const noexcept;
    /** Whether the last block was silence into lines of zeros, passed without the network. */
    bool isSkippingSilence() const noexcept { return skippingSilence; }
    /** While the network rests: the samples of its lines (the pre-delay's and the eight lines')
        that the wake would still have to zero; 0 while it runs. */
    int getSamplesLeftToClear() const noexcept;

private:
    /** Four lanes of values below 1e-25 in size (either sign) flushed to 0. */
    static __m128 flushTiny (__m128 x) noexcept
    {
        const __m128 size = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
        return _mm_andnot_ps (_mm_cmplt_ps (size, _mm_set1_ps (1e-25f)), x);
    }

    static std::uint32_t bitsOf (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    /** Samples whose line steps are planned at a time. */
    static constexpr int planChunk = FourLineSteps::maximumGlide;

    using LineTaps = std::array<zr5::DelayLineUnit::StorageTap, 8>;

    /** Steps every line's time for count (at most planChunk) samples ahead of the audio, eight
        lines side by side: the LFOs' targets, the followers, then delays and slots, each moving
        as tapStorageLine() moves it; keeps each step's slots in taps. */
    void planLineSteps (LineTaps* taps, int count) noexcept;

    /** A chunk's reads of every line, made before any of its writes, and where each line's
        writes start. */
    struct LineReads
    {
        /** Each line's reads, sample by sample, up to the next multiple of four. */
        alignas (16) float values[8][planChunk];
        std::array<int, 8> writeStarts;
    };

    /** Steps every line's time for count (at most planChunk) samples as planLineSteps() does,
        but once for the chunk: the LFOs' targets and the followers at its last sample, the
        delays in a straight line through it; reads every line at each step (when reads is not
        null). For a network that runs in chunks (the LFOs move a line's delay by less than a
        hundredth of a sample a step). */
    void planLineChunk (LineReads* reads, int count) noexcept;

    /** One sample of the network on its planned line slots: left is read and written, right
        (when not null) written. */
    void runSample (float& left, float* right, const LineTaps& taps) noexcept;

    /** runSample() over count (at most planChunk) samples on their planned reads, in passes:
        for lines whose delays are all longer than a chunk. */
    void runChunk (float* left, float* right, const LineReads& reads, int count) noexcept;

    /** The input's low-pass, pre-delay and high-pass over count samples of the left channel:
        the high-passed values, and the bits of each low-passed one. */
    void runInput (const float* left, int count, float* highPassed,
                   std::uint32_t* inputBits) noexcept;

    /** Whether this block of input leaves the output as it is and the lines full of zeros. */
    bool canSkipSilence (const float* left, int numSamples) const noexcept;

    /** Runs a silent block: only what moves without sound (LFOs, line times) moves. */
    void skipSilence (int numSamples) noexcept;

    /** The pre-delay's time in seconds. */
    static constexpr float preDelayTime = 0.015f;

    /** Whether the block can leave the network resting: wet 0 and at rest. */
    bool canRest() const noexcept;

    /** A resting block: the LFOs and the feedback ramp move on, nothing else runs. */
    void rest (int numSamples) noexcept;

    /** Ends a rest: empties the network and sets every line's time on its current target. */
    void wake() noexcept;

    /** Zeroes up to budget more samples of the resting network's lines (the pre-delay, then
        lines 0 to 7), on from restClearedSamples. */
    void clearRestingLines (int budget) noexcept;

    /** Samples of the lines a resting block zeroes for each of its samples: at 48 kHz the
        clear is done after about 0.13 s of rest. */
    static constexpr int restClearPerSample = 64;

    /** The follower's weights over a chunk of n + 1 steps: its start's, and the slope's of
        the targets (see the constructor). */
    struct FollowerGlide
    {
        double start, slope;
    };
    std::array<FollowerGlide, planChunk> followerGlides {};

    /** After a block that ran: a NaN or an infinity in the input filters or the network's
        states empties the network. */
    void clearIfNotFinite() noexcept;

    zr5::DelayLineUnit preDelay;
    zr5::Biquad inputHighPass, inputLowPass;
    std::array<zr5::DelayLineUnit, 8> lines;
    std::array<std::unique_ptr<zr5::LFO>, 8> lineLfos;
    std::array<float, 8> lineBaseDelays {},
        lineDepths {}; // seconds; the depths times lfoDepthScale
    // The diffusers' coefficients (all 0: each line's input is one sample late) and states.
    alignas (16) std::array<float, 8> diffuserCoefficients {}, diffuserStates {};
    alignas (16) std::array<float, 8> lineOutputs {};
    float dampingGain = 1.0f, dampingFeedback = 0.0f;
    float sampleRate = 44100.0f;
    bool firstBlock = true;
    bool resting = false;
    bool skippingSilence = false;
    /** Samples of the lines (end to end, see clearRestingLines()) zeroed since the rest began. */
    int restClearedSamples = 0;
    /** Every line's delay is longer than a chunk at this rate: runChunk() runs the network. */
    bool chunkedNetwork = true;
    /** Samples in a row in which every value written into a line was zero. */
    juce::int64 silentWrites = 0;
    float feedback = 0.1f;
    float lfoDepthScale = 0.6f;
    float dampingValue = 0.8f;
    float wet = 0.0f;
    LinearRamp wetRamp { 0.0f }, feedbackRamp { 0.1f };
};

} // namespace marlit
