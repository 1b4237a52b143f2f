// Both processors, driven through their scenarios on this thread: after the first block at a
// given size, nothing on the processing thread may allocate or wait on a lock.

#include "tests/marlit/ProcessorTools.h"
#include "tests/support/RealtimeWatch.h"

#include "marlit/ZR5MarlitAudioProcessor.h"
#include "processor/TestSynthAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>

namespace zr5
{

namespace
{
struct MovingPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        return info;
    }

    double bpm = 120.0;
    bool playing = true;
};

/** One block's worth of what a scenario does before the processor runs. It may pause the watch
    around what the host itself does: the framework's parameter notification takes the parameter's
    listener lock, in every JUCE plug-in.
*/
using Step = std::function<void (int block, juce::MidiBuffer&, test::RealtimeWatch&)>;

struct Scenario
{
    const char* name;
    Step step;
};

/** Host automation: the wrapper sets the value and notifies the parameter's listeners. The
    framework's part runs unwatched; the processor's own listener is then called watched.
*/
void automate (juce::AudioProcessor& processor, int index, float value, test::RealtimeWatch& watch)
{
    auto* parameter = processor.getParameters()[index];
    watch.pause();
    parameter->setValueNotifyingHost (value);
    watch.resume();

    auto* ownListener = dynamic_cast<juce::AudioProcessorValueTreeState::Listener*> (&processor);
    auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
    if (ownListener != nullptr && withId != nullptr)
        ownListener->parameterChanged (withId->getParameterID(), value);
}

/** The locks of the framework's parameter notification, which a MIDI controller moving a
    parameter on the audio thread takes as host automation does: each parameter's listener
    lock and the parameter tree's listener lock. Nothing of ours is behind them.
*/
void allowParameterNotification (juce::AudioProcessor& processor, test::RealtimeWatch& watch)
{
    watch.allowLocksTakenBy (
        [&processor]
        {
            for (auto* parameter : processor.getParameters())
            {
                const auto value = parameter->getValue();
                for (auto probe : { value < 0.5f ? 1.0f : 0.0f, value })
                {
                    parameter->beginChangeGesture();
                    parameter->setValueNotifyingHost (probe);
                    parameter->endChangeGesture();
                }
            }
        });
}

/** Runs 400 blocks of the scenario; the host's MIDI buffer starts with the given room. */
test::RealtimeReport runScenario (juce::AudioProcessor& processor, MovingPlayHead& playHead,
                                  const Step& step, int blockSize, const void* allowedLock,
                                  bool parametersMoveFromMidi = false, int hostMidiBytes = 2048)
{
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize ((size_t) hostMidiBytes);

    test::RealtimeWatch watch (allowedLock);
    if (parametersMoveFromMidi)
        allowParameterNotification (processor, watch);
    auto runBlock = [&] (int block)
    {
        buffer.clear();
        midi.clear();
        step (block, midi, watch);
        processor.processBlock (buffer, midi);
    };

    // The first block at this size may still size things.
    watch.pause();
    runBlock (0);
    watch.resume();

    for (int block = 1; block < 400; ++block)
        runBlock (block);

    return watch.finish();
}

void chords (int block, juce::MidiBuffer& midi, test::RealtimeWatch&)
{
    const int root = 48 + (block / 8) % 24;
    if (block % 8 == 0)
        for (int note : { root, root + 4, root + 7, root + 11 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), block % 13);
    if (block % 8 == 5)
        for (int note : { root, root + 4, root + 7, root + 11 })
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 3);
}

void controllers (int block, juce::MidiBuffer& midi, test::RealtimeWatch&)
{
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1 + block % 100, block % 128), 1);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 397) % 16384), 2);
    if (block % 50 == 0)
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 4);
}

/** The one lock the audio thread may take: the synthesiser's voice lock. */
const void* voiceLockOf (TestSynthAudioProcessor& processor)
{
    return &processor.engine.getSynth().getLock();
}

const std::vector<Scenario> synthScenarios { { "notes and chords", chords },
                                             { "controllers and pitch wheel", controllers } };
} // namespace

class SynthRealtime : public ::testing::TestWithParam<int>
{
};

TEST_P (SynthRealtime, ScenariosNeitherAllocateNorLock)
{
    for (auto& scenario : synthScenarios)
    {
        TestSynthAudioProcessor processor;
        MovingPlayHead playHead;
        auto report =
            runScenario (processor, playHead, scenario.step, GetParam(), voiceLockOf (processor));
        EXPECT_TRUE (report.clean()) << scenario.name << ": " << report.describe();
    }
}

TEST_P (SynthRealtime, AutomationTempoAndVoiceModeNeitherAllocateNorLock)
{
    TestSynthAudioProcessor processor;
    MovingPlayHead playHead;
    juce::Random random (42);
    const int numParameters = processor.getParameters().size();

    auto automation = [&] (int block, juce::MidiBuffer& midi, test::RealtimeWatch& watch)
    {
        for (int i = 0; i < 4; ++i)
            automate (processor, random.nextInt (numParameters), random.nextFloat(), watch);

        playHead.bpm = 60.0 + (block % 7) * 20.0;
        playHead.playing = (block / 40) % 2 == 0;
        processor.velocitySensitive = (block / 30) % 2;

        if (block % 16 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, (juce::uint8) 90), 0);
    };

    auto report =
        runScenario (processor, playHead, automation, GetParam(), voiceLockOf (processor));
    EXPECT_TRUE (report.clean()) << report.describe();
}

TEST_P (SynthRealtime, ArpeggiatorAndMidiLearnNeitherAllocateNorLock)
{
    TestSynthAudioProcessor processor;
    MovingPlayHead playHead;
    processor.arpSettings.isOn = 1.0f;
    processor.arpSettings.range = 2.0f;
    processor.arpSettings.speed = 1.0f;
    processor.engine.getMidiMap().setLearning (true);

    auto arpAndLearn = [&] (int block, juce::MidiBuffer& midi, test::RealtimeWatch& watch)
    {
        // Free and synced in turn, playing and stopped, the pattern changing; a chord every
        // 12 blocks, released after 7, with a controller to learn in between.
        processor.arpSettings.sync = (float) ((block / 50) % 2);
        processor.arpSettings.pattern = (float) ((block / 20) % 5);
        playHead.playing = (block / 70) % 2 == 0;

        const int root = 48 + (block / 12) % 24;
        if (block % 12 == 0)
            for (int note : { root, root + 3, root + 7 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (60 + block % 60)),
                               block % 9);
        if (block % 12 == 7)
            for (int note : { root, root + 3, root + 7 })
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 2);

        if (block % 12 == 4)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + block % 40, block % 128), 1);

        if (block % 30 == 0)
        {
            // The learn target as the editor sets it: a parameter changed on the message thread.
            watch.pause();
            processor.getParameters()[block % processor.getParameters().size()]
                ->setValueNotifyingHost (0.5f);
            watch.resume();
        }

        if (block % 100 == 50)
            processor.arpeggiator.clearNotes();
        if (block == 200)
            processor.engine.getMidiMap().setLearning (false);
    };

    auto report =
        runScenario (processor, playHead, arpAndLearn, GetParam(), voiceLockOf (processor), true);
    EXPECT_TRUE (report.clean()) << report.describe();
}

TEST_P (SynthRealtime, ArpeggiatorFlushesAndHeavyMidiInASmallHostBufferNeitherAllocate)
{
    // The arpeggiator switched on and off (each switch sends a 128-note flush) while the host
    // sends bursts of a thousand events, in a host buffer with no room reserved at all.
    TestSynthAudioProcessor processor;
    MovingPlayHead playHead;
    processor.arpSettings.range = 3.0f;
    processor.arpSettings.speed = 1.0f;

    auto flushes = [&] (int block, juce::MidiBuffer& midi, test::RealtimeWatch& watch)
    {
        if (block % 25 == 5)
        {
            const bool on = processor.arpSettings.isOn.load() == 0.0f;
            processor.arpSettings.isOn = on ? 1.0f : 0.0f;
            (on ? processor.arpeggiator.onSweepDone : processor.arpeggiator.offSweepDone) = false;
        }

        // What the host puts into its own buffer grows it on the host's side.
        watch.pause();
        const int root = 40 + (block / 10) % 30;
        if (block % 10 == 0)
            for (int note : { root, root + 4, root + 7, root + 11 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), block % 7);
        if (block % 10 == 6)
            for (int note : { root, root + 4, root + 7, root + 11 })
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 3);

        if (block % 40 >= 30)
            for (int i = 0; i < 1000; ++i)
                midi.addEvent (juce::MidiMessage::aftertouchChange (1, i % 128, i % 100),
                               i % GetParam());
        watch.resume();
    };

    auto report =
        runScenario (processor, playHead, flushes, GetParam(), voiceLockOf (processor), false, 0);
    EXPECT_TRUE (report.clean()) << report.describe();
}

TEST_P (SynthRealtime, FullMasterChainAndDuckerNeitherAllocateNorLock)
{
    // Echo, reverb, chorus, drive and speaker on; the ducker keyed in turn by the sidechain input
    // and by the pump, before and after the chain; the echo re-synced now and then.
    TestSynthAudioProcessor processor;
    MovingPlayHead playHead;
    processor.chorusAmount = 1.0f;
    processor.chaosAmount = 0.5f;

    const std::pair<const char*, float> chainOn[] { { "FXAMNT", 0.3f },    { "DELAYTIMEC", 0.3f },
                                                    { "REVAMNT", 0.6f },   { "REVTIME", 0.9f },
                                                    { "DRIVE", 12.0f },    { "CONVAMNT", 1.0f },
                                                    { "BASSBOOST", 2.0f }, { "HIGHBOOST", 3.0f },
                                                    { "VCFZ", 0.8f },      { "DRIFTAMNT", 0.7f } };
    for (auto [id, value] : chainOn)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    const int timingIndex = processor.parameters.getParameter ("TIMINGZ")->getParameterIndex();
    const int delaySyncIndex = processor.parameters.getParameter ("DELAYSYNC")->getParameterIndex();

    auto fullChain = [&] (int block, juce::MidiBuffer& midi, test::RealtimeWatch& watch)
    {
        chords (block, midi, watch);
        processor.sidechainMode = (block / 50) % 2;
        if (block % 25 == 0)
            automate (processor, timingIndex, (float) ((block / 25) % 2), watch);
        if (block % 120 == 60)
            automate (processor, delaySyncIndex, (float) ((block / 120) % 2), watch);
        playHead.playing = (block / 90) % 2 == 0;
    };

    auto report = runScenario (processor, playHead, fullChain, GetParam(), voiceLockOf (processor));
    EXPECT_TRUE (report.clean()) << report.describe();
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, SynthRealtime, ::testing::Values (32, 128, 512));

TEST (MarlitRealtime, AutomationNeitherAllocatesNorLocks)
{
    marlit::ZR5MarlitAudioProcessor processor;
    MovingPlayHead playHead;
    juce::Random random (7);
    const int numParameters = processor.getParameters().size();

    auto automation = [&] (int block, juce::MidiBuffer&, test::RealtimeWatch& watch)
    {
        if (numParameters > 0)
            automate (processor, random.nextInt (numParameters), random.nextFloat(), watch);
        playHead.bpm = 80.0 + (block % 5) * 30.0;
    };

    auto report = runScenario (processor, playHead, automation, 256, nullptr);
    EXPECT_TRUE (report.clean()) << report.describe();
}

// Every stage on: a sound, a silence long enough for every stage that can rest to rest, and the
// sound again, so the rests and the wakings run under the watch.
TEST (MarlitRealtime, RestingOnSilenceAndWakingNeitherAllocatesNorLocks)
{
    marlit::ZR5MarlitAudioProcessor processor;
    marlit::test::setEveryStageOn (processor);

    constexpr int blockSize = 128;
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (5);
    auto runBlock = [&] (bool sound)
    {
        buffer.clear();
        if (sound)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.5f * random.nextFloat() - 0.25f);
        processor.processBlock (buffer, midi);
    };
    runBlock (false);

    test::RealtimeWatch watch;
    const int second = 48000 / blockSize;
    for (int block = 0; block < second / 2; ++block)
        runBlock (true);
    for (int block = 0; block < 20 * second; ++block)
        runBlock (false);
    const bool rested = processor.areInputStagesResting() && processor.getSpeaker().isResting()
        && processor.getEcho().isResting() && processor.getChorus().isResting();
    for (int block = 0; block < second / 2; ++block)
        runBlock (true);

    auto report = watch.finish();
    EXPECT_TRUE (rested) << "the silence was meant to rest every stage that can";
    EXPECT_TRUE (report.clean()) << report.describe();
}

int* volatile escapedAllocation = nullptr;
float* volatile escapedBlock = nullptr;

TEST (RealtimeWatch, SeesAnAllocationAndALock)
{
    juce::CriticalSection section;
    test::RealtimeWatch watch;
    escapedAllocation = new int (3);
    juce::HeapBlock<float> heapBlock (64); // the framework's containers use malloc
    escapedBlock = heapBlock.get();
    section.enter();
    section.exit();
    auto report = watch.finish();
    delete escapedAllocation;

    EXPECT_EQ (report.allocations, 2);
    EXPECT_EQ (report.lockWaits, 1);
    ASSERT_FALSE (report.offenders.empty());
    EXPECT_NE (report.offenders[0].find ("allocation"), std::string::npos);
}

TEST (RealtimeWatch, AllowsOnlyTheLocksItWasShown)
{
    juce::CriticalSection shown, other;
    test::RealtimeWatch watch;
    watch.allowLocksTakenBy ([&shown] { const juce::ScopedLock sl (shown); });
    {
        const juce::ScopedLock sl (shown);
    }
    {
        const juce::ScopedLock sl (other);
    }
    EXPECT_EQ (watch.finish().lockWaits, 1);
}

} // namespace zr5
