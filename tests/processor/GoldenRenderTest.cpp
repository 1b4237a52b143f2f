// Golden renders of the whole synthesizer: fixed seeds, every parameter a scene uses set here (the
// factory presets may change, these renders must not), host blocks of changing sizes, at 44.1 and
// 96 kHz. An optimisation of the engine has to sound the same by their measures; see
// tests/support/GoldenRender.h.

#include "tests/support/GoldenRender.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zr5
{

namespace
{
constexpr int maximumBlock = 256;
constexpr int blockPattern[] { 128, 128, 61, 256, 7 };

struct Scene
{
    const char* name;
    std::vector<std::pair<const char*, float>> parameters;
    /** Called before every block with its first sample and length: adds MIDI, moves controls. */
    std::function<void (TestSynthAudioProcessor&, juce::MidiBuffer&, int start, int length,
                        double rate)>
        perBlock;
    bool arpeggiator = false;
    bool fullChain = false;
    /** Seconds rendered; long enough in "late-chord" for every tail to die away first. */
    double seconds = 1.3;
};

/** A brass-like base sound: two saws, a closed filter with a little envelope, a short reverb and
    some chorus. */
const std::vector<std::pair<const char*, float>> baseSound {
    { "OSC1WAVETYPE", 3.0f }, { "OSC2WAVETYPE", 3.0f },
    { "OSCMIX", 0.5f },       { "DETUNE2", 0.12f },
    { "FILTERFREQ", 800.0f }, { "FILTERRES", 0.15f },
    { "FILTEREG", 0.25f },    { "ATTACK", 0.09f },
    { "DECAY", 0.9f },        { "SUSTAIN", 0.7f },
    { "RELEASE", 0.35f },     { "BASSBOOST", 1.2f },
    { "HIGHBOOST", 1.0f },    { "REVAMNT", 0.15f },
    { "REVTIME", 0.5f },      { "FXAMNT", 0.0f },
    { "CONVAMNT", 0.0f },     { "DRIVE", 1.0f },
    { "VOLUME", 0.0f },       { "MONOPOLYSLIDER", 1.0f },
    { "GLIDEMOD", 0.0f },     { "LFOMOD", 0.0f },
    { "FM", 0.0f },           { "DRIFTAMNT", 1.0f },
};

/** Adds a message at a time in seconds when it falls in this block. */
void addAt (juce::MidiBuffer& midi, const juce::MidiMessage& message, double seconds, int start,
            int length, double rate)
{
    const auto at = (int) std::lround (seconds * rate) - start;
    if (at >= 0 && at < length)
        midi.addEvent (message, at);
}

void chordScene (TestSynthAudioProcessor&, juce::MidiBuffer& midi, int start, int length,
                 double rate)
{
    const int notes[] { 48, 52, 55, 59, 62, 65, 69, 72 };
    for (size_t k = 0; k < std::size (notes); ++k)
    {
        const float velocity = 0.5f + 0.06f * (float) k;
        addAt (midi, juce::MidiMessage::noteOn (1, notes[k], velocity), 0.01 + 0.003 * (double) k,
               start, length, rate);
        addAt (midi, juce::MidiMessage::noteOff (1, notes[k]), 0.7, start, length, rate);
    }
}

const Scene scenes[] {
    { "chord", baseSound, chordScene },
    { "arp", baseSound,
      [] (TestSynthAudioProcessor&, juce::MidiBuffer& midi, int start, int length, double rate)
      {
          for (const int note : { 50, 53, 57 })
          {
              addAt (midi, juce::MidiMessage::noteOn (1, note, 0.9f), 0.02, start, length, rate);
              addAt (midi, juce::MidiMessage::noteOff (1, note), 0.95, start, length, rate);
          }
      },
      true },
    { "mono-glide",
      { { "MONOPOLYSLIDER", 0.0f },
        { "GLIDEMOD", 0.12f },
        { "OSC1WAVETYPE", 4.0f },
        { "OSC2WAVETYPE", 1.0f },
        { "OSCMIX", 0.6f },
        { "FILTERFREQ", 2500.0f },
        { "FILTERRES", 0.55f },
        { "FILTEREG", 0.4f },
        { "ATTACK", 0.02f },
        { "DECAY", 0.4f },
        { "SUSTAIN", 0.5f },
        { "RELEASE", 0.2f },
        { "REVAMNT", 0.0f },
        { "FXAMNT", 0.0f },
        { "FM", 0.0f } },
      [] (TestSynthAudioProcessor&, juce::MidiBuffer& midi, int start, int length, double rate)
      {
          const struct
          {
              int note;
              double on, off;
          } line[] { { 36, 0.01, 0.35 }, { 43, 0.25, 0.6 }, { 48, 0.5, 0.62 }, { 41, 0.7, 1.0 } };
          for (const auto& n : line)
          {
              addAt (midi, juce::MidiMessage::noteOn (1, n.note, 0.8f), n.on, start, length, rate);
              addAt (midi, juce::MidiMessage::noteOff (1, n.note), n.off, start, length, rate);
          }
      } },
    { "controller-sweep",
      { { "OSC1WAVETYPE", 0.0f },
        { "OSC2WAVETYPE", 3.0f },
        { "OSCMIX", 0.4f },
        { "FILTERRES", 0.35f },
        { "LFOMOD", 0.4f },
        { "LFOFREQ", 2.0f },
        { "ATTACK", 0.015f },
        { "SUSTAIN", 1.0f },
        { "REVAMNT", 0.1f } },
      [] (TestSynthAudioProcessor& p, juce::MidiBuffer& midi, int start, int length, double rate)
      {
          for (const int note : { 45, 52, 57 })
          {
              addAt (midi, juce::MidiMessage::noteOn (1, note, 0.7f), 0.01, start, length, rate);
              addAt (midi, juce::MidiMessage::noteOff (1, note), 1.1, start, length, rate);
          }

          // The mod wheel and the pitch wheel sweep once; the cutoff follows an automation line.
          const double t = (double) start / rate;
          const auto sweep = juce::jlimit (0.0, 1.0, t / 1.1);
          midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (int) (sweep * 127.0)), 0);
          midi.addEvent (
              juce::MidiMessage::pitchWheel (1, (int) (8192 + 6000 * std::sin (6.0 * t))),
              length / 2);
          test::setParameter (p, "FILTERFREQ", (float) (300.0 * std::pow (25.0, sweep)));
      } },
    { "moving",
      { { "FILTERFREQ", 1200.0f },
        { "FILTERRES", 0.4f },
        { "FILTEREG", 0.5f },
        { "DECAY", 0.6f },
        { "SUSTAIN", 0.4f },
        { "LFOMOD", 0.5f },
        { "LFOFREQ", 3.0f },
        { "FM", 0.8f },
        { "DETUNE2", 0.2f },
        { "OSCMIX", 0.5f },
        { "DRIFTAMNT", 0.6f } },
      chordScene },
    { "full-chain",
      { { "FXAMNT", 0.3f },
        { "DELAYTIMEC", 0.3f },
        { "REVAMNT", 0.6f },
        { "REVTIME", 0.8f },
        { "DRIVE", 10.0f },
        { "DRIVEONOFF", 1.0f },
        { "CONVAMNT", 1.0f },
        { "BASSBOOST", 2.0f },
        { "HIGHBOOST", 1.5f } },
      chordScene,
      false,
      true },
    { "late-chord",
      {},
      [] (TestSynthAudioProcessor& p, juce::MidiBuffer& midi, int start, int length, double rate)
      { chordScene (p, midi, start - (int) (1.2 * rate), length, rate); },
      false,
      false,
      2.2 },
};

/** Renders a scene on a new processor, its noise stages seeded anew for each realisation after
    the first. With the speaker on, the processor's first block must already run the speaker's
    response (loaded in the background after prepare), or the render would depend on the loader's
    timing: the render then starts again, waiting longer. */
test::RecordedRender renderScene (const Scene& scene, double rate, int realisation)
{
    for (int attempt = 1;; ++attempt)
    {
        test::TransportPlayHead playHead;
        auto processor = std::make_unique<TestSynthAudioProcessor>();
        auto& p = *processor;
        test::prepareSeeded (p, &playHead, rate, maximumBlock, 7);
        p.arpeggiator.setRandomSeed (11);
        if (realisation > 0)
            p.engine.getFxChain().setNoiseSeed (1000 * (juce::int64) realisation);
        p.outputDipRequested = false;
        p.chorusAmount = scene.fullChain ? 1.0f : 0.3f;
        p.chaosAmount = scene.fullChain ? 0.3f : 0.0f;

        // The base sound first, then the scene's own values over it.
        for (const auto& [id, value] : baseSound)
            test::setParameter (p, id, value);
        for (const auto& [id, value] : scene.parameters)
            test::setParameter (p, id, value);

        auto& arp = p.arpSettings;
        arp.isOn = scene.arpeggiator ? 1.0f : 0.0f;
        arp.sync = 0.0f;
        arp.speed = 0.85f;
        arp.pattern = 2.0f;
        arp.range = 1.0f;

        if (scene.fullChain)
            juce::Thread::sleep (100 * attempt);

        juce::AudioBuffer<float> buffer (2, maximumBlock);
        juce::MidiBuffer midi;
        test::RecordedRender recorded (2);
        const int total = (int) (scene.seconds * rate);
        size_t patternIndex = 0;

        for (int start = 0; start < total;)
        {
            const int length =
                std::min (blockPattern[patternIndex++ % std::size (blockPattern)], total - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, length);
            block.clear();
            midi.clear();
            scene.perBlock (p, midi, start, length, rate);
            p.processBlock (block, midi);
            recorded.append (block, length);

            if (start == 0 && scene.fullChain
                && p.engine.getFxChain().getSpeaker().getCurrentImpulseSize() <= 16)
                break;

            start += length;
        }

        if (recorded.channels[0].size() == (size_t) total || attempt == 5)
            return recorded;
    }
}

class GoldenRenderTest : public ::testing::TestWithParam<std::tuple<int, double>>
{
};
} // namespace

TEST_P (GoldenRenderTest, MatchesItsStoredRender)
{
    const auto& scene = scenes[std::get<0> (GetParam())];
    const double rate = std::get<1> (GetParam());
    test::expectMatchesGolden (
        "zr5", test::goldenName (scene.name, rate),
        [&] (int realisation) { return renderScene (scene, rate, realisation); }, rate);
}

INSTANTIATE_TEST_SUITE_P (Scenes, GoldenRenderTest,
                          ::testing::Combine (::testing::Range (0, (int) std::size (scenes)),
                                              ::testing::Values (44100.0, 96000.0)),
                          [] (const auto& info) {
                              return test::goldenTestName (scenes[std::get<0> (info.param)].name,
                                                           std::get<1> (info.param));
                          });

} // namespace zr5
