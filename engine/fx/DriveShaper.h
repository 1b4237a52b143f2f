#pragma once

#include "engine/dsp/FiniteState.h"
#include "engine/dsp/OnePoleLowPass.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace zr5
{

/** The parallel tanh drive of the mono voice signal.

    A low-passed, DC-blocked copy of the signal is shaped and added: drive 1 adds nothing, 30 adds
    the most. Mode 0 ("OD") shapes with a symmetric tanh curve at 0.8; mode 1 ("Circuit") keeps
    that curve for the negative half and an almost linear one for the positive half. Drive and
    mode glide over 0.1 s.
*/
class DriveShaper
{
public:
    /** @param drive  raw value of the drive amount, 1..30
        @param mode   raw value of the mode switch, 0 ("OD") or 1 ("Circuit") */
    DriveShaper (const std::atomic<float>* drive, const std::atomic<float>* mode) noexcept
        : driveValue (drive)
        , modeValue (mode)
    {
    }

    /** Sets the 0.1 s ramps: the drive ramp jumps to its target and then aims at 1, the mode ramp
        jumps to its target. Filter states carry over. */
    void prepare (double sampleRate) noexcept;

    /** Drives one channel in place. Returns whether it left the block as it was: silence into
        filters and ramps at rest, which it looks for itself unless silentInput tells it that
        every sample is 0.
        @param modeTarget  the current mode value, 0..1 */
    bool process (juce::dsp::AudioBlock<float> block, float modeTarget,
                  bool silentInput = false) noexcept;

    const std::atomic<float>* getModeValue() const noexcept { return modeValue; }

private:
    const std::atomic<float>* driveValue;
    const std::atomic<float>* modeValue;
    /** Three one-pole low-passes and a DC blocker: the copy of the signal that is shaped. */
    struct Filters
    {
        float lowPass1 = 0.0f, lowPass2 = 0.0f, lowPass3 = 0.0f;
        float blockerInput = 0.0f, blockerOutput = 0.0f;

        bool isAtRest() const noexcept
        {
            return lowPass1 == 0.0f && lowPass2 == 0.0f && lowPass3 == 0.0f && blockerInput == 0.0f
                && blockerOutput == 0.0f;
        }

        /** Back to silence when a state took a NaN or an infinity (they carry over prepare). */
        void clearIfNotFinite() noexcept
        {
            zr5::clearIfNotFinite (lowPass1, lowPass2, lowPass3, blockerInput, blockerOutput);
        }

        /** Takes one input sample and returns the blocker's output. */
        float process (float x) noexcept
        {
            OnePoleLowPass::step (lowPass1, x);
            OnePoleLowPass::step (lowPass2, lowPass1);
            OnePoleLowPass::step (lowPass3, lowPass2);

            blockStep (blockerInput, blockerOutput, lowPass3);
            return blockerOutput;
        }

        /** The DC blocker's step (its states input and output) on the third low-pass's output. */
        static void blockStep (float& input, float& output, float lowPass3) noexcept
        {
            output = lowPass3 - input + 0.959f * output;
            input = lowPass3;
        }
    };

    /** The sample x with its shaped copy added, at drive d (not 1) and mode m; the norms are
        tanh (3.6 d) and tanh (0.085 d). */
    static float shape (float x, float shaped, float d, float m, double hardNorm,
                        double softNorm) noexcept;

    /** The filters' steps over a block at drive 1, where only they move. */
    static void runFiltersAlone (Filters& f, const float* samples, int numSamples) noexcept;

    /** The block while both ramps rest. */
    void processAtRest (float* samples, int numSamples) noexcept;

    Filters filters;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveRamp { 1.0f },
        modeRamp { 0.0f };
};

} // namespace zr5
