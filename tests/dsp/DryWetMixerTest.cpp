/*
 * Holds the project's dry/wet mixer to juce::dsp::DryWetMixer sample for sample, then checks its
 * settable ramp on its own. The comparison configures and prepares both mixers alike, then for
 * each block sets the mix, pushes the dry noise and mixes the wet noise in place. The ramp test
 * counts smoothing steps through the volume smoothers the mixer exposes.
 */
#include "engine/dsp/DryWetMixer.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
// The generator comes in by reference, so each call continues its sequence and successive blocks
// differ. nextFloat's [0, 1) is stretched to [-1, 1).
juce::AudioBuffer<float> noiseBlock (juce::Random& random, int channels, int samples)
{
    juce::AudioBuffer<float> block (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            block.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    return block;
}
} // namespace

// Our mixer must behave exactly as the framework's, whatever the rule, latency or block sizes.
TEST (DryWetMixer, MatchesTheFrameworkMixer)
{
    using Rule = juce::dsp::DryWetMixingRule;
    const Rule rules[] { Rule::linear, Rule::balanced,      Rule::sin3dB,         Rule::sin4p5dB,
                         Rule::sin6dB, Rule::squareRoot3dB, Rule::squareRoot4p5dB };
    const juce::dsp::ProcessSpec spec { 48000.0, 256, 2 };

    for (const int latency : { 0, 5 })
        for (const auto rule : rules)
        {
            juce::dsp::DryWetMixer<float> reference (16);
            DryWetMixer ours (16);
            reference.setMixingRule (rule);
            reference.prepare (spec);
            reference.setWetLatency ((float) latency);
            ours.setMixingRule (rule);
            ours.prepare (spec);
            ours.setWetLatency ((float) latency);

            juce::Random random (7);
            // No block exceeds the 256 samples declared in spec, and the single-sample block is
            // shorter than the latency of 5, so delayed dry samples must carry over from one block
            // to the next.
            const int sizes[] { 256, 1, 37, 200, 128, 256 };
            const float mixes[] { 0.3f, 0.3f, 1.0f, 0.0f, 0.75f, 0.5f };

            for (int b = 0; b < 6; ++b)
            {
                reference.setWetMixProportion (mixes[b]);
                ours.setWetMixProportion (mixes[b]);

                auto dry = noiseBlock (random, 2, sizes[b]);
                auto wetA = noiseBlock (random, 2, sizes[b]);
                // mixWetSamples writes its result into the block it is given, so each mixer needs
                // its own copy of the same wet noise.
                auto wetB = wetA;

                reference.pushDrySamples (juce::dsp::AudioBlock<float> (dry));
                ours.pushDrySamples (juce::dsp::AudioBlock<float> (dry));
                reference.mixWetSamples (juce::dsp::AudioBlock<float> (wetA));
                ours.mixWetSamples (juce::dsp::AudioBlock<float> (wetB));

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < sizes[b]; ++i)
                        ASSERT_EQ (wetA.getSample (c, i), wetB.getSample (c, i))
                            << "rule " << (int) rule << " latency " << latency << " block " << b
                            << " sample " << i;
            }
        }
}

TEST (DryWetMixer, RampLengthIsSettable)
{
    for (const double seconds : { 0.05, 0.1, 0.33 })
    {
        DryWetMixer mixer;
        mixer.setRampLength (seconds);
        mixer.prepare ({ 44100.0, 128, 2 });
        EXPECT_EQ (mixer.getWetVolume().getCurrentValue(), 1.0f) << "all wet after prepare";

        mixer.setWetMixProportion (0.0f);
        // One step per sample, fractions dropped: 0.05 s at 44100 Hz is 2205 steps.
        const int steps = (int) std::floor (seconds * 44100.0);
        int taken = 0;
        while (mixer.getWetVolume().isSmoothing())
        {
            mixer.getWetVolume().getNextValue();
            ++taken;
        }
        EXPECT_EQ (taken, steps) << seconds << " s";
        EXPECT_EQ (mixer.getWetVolume().getCurrentValue(), 0.0f);
        // The loop stepped the wet smoother alone, so the dry one is judged by its target and not
        // by its current value.
        EXPECT_EQ (mixer.getDryVolume().getTargetValue(), 1.0f);
    }
}

} // namespace zr5
