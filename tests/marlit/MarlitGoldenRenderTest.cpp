// Golden renders of ZR-5 Marlit: a fixed stereo test signal (two tones, a saw and seeded noise,
// then silence for the tails) through each stage alone and through all of them, with every
// parameter set here, in host blocks of changing sizes, at 44.1 and 96 kHz. An optimisation of
// the chain has to sound the same by their measures; see tests/support/GoldenRender.h.

#include "ProcessorTools.h"
#include "marlit/ParameterIDs.h"
#include "marlit/ZR5MarlitAudioProcessor.h"
#include "tests/support/GoldenRender.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace marlit
{

namespace
{
namespace ids = ParameterIDs;

constexpr int maximumBlock = 256;
constexpr int blockPattern[] { 128, 128, 61, 256, 7 };
constexpr double renderSeconds = 1.3, signalSeconds = 0.8;

using Settings = std::vector<std::pair<const char*, float>>;

/** Every parameter at a neutral value: each scene turns on what it tests. */
const Settings neutral {
    { ids::cutoff, 18000.0f },  { ids::resonance, 0.1f },        { ids::dark, 1.0f },
    { ids::bright, 1.0f },      { ids::driveAmount, 1.0f },      { ids::driveMode, 1.0f },
    { ids::delayAmount, 0.0f }, { ids::delayLengthSteps, 1.0f }, { ids::delayLength, 0.05f },
    { ids::delaySync, 0.0f },   { ids::reverbAmount, 0.0f },     { ids::reverbLength, 0.25f },
    { ids::chorus, 0.0f },      { ids::speaker, 0.0f },          { ids::mix, 1.0f },
    { ids::volume, -2.2f },
};

struct Scene
{
    const char* name;
    Settings settings;
    bool cutoffSweep = false;
    /** Seconds of silence before the signal; in "reverb-late", enough for the lines to empty. */
    double signalStart = 0.0;
};

const Scene scenes[] {
    { "defaults", {} },
    { "drive-od", { { ids::driveAmount, 12.0f }, { ids::driveMode, 0.0f } } },
    { "drive-circuit", { { ids::driveAmount, 8.0f }, { ids::driveMode, 1.0f } } },
    { "filter", { { ids::cutoff, 900.0f }, { ids::resonance, 0.7f } } },
    { "tone", { { ids::dark, 3.0f }, { ids::bright, 0.4f } } },
    { "echo", { { ids::delayAmount, 0.3f }, { ids::delayLength, 0.12f } } },
    { "reverb", { { ids::reverbAmount, 0.5f }, { ids::reverbLength, 0.7f } } },
    { "chorus", { { ids::chorus, 0.8f } } },
    { "speaker", { { ids::speaker, 1.0f } } },
    { "all",
      { { ids::resonance, 0.5f },
        { ids::dark, 2.0f },
        { ids::bright, 1.5f },
        { ids::driveAmount, 6.0f },
        { ids::driveMode, 0.0f },
        { ids::delayAmount, 0.25f },
        { ids::delayLength, 0.2f },
        { ids::reverbAmount, 0.4f },
        { ids::reverbLength, 0.6f },
        { ids::chorus, 0.6f },
        { ids::speaker, 1.0f },
        { ids::mix, 0.8f },
        { ids::volume, 0.0f } },
      true },
    { "reverb-late", { { ids::reverbAmount, 0.5f }, { ids::reverbLength, 0.7f } }, false, 1.2 },
};

/** The test signal: different tones left and right, with seeded noise, then silence; it starts
    after startSeconds of silence. */
juce::AudioBuffer<float> testSignal (double rate, double startSeconds)
{
    const int offset = (int) (startSeconds * rate);
    const int total = (int) (renderSeconds * rate) + offset,
              sounding = (int) (signalSeconds * rate);
    juce::AudioBuffer<float> signal (2, total);
    signal.clear();
    juce::Random noise (5);
    const double pi = juce::MathConstants<double>::pi;

    for (int i = 0; i < sounding; ++i)
    {
        const double t = (double) i / rate;
        const double envelope =
            std::min (1.0, t / 0.01) * std::min (1.0, (signalSeconds - t) / 0.05);
        const double sawLeft = 2.0 * std::fmod (110.0 * t, 1.0) - 1.0;
        const double sawRight = 2.0 * std::fmod (165.0 * t, 1.0) - 1.0;
        const double hiss = 0.08 * (noise.nextDouble() - 0.5);
        signal.setSample (
            0, i,
            (float) (envelope * (0.25 * sawLeft + 0.2 * std::sin (2.0 * pi * 440.0 * t) + hiss)));
        signal.setSample (
            1, i,
            (float) (envelope * (0.25 * sawRight + 0.2 * std::sin (2.0 * pi * 660.0 * t) - hiss)));
    }
    return signal;
}

/** Renders a scene on a new processor. With the speaker on, the first block must already run the
    speaker's response (its loader works in the background after prepare), or the render would
    depend on the loader's timing: the render then starts again, waiting longer. */
zr5::test::RecordedRender renderScene (const Scene& scene, double rate, int realisation)
{
    const auto signal = testSignal (rate, scene.signalStart);
    bool speakerOn = false;
    for (const auto& [id, value] : scene.settings)
        speakerOn = speakerOn || (std::string (id) == ids::speaker && value > 0.5f);

    for (int attempt = 1;; ++attempt)
    {
        auto processor = std::make_unique<ZR5MarlitAudioProcessor>();
        auto& p = *processor;
        p.getSpeaker().setSeed (3 + 1000 * (juce::int64) realisation);
        for (const auto& [id, value] : neutral)
            test::setParameter (p, id, value);
        for (const auto& [id, value] : scene.settings)
            test::setParameter (p, id, value);
        p.setRateAndBufferSizeDetails (rate, maximumBlock);
        p.prepareToPlay (rate, maximumBlock);

        if (speakerOn)
            juce::Thread::sleep (100 * attempt);

        juce::AudioBuffer<float> buffer (2, maximumBlock);
        juce::MidiBuffer midi;
        zr5::test::RecordedRender recorded (2);
        size_t patternIndex = 0;
        const int total = signal.getNumSamples();

        for (int start = 0; start < total;)
        {
            const int length =
                std::min (blockPattern[patternIndex++ % std::size (blockPattern)], total - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, length);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, signal, ch, start, length);

            if (scene.cutoffSweep)
                test::setParameter (
                    p, ids::cutoff,
                    (float) (200.0 * std::pow (60.0, (double) start / (double) total)));

            p.processBlock (block, midi);
            recorded.append (block, length);

            if (start == 0 && speakerOn && p.getSpeaker().getCurrentImpulseSize() <= 16)
                break;

            start += length;
        }

        if (recorded.channels[0].size() == (size_t) total || attempt == 5)
            return recorded;
    }
}

class MarlitGoldenRenderTest : public ::testing::TestWithParam<std::tuple<int, double>>
{
};
} // namespace

TEST_P (MarlitGoldenRenderTest, MatchesItsStoredRender)
{
    const auto& scene = scenes[std::get<0> (GetParam())];
    const double rate = std::get<1> (GetParam());
    zr5::test::expectMatchesGolden (
        "marlit", zr5::test::goldenName (scene.name, rate),
        [&] (int realisation) { return renderScene (scene, rate, realisation); }, rate);
}

INSTANTIATE_TEST_SUITE_P (Scenes, MarlitGoldenRenderTest,
                          ::testing::Combine (::testing::Range (0, (int) std::size (scenes)),
                                              ::testing::Values (44100.0, 96000.0)),
                          [] (const auto& info)
                          {
                              return zr5::test::goldenTestName (
                                  scenes[std::get<0> (info.param)].name, std::get<1> (info.param));
                          });

} // namespace marlit
