#pragma once

#include "marlit/LadderStage.h"

#include <juce_dsp/juce_dsp.h>

namespace marlit
{

/** The first stage of the effect chain: removes sub-sonic content and the very top of the spectrum.

    Two 12 dB ladder filters per channel (the framework's, as LadderStage computes them), a
    high-pass and then a low-pass, with fixed settings. The two channels differ slightly on purpose
   (19 / 22000 Hz on the left, 18 / 22010 Hz on the right), so a mono signal spread to stereo is not
   filtered identically.
*/
class InputBandLimiter
{
public:
    InputBandLimiter() = default;

    /** Prepares the four stages; spec.numChannels is the number of channels a block may have. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the filters' memory. */
    void reset() noexcept;

    /** Filters channel 0 with the left pair and channel 1 with the right pair, in place; channels
        from index 2 on pass untouched. Any block length.
    */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    /** Corner frequencies in Hz. */
    static constexpr float leftHighPassHz = 19.0f;
    static constexpr float rightHighPassHz = 18.0f;
    static constexpr float leftLowPassHz = 22000.0f;
    static constexpr float rightLowPassHz = 22010.0f;

private:
    LadderStage leftHighPass { LadderStage::Mode::highPass12, leftHighPassHz, 0.1f };
    LadderStage leftLowPass { LadderStage::Mode::lowPass12, leftLowPassHz, 0.005f };
    LadderStage rightHighPass { LadderStage::Mode::highPass12, rightHighPassHz, 0.09f };
    LadderStage rightLowPass { LadderStage::Mode::lowPass12, rightLowPassHz, 0.006f };
};

} // namespace marlit
