// The processors as hosts drive them: an audio thread renders without pause while the message
// thread saves and restores state, moves parameters and runs the housekeeping timer. Run under
// ThreadSanitizer, these show data races between the two.

#include "marlit/ZR5MarlitAudioProcessor.h"
#include "processor/TestSynthAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zr5
{

namespace
{
/** Renders blocks with notes on its own thread until stopped; counts non-finite samples. */
class AudioThread
{
public:
    // Preparation happens on the calling thread and is finished before the render thread exists,
    // so prepareToPlay never overlaps processBlock. The thread captures this and starts in the
    // constructor's body, when every member, stop included, is already initialised.
    AudioThread (juce::AudioProcessor& p, int blockSize)
        : processor (p)
    {
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        thread = std::thread (
            [this, blockSize]
            {
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                for (int block = 0; ! stop; ++block)
                {
                    buffer.clear();
                    midi.clear();
                    // A note starts every 20 blocks and all notes are released ten blocks later.
                    // As block is a multiple of 20 here, the pitches move in steps of four: block
                    // 0 plays 48, block 20 plays 68, block 40 plays 52.
                    if (block % 20 == 0)
                        midi.addEvent (
                            juce::MidiMessage::noteOn (1, 48 + block % 36, (juce::uint8) 100), 0);
                    if (block % 20 == 10)
                        midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
                    // Controllers 20 to 49 sweep with the block count: block 10 sends controller
                    // 30 with value 10. The event sits at sample 1, so blockSize must be at least
                    // 2.
                    if (block % 7 == 3)
                        midi.addEvent (
                            juce::MidiMessage::controllerEvent (1, 20 + block % 30, block % 128),
                            1);
                    processor.processBlock (buffer, midi);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            if (! std::isfinite (buffer.getSample (ch, i)))
                                ++nonFinite;
                    // Counted only after the samples are scanned, so whoever reads a count of 100
                    // also sees the non-finite samples of those 100 blocks.
                    ++blocks;
                }
            });
    }

    // The flag must be set before the join, or the loop would never end. The join lets the current
    // block finish, so the processor has to outlive this object.
    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFinite { 0 };

private:
    juce::AudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

// Gives up silently after 20 seconds, so callers check the count themselves. The unsigned
// subtraction stays right when the millisecond counter wraps.
void waitForBlocks (AudioThread& audio, int count)
{
    const auto start = juce::Time::getMillisecondCounter();
    while (audio.blocks < count && juce::Time::getMillisecondCounter() - start < 20000)
        std::this_thread::yield();
}
} // namespace

TEST (SynthThreads, StateParametersAndTimerWhileRendering)
{
    TestSynthAudioProcessor processor;
    // The fixed seed repeats the same parameter choices and values each run; how they interleave
    // with the rendering still varies.
    juce::Random random (3);

    {
        AudioThread audio (processor, 128);
        const int numParameters = processor.getParameters().size();

        for (int round = 0; round < 200; ++round)
        {
            processor.getParameters()[random.nextInt (numParameters)]->setValueNotifyingHost (
                random.nextFloat());
            processor.timerCallback();
            processor.velocitySensitive = round % 2;
            processor.chaosAmount = random.nextFloat();

            // The arpeggiator strip and the MIDI CC panel, as the editor drives them.
            processor.arpSettings.isOn = round % 3 == 0 ? 1.0f : 0.0f;
            processor.arpSettings.sync = (float) (round % 2);
            processor.arpeggiator.rangeChanged = true;
            // Learning and mode run on cycles of four and three rounds, so their combinations
            // repeat every twelve.
            processor.engine.getMidiMap().setLearning (round % 4 == 0);
            processor.engine.getMidiMap().setMode (round % 3);
            if (round % 25 == 0)
                processor.arpeggiator.onReset();
            if (round % 15 == 0)
                processor.arpeggiator.clearNotes();

            // The state goes back in right after it is saved, 20 times in the 200 rounds, while
            // blocks keep rendering.
            if (round % 10 == 0)
            {
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                processor.setStateInformation (state.getData(), (int) state.getSize());
            }

            if (round % 50 == 0)
                processor.outputDipRequested = true;

            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }

        // The rounds sleep for only about 40 ms in total, which may be too short for 100 blocks on
        // a slow or instrumented run.
        waitForBlocks (audio, 100);
        EXPECT_GE (audio.blocks.load(), 100);
        EXPECT_EQ (audio.nonFinite.load(), 0);
    }
}

TEST (MarlitThreads, StateAndParametersWhileRendering)
{
    marlit::ZR5MarlitAudioProcessor processor;
    juce::Random random (5);

    // Declared after the processor, so it is destroyed first and its thread has ended before the
    // processor goes.
    AudioThread audio (processor, 256);
    const int numParameters = processor.getParameters().size();

    for (int round = 0; round < 200; ++round)
    {
        // Without parameters there is no valid index to draw, as nextInt needs a limit above zero.
        if (numParameters > 0)
            processor.getParameters()[random.nextInt (numParameters)]->setValueNotifyingHost (
                random.nextFloat());

        if (round % 10 == 0)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }

        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    waitForBlocks (audio, 100);
    EXPECT_GE (audio.blocks.load(), 100);
    EXPECT_EQ (audio.nonFinite.load(), 0);
}

} // namespace zr5
