#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace marlit
{

/** What the drive, the tone and the filter stages share: the two parameters a stage reads at the
    start of each block, the rate it runs at, and process() over a one- or two-channel block.

    A stage derives as `class Stage : public TwoParameterStage<Stage>` and provides the two
    halves of a block: `bool beginBlock()`, which takes the block's targets from the parameters
    and tells whether no ramp moves, so the block can run at rest (sample by sample through the
    stage's `atRest()`, whose work `end()` takes back), and `processBegun (block, blockAtRest)`,
    the rest of the block. The processor calls the halves itself where it runs stages together.
*/
template <typename Stage>
class TwoParameterStage
{
public:
    /** Runs a one- or two-channel block in place; other channel counts are left unchanged. */
    void process (juce::dsp::AudioBlock<float> block) noexcept
    {
        const auto numChannels = block.getNumChannels();
        if (numChannels < 1 || numChannels > 2)
            return;

        auto& stage = static_cast<Stage&> (*this);
        stage.processBegun (block, stage.beginBlock());
    }

    /** The two parameters, in the order the stage names them (first and second). */
    TwoParameterStage (const std::atomic<float>* newFirst,
                       const std::atomic<float>* newSecond) noexcept
        : first (newFirst)
        , second (newSecond)
    {
    }

protected:
    /** Stores the rate (Hz) the stage runs at: what a prepare() does first. */
    void setSampleRate (double newSampleRate) noexcept { sampleRate = (float) newSampleRate; }

    const std::atomic<float>* first;
    const std::atomic<float>* second;
    float sampleRate = 44100.0f;
};

} // namespace marlit
