/*
 * Feeds non-finite samples to the effect stages and requires finite sound afterwards. Each entry
 * of the stage list pairs a name with a factory, which builds and prepares one stage and returns a
 * function that processes a buffer in place. The first test hands that list to
 * stagesThatKeepNonFinite and reports the failures it returns. The second test drives three stages
 * by hand: one block of NaN, a prepare at another rate, then a finite block whose output must be
 * finite.
 */
#include "engine/dsp/DelayLineUnit.h"
#include "engine/fx/BatteryFilter.h"
#include "engine/fx/ChorusUnit.h"
#include "engine/fx/DriveShaper.h"
#include "engine/fx/FxChain.h"
#include "engine/fx/ReverbUnit.h"
#include "engine/fx/ShelvingEq.h"
#include "engine/fx/SpeakerSaturator.h"

#include "tests/fx/FxTestSupport.h"

#include "tests/support/NonFiniteRecovery.h"

#include <gtest/gtest.h>

#include <memory>

namespace zr5
{

namespace
{
constexpr float rate = 44100.0f;

/** A stage and the parameter values it reads, kept alive by the block function. */
template <typename Stage, int numValues>
struct Owned
{
    // The stage is built with the addresses of these atomics, so they must outlive it: members are
    // destroyed in reverse order, which takes the stage first. For the same reason an Owned is
    // made in place on the heap and only its shared_ptr is copied.
    std::array<std::atomic<float>, numValues> values;
    std::unique_ptr<Stage> stage;
};

// A factory call makes a fresh stage, so no state passes from one run to another. The returned
// function captures the shared_ptr by value, so the stage lives as long as the last copy of that
// function.
std::vector<::test::StageCase> masterChainStages()
{
    return {
        { "shelves",
          []
          {
              auto owned = std::make_shared<Owned<ShelvingEq, 2>>();
              owned->values[0] = 4.0f;
              owned->values[1] = 0.25f;
              owned->stage = std::make_unique<ShelvingEq> (&owned->values[0], &owned->values[1]);
              owned->stage->prepare (rate);
              return [owned] (juce::AudioBuffer<float>& buffer, int block)
              {
                  // Every fourth block moves the shelves, so both of their paths run.
                  owned->values[0] = block % 4 == 0 ? 3.0f : 4.0f;
                  owned->stage->process (
                      juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (0));
              };
          } },
        { "drive",
          []
          {
              auto owned = std::make_shared<Owned<DriveShaper, 2>>();
              owned->values[0] = 10.0f;
              owned->values[1] = 0.0f;
              owned->stage = std::make_unique<DriveShaper> (&owned->values[0], &owned->values[1]);
              owned->stage->prepare (rate);
              return [owned] (juce::AudioBuffer<float>& buffer, int block)
              {
                  // Blocks 0, 4, 8 and so on run at 12 and the rest at 10, so the drive changes on
                  // the way into and out of every fourth block instead of holding still for the
                  // whole run.
                  owned->values[0] = block % 4 == 0 ? 12.0f : 10.0f;
                  owned->stage->process (
                      juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (0), 0.0f);
              };
          } },
        { "drive at 1",
          []
          {
              auto owned = std::make_shared<Owned<DriveShaper, 2>>();
              owned->values[0] = 1.0f;
              // Mode 1 here against mode 0 in the entry above, so the two drive entries cover both
              // settings.
              owned->values[1] = 1.0f;
              owned->stage = std::make_unique<DriveShaper> (&owned->values[0], &owned->values[1]);
              owned->stage->prepare (rate);
              // Block 45 is the last at drive 1 and block 46 the first at 20.
              return [owned] (juce::AudioBuffer<float>& buffer, int block)
              {
                  // At drive 1 only the filters run: what they keep shows once the drive rises.
                  owned->values[0] = block > 45 ? 20.0f : 1.0f;
                  owned->stage->process (
                      juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (0), 1.0f);
              };
          } },
        { "battery",
          []
          {
              // The battery takes its settings through setters rather than atomics, so the
              // shared_ptr to the stage alone is enough.
              auto battery = std::make_shared<BatteryFilter> (3);
              battery->prepare (rate);
              battery->setBatteryLevel (0.4f);
              battery->setChargeTarget (1.0f);
              return [battery] (juce::AudioBuffer<float>& buffer, int)
              { battery->process (buffer.getArrayOfWritePointers(), 2, buffer.getNumSamples()); };
          } },
        { "speaker",
          []
          {
              auto owned = std::make_shared<Owned<SpeakerSaturator, 1>>();
              owned->values[0] = 1.0f;
              owned->stage = std::make_unique<SpeakerSaturator> (&owned->values[0], 4);
              owned->stage->prepare (rate, 256);
              juce::AudioBuffer<float> silence (1, 256);
              // The impulse arrives from a background thread, so the wait happens before the block
              // function is handed out; otherwise the impulse could change in the middle of a run.
              // Once it is there, 0.1 s more is processed: 4410 / 256 gives 17, plus one, so 18
              // blocks.
              test::waitForImpulse (*owned->stage, rate, 256,
                                    [&]
                                    {
                                        // The stage writes its output into this buffer, so it has
                                        // to be cleared before each pass to stay silent input.
                                        silence.clear();
                                        owned->stage->process (
                                            juce::dsp::AudioBlock<float> (silence));
                                    });
              return [owned] (juce::AudioBuffer<float>& buffer, int) {
                  owned->stage->process (
                      juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (0));
              };
          } },
        { "echo",
          []
          {
              auto echo = std::make_shared<DelayLineUnit>();
              echo->prepare (rate, 256);
              echo->setFeedback (0.99f);
              echo->setLevelTarget (0.4f);
              // At 0.3 s the tap lies 13230 samples back, about 52 blocks of 256, and a feedback
              // of 0.99 keeps nearly everything circulating: a bad sample left in the line could
              // surface long after the block that brought it.
              echo->setTimeTarget (0.3f);
              return [echo] (juce::AudioBuffer<float>& buffer, int)
              { echo->process (buffer, rate); };
          } },
        { "reverb",
          []
          {
              auto reverb = std::make_shared<ReverbUnit>();
              reverb->prepare (rate, 256);
              reverb->setParameters (0.85f, 80.0f, 12000.0f, 0.6f);
              return [reverb] (juce::AudioBuffer<float>& buffer, int block)
              {
                  // Blocks 0 to 3 ask for chaos 0 and blocks 4 to 7 for 0.5, and so on in turn, so
                  // the chaos ramp is set off again every four blocks.
                  reverb->setChaos (block % 8 < 4 ? 0.0f : 0.5f);
                  reverb->process (buffer.getWritePointer (0), buffer.getWritePointer (1),
                                   buffer.getNumSamples());
              };
          } },
        { "chorus",
          []
          {
              auto chorus = std::make_shared<ChorusUnit> (rate, 5);
              chorus->setLfoSteps (3.744f / rate, 2.44f / rate);
              chorus->setAmount (1.0f);
              return [chorus] (juce::AudioBuffer<float>& buffer, int block)
              {
                  chorus->setAmount (block % 8 == 0 ? 0.8f : 1.0f);
                  chorus->process (buffer);
              };
          } },
        { "master chain",
          []
          {
              auto owned = std::make_shared<Owned<FxChain, 8>>();
              // In the order of the constructor: drive, drive mode, volume, bass boost, high
              // boost, echo level, speaker, chaos. The speaker stays at 0, so there is no
              // background loader to wait for, unlike in the speaker entry.
              const float values[] { 10.0f, 0.0f, 0.0f, 2.0f, 0.5f, 0.3f, 0.0f, 0.5f };
              for (size_t k = 0; k < 8; ++k)
                  owned->values[k] = values[k];
              auto& v = owned->values;
              owned->stage = std::make_unique<FxChain> (&v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                                                        &v[6], &v[7]);
              owned->stage->setRandomSeed (9);
              owned->stage->prepare (rate, 256);
              owned->stage->setBatteryLevel (0.5f);
              return [owned] (juce::AudioBuffer<float>& buffer, int)
              {
                  auto& chain = *owned->stage;
                  // These settings are written before every block, as ChainFixture::run() does,
                  // rather than once after prepare.
                  chain.getReverb().setParameters (0.8f, 80.0f, 12000.0f, 0.5f);
                  chain.getChorus().setAmount (1.0f);
                  chain.getEcho().setTimeTarget (0.2f);
                  chain.process (buffer);
              };
          } },
    };
}
} // namespace

// A NaN or an infinity in one block (a bad input, an overflow) would stay in the states that
// carry over, and every later block would come out NaN: each stage starts again from silence
// instead, and the first finite block after it comes out finite. Every run-time instruction set.
TEST (NonFiniteState, MasterChainStagesRecoverWithinABlock)
{
    for (const auto& failure : ::test::stagesThatKeepNonFinite (masterChainStages()))
        ADD_FAILURE() << failure;
}

// The shelves, the drive and the battery keep their states through prepare by design: a state
// that held a NaN must not come back after one.
TEST (NonFiniteState, StatesKeptThroughPrepareAreFinite)
{
    std::atomic<float> bass { 4.0f }, high { 0.25f }, drive { 10.0f }, mode { 0.0f };
    ShelvingEq shelves (&bass, &high);
    DriveShaper shaper (&drive, &mode);
    BatteryFilter battery (3);
    battery.setBatteryLevel (0.4f);
    battery.setChargeTarget (1.0f);
    shelves.prepare (rate);
    shaper.prepare (rate);
    battery.prepare (rate);

    juce::AudioBuffer<float> buffer (2, 64);
    // Fills both channels with one value and runs the stages in place. The shelves and the drive
    // see only channel 0, the battery sees both, so channel 1 brings the value to the battery
    // directly, whatever the two stages before it made of channel 0.
    const auto run = [&] (float value)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, 64);
        auto mono = juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (0);
        shelves.process (mono);
        shaper.process (mono, 0.0f);
        battery.process (buffer.getArrayOfWritePointers(), 2, 64);
    };

    run (std::numeric_limits<float>::quiet_NaN());
    // No finite block runs between the NaN and this prepare, so the stages get no ordinary block
    // in which to recover first. The new rate differs from the old one, as in a real change of
    // device settings.
    shelves.prepare (48000.0f);
    shaper.prepare (48000.0);
    battery.prepare (48000.0);
    // A NaN survives additions and multiplications, so one left in a filter state would show in
    // this block even though its input is finite.
    run (0.25f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << ch << " " << i;
}

} // namespace zr5
