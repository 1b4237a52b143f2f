#pragma once

#include "marlit/LadderStage.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace marlit
{

/** The first stage of the effect chain: removes sub-sonic content and the very top of the spectrum.

    Two 12 dB ladder filters per channel (the framework's, as LadderStage computes them), a
    high-pass and then a low-pass, with fixed settings. The two channels differ slightly on purpose
   (19 / 22000 Hz on the left, 18 / 22010 Hz on the right), so a mono signal spread to stereo is not
   filtered identically.

    The four filters run side by side as the lanes of one four-wide vector, each lane with
    LadderStage's arithmetic in LadderStage's order, so every output is LadderStage's to the bit.
    Each filter's feedback waits on its previous sample; side by side, the four wait together. The
    low-pass lanes run two samples behind the high-pass lanes, so the high-pass output they take is
    ready well before they need it.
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

    /** One entry of the saturation table per point: its value and the step to the next point, so
        a lookup interpolates as the framework's table does (value + fraction x step). */
    struct TablePoint
    {
        float value, step;
    };

    using SaturationTable = std::array<TablePoint, LadderStage::tablePoints>;

    static const SaturationTable& saturationTable();

private:
    /** One value per lane: left high-pass, right high-pass, left low-pass, right low-pass. */
    struct alignas (16) Lanes
    {
        std::array<float, 4> values {};
    };

    /** The stages' constants, lane by lane. */
    struct LaneCoefficients
    {
        Lanes a1, b0, b1, drive, gain, drive2, gain2, comp, feedback;
        std::array<Lanes, 5> mix;
    };

    template <bool leftOnly>
    void processLanes (float* left, float* right, size_t numSamples) noexcept;

    LadderStage leftHighPass { LadderStage::Mode::highPass12, leftHighPassHz, 0.1f };
    LadderStage leftLowPass { LadderStage::Mode::lowPass12, leftLowPassHz, 0.005f };
    LadderStage rightHighPass { LadderStage::Mode::highPass12, rightHighPassHz, 0.09f };
    LadderStage rightLowPass { LadderStage::Mode::lowPass12, rightLowPassHz, 0.006f };

    LaneCoefficients coefficients;
    std::array<Lanes, 5> state {};
};

} // namespace marlit
