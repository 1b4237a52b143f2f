#pragma once

#include <juce_dsp/juce_dsp.h>

namespace marlit
{

/** The first stage of the effect chain: removes sub-sonic content and the very top of the spectrum.

    Two of the framework's 12 dB ladder filters per channel, a high-pass and then a low-pass, with
    fixed settings. The two channels differ slightly on purpose (19 / 22000 Hz on the left, 18 /
    22010 Hz on the right), so a mono signal spread to stereo is not filtered identically.
*/
class InputBandLimiter
{
public:
    InputBandLimiter();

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
    static void setUp (juce::dsp::LadderFilter<float>& stage, juce::dsp::LadderFilterMode mode,
                       float hz, float resonance);

    juce::dsp::LadderFilter<float> leftHighPass, leftLowPass, rightHighPass, rightLowPass;
};

} // namespace marlit
