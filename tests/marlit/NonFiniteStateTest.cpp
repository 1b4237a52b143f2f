/*
 * Feeds NaNs and infinities to the effect stages, one at a time and then as a full processor, and
 * fails if any later block is still not finite. For the single stages, a table pairs a name with a
 * factory; calling the factory builds and prepares a stage and returns a function that runs it on
 * one block in place. A shared harness drives that table. The processor test does its own driving:
 * settle, inject a bad sample, check, inject again, prepare again, check.
 */
#include "ProcessorTools.h"
#include "marlit/FxChorusUnit.h"
#include "marlit/FxDrive.h"
#include "marlit/FxFilter.h"
#include "marlit/FxReverbUnit.h"
#include "marlit/FxSpeaker.h"
#include "marlit/FxTone.h"
#include "marlit/InputBandLimiter.h"

#include "engine/dsp/DelayLineUnit.h"

#include "tests/support/NonFiniteRecovery.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace marlit
{

namespace
{
constexpr double rate = 44100.0;

/** A stage and the parameter values it reads, kept alive by the block function. */
template <typename Stage>
struct Owned
{
    // The stage holds pointers into this array, so it is declared first: members are destroyed in
    // reverse order, and the stage goes before the values it reads.
    std::array<std::atomic<float>, 2> values;
    std::unique_ptr<Stage> stage;
};

/** A stage built on two parameter values; every fifth block moves the first to moved, so both
    the resting and the gliding paths run. */
template <typename Stage>
::test::StageCase twoValueStage (const char* name, float first, float second, float moved)
{
    return { name,
             [=]
             {
                 // Atomics can't be copied or moved, and the stage keeps their addresses, so the
                 // pair lives on the heap. The returned lambda holds the shared pointer, and
                 // copies of it run the same stage.
                 auto owned = std::make_shared<Owned<Stage>>();
                 owned->values[0] = first;
                 owned->values[1] = second;
                 owned->stage = std::make_unique<Stage> (&owned->values[0], &owned->values[1]);
                 owned->stage->prepare (rate);
                 return [owned, first, moved] (juce::AudioBuffer<float>& buffer, int block)
                 {
                     // With 8 and 12, block 5 runs at 12 and blocks 6 to 9 at 8, so the value
                     // jumps away and back in each group of five.
                     owned->values[0] = block % 5 == 0 ? moved : first;
                     owned->stage->process (juce::dsp::AudioBlock<float> (buffer));
                 };
             } };
}

std::vector<::test::StageCase> marlitStages()
{
    return {
        { "band limiter",
          []
          {
              auto limiter = std::make_shared<InputBandLimiter>();
              limiter->prepare ({ rate, 256, 2 });
              return [limiter] (juce::AudioBuffer<float>& buffer, int)
              { limiter->process (juce::dsp::AudioBlock<float> (buffer)); };
          } },
        twoValueStage<FxDrive> ("drive", 8.0f, 0.0f, 12.0f),
        twoValueStage<FxDrive> ("drive circuit", 20.0f, 1.0f, 25.0f),
        twoValueStage<FxFilter> ("filter", 2000.0f, 0.7f, 3000.0f),
        twoValueStage<FxFilter> ("filter self-oscillating", 2000.0f, 0.97f, 3000.0f),
        twoValueStage<FxTone> ("tone", 3.0f, 0.4f, 2.0f),
        { "speaker",
          []
          {
              auto owned = std::make_shared<Owned<FxSpeaker>>();
              // The speaker is given one value pointer, so the second value has no part here.
              owned->values[0] = 1.0f;
              owned->stage = std::make_unique<FxSpeaker> (&owned->values[0], 4);
              owned->stage->prepare (rate, 256);

              // The convolution's loader installs its response within a few blocks.
              juce::AudioBuffer<float> silence (2, 256);
              // A size of 16 or less counts as not loaded yet. The deadline keeps a loader that
              // never finishes from hanging the test.
              const auto deadline = juce::Time::getMillisecondCounter() + 5000;
              while (owned->stage->getCurrentImpulseSize() <= 16
                     && juce::Time::getMillisecondCounter() < deadline)
              {
                  // Processing writes into the same buffer, so it is cleared again before each
                  // pass.
                  silence.clear();
                  owned->stage->process (juce::dsp::AudioBlock<float> (silence));
                  juce::Thread::sleep (1);
              }
              return [owned] (juce::AudioBuffer<float>& buffer, int)
              { owned->stage->process (juce::dsp::AudioBlock<float> (buffer)); };
          } },
        { "echo",
          []
          {
              auto echo = std::make_shared<zr5::DelayLineUnit>();
              echo->prepare ((float) rate, 256);
              // Feedback this close to 1 makes the line hold what enters it for many repeats, a
              // hard case for recovery.
              echo->setFeedback (0.99f);
              echo->setLevelTarget (0.3f);
              echo->setTimeTarget (0.4f);
              echo->startTimeAtTarget();
              return [echo] (juce::AudioBuffer<float>& buffer, int)
              { echo->process (buffer, (float) rate); };
          } },
        { "echo on one channel",
          []
          {
              auto echo = std::make_shared<zr5::DelayLineUnit>();
              echo->prepare ((float) rate, 256);
              echo->setFeedback (0.99f);
              echo->setLevelTarget (0.3f);
              echo->setTimeTarget (0.4f);
              return [echo] (juce::AudioBuffer<float>& buffer, int)
              {
                  // This refers to the first channel's memory without copying, so the echo writes
                  // straight into the caller's buffer and the second channel keeps its input.
                  juce::AudioBuffer<float> mono (buffer.getArrayOfWritePointers(), 1,
                                                 buffer.getNumSamples());
                  echo->processMono (mono, (float) rate);
              };
          } },
        { "chorus",
          []
          {
              auto chorus = std::make_shared<FxChorusUnit> ((float) rate);
              // Dividing by the rate gives a step per sample: 3.744 / 44100 is about 0.000085.
              chorus->setLfoSteps (3.744f / (float) rate, 2.44f / (float) rate);
              return [chorus] (juce::AudioBuffer<float>& buffer, int block)
              {
                  // The depth drops to 0.8 on every eighth block and returns on the next, so it
                  // changes while the chorus runs.
                  chorus->setDepth (block % 8 == 0 ? 0.8f : 1.0f);
                  chorus->process (buffer);
              };
          } },
        { "reverb",
          []
          {
              auto reverb = std::make_shared<FxReverbUnit>();
              reverb->prepare ((float) rate, 256);
              return [reverb] (juce::AudioBuffer<float>& buffer, int)
              {
                  reverb->setParameters (0.85f, 80.0f, 12000.0f, 0.6f);
                  reverb->process (buffer.getWritePointer (0), buffer.getWritePointer (1),
                                   buffer.getNumSamples());
              };
          } },
    };
}

} // namespace

// A NaN or an infinity in one block would stay in the states that carry over, and every later
// block would come out NaN: each stage starts again from silence instead, and the first finite
// block after it comes out finite. Every run-time instruction set.
TEST (MarlitNonFiniteState, StagesRecoverWithinABlock)
{
    // ADD_FAILURE doesn't stop the test, so one run reports every failing stage; an empty list
    // passes.
    for (const auto& failure : ::test::stagesThatKeepNonFinite (marlitStages()))
        ADD_FAILURE() << failure;
}

// The whole chain as a host drives it, every stage on and the mix partly dry: a NaN or an
// infinity on the input recovers within a block, in every instruction set, and a prepare after
// it plays finite too.
TEST (MarlitNonFiniteState, ProcessorRecoversWithinABlockAndThroughAPrepare)
{
    for (const auto set : ::test::supportedInstructionSets())
    {
        ::test::InstructionSetCap cap (set);
        for (const float bad : ::test::nonFiniteValues)
        {
            // A new processor for each set and value keeps one round's state out of the next.
            // Declared after the cap, it is also destroyed while the cap still holds.
            ZR5MarlitAudioProcessor processor;
            processor.setRateAndBufferSizeDetails (rate, 512);
            processor.prepareToPlay (rate, 512);
            test::setEveryStageOn (processor);
            // This has to follow setEveryStageOn: with the speaker off, its response would not be
            // taken up and the wait would run to its time limit.
            test::waitForSpeakerImpulse (processor, 512);

            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            juce::Random noise (23);
            const auto run = [&] (int numSamples, float value, bool withBad)
            {
                // The last argument keeps the allocation when the size drops from 512 to 64. Old
                // contents don't matter, as the loop below overwrites every sample.
                buffer.setSize (2, numSamples, false, false, true);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < numSamples; ++i)
                        buffer.setSample (ch, i, value * (noise.nextFloat() - 0.5f));
                // Placed after the noise, which would overwrite it, and in mid-block: at 512
                // samples it is sample 256, with finite input on both sides.
                if (withBad)
                    buffer.setSample (0, numSamples / 2, bad);
                processor.processBlock (buffer, midi);
                return ::test::allFinite (buffer);
            };

            // 40 blocks of 512 are about 0.46 s of noise, so the stages carry real signal when the
            // bad sample arrives.
            for (int b = 0; b < 40; ++b)
                run (512, 0.5f, false);
            // The result is ignored, since the block holding the bad sample may itself come out
            // non-finite.
            run (512, 0.5f, true);

            // The very next block must already be finite. Going on for 200 blocks, about 2.3 s,
            // also catches a bad value that a delay line gives back later.
            for (int b = 0; b < 200; ++b)
                ASSERT_TRUE (run (512, 0.5f, false))
                    << ::test::nameOf (set) << ", " << bad << ": block " << b + 1 << " after";

            // No finite block follows this one, so the prepare meets the state just as the bad
            // sample left it.
            run (512, 0.5f, true);
            processor.prepareToPlay (48000.0, 64);
            for (int b = 0; b < 100; ++b)
                ASSERT_TRUE (run (64, 0.5f, false))
                    << ::test::nameOf (set) << ", " << bad << ": block " << b << " after a prepare";
        }
    }
}

} // namespace marlit
