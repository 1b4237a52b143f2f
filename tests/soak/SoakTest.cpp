// Each product renders ten minutes of audio at 48 kHz under seeded random automation (and random
// MIDI for the synthesiser): the output stays finite and bounded, and the heap does not grow.

#include "bench/HeapAccounting.h"
#include "marlit/ZR5MarlitAudioProcessor.h"
#include "processor/TestSynthAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

constexpr double soakRate = 48000.0;
constexpr int soakBlock = 512;
constexpr long long soakSamples = 10LL * 60LL * 48000LL;
constexpr long long oneMinute = 60LL * 48000LL;
constexpr long long heapSlackBytes = 64 * 1024;
/** +24 dBFS: a fully driven effect output (about full scale) may take Marlit's 12 dB of volume and
    a treble boost on top; anything beyond this is a fault. */
constexpr float outputBound = 16.0f;

/** Moves a few parameters per block and, every so often, sweeps one through its whole range so
    every parameter gets both ends over the run. */
void automate (juce::AudioProcessor& processor, juce::Random& random, long long block)
{
    const auto& parameters = processor.getParameters();
    const int count = parameters.size();

    for (int n = random.nextInt (4); --n >= 0;)
        parameters[random.nextInt (count)]->setValueNotifyingHost (random.nextFloat());

    // Every parameter in turn to an end of its range.
    auto* swept = parameters[(int) (block % count)];
    if (block % 7 == 0)
        swept->setValueNotifyingHost ((block / count) % 2 == 0 ? 0.0f : 1.0f);
}

/** Notes on and off, chords, controllers and the pitch wheel. */
void addRandomMidi (juce::MidiBuffer& midi, juce::Random& random, int numSamples)
{
    const int events = random.nextInt (100) < 15 ? 1 + random.nextInt (4) : 0;

    for (int e = 0; e < events; ++e)
    {
        const int at = random.nextInt (numSamples);
        const int channel = 1 + random.nextInt (2);
        const int kind = random.nextInt (10);

        if (kind < 4)
        {
            const int root = 24 + random.nextInt (72);
            const int voices = random.nextInt (3) == 0 ? 3 + random.nextInt (3) : 1;
            for (int v = 0; v < voices; ++v)
                midi.addEvent (juce::MidiMessage::noteOn (channel,
                                                          juce::jlimit (0, 127, root + 4 * v),
                                                          (juce::uint8) (1 + random.nextInt (127))),
                               at);
        }
        else if (kind < 7)
            midi.addEvent (juce::MidiMessage::noteOff (channel, 24 + random.nextInt (80)), at);
        else if (kind < 8)
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, random.nextInt (120),
                                                               random.nextInt (128)),
                           at);
        else if (kind < 9)
            midi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), at);
        else
            midi.addEvent (juce::MidiMessage::allNotesOff (channel), at);
    }
}

/** Every parameter as the host shows it, one a line: what was set when a sample went wrong. */
juce::String parameterValues (juce::AudioProcessor& processor)
{
    juce::String text;
    for (auto* parameter : processor.getParameters())
        text << "\n" << parameter->getName (100) << " = " << parameter->getCurrentValueAsText();
    return text;
}

struct SoakResult
{
    long long heapAfterFirstMinute = 0;
    long long heapAtEnd = 0;
    float peak = 0.0f;
};

/** Renders ten minutes; `fillInput` writes the block's input before the processor runs. */
void soak (juce::AudioProcessor& processor, juce::Random& random, bool withMidi,
           const std::function<void (juce::AudioBuffer<float>&, long long)>& fillInput,
           SoakResult& result)
{
    juce::AudioBuffer<float> buffer (
        juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()),
        soakBlock);
    juce::MidiBuffer midi;

    long long done = 0;
    for (long long block = 0; done < soakSamples; ++block)
    {
        fillInput (buffer, done);
        midi.clear();
        if (withMidi)
            addRandomMidi (midi, random, soakBlock);
        automate (processor, random, block);

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto* data = buffer.getReadPointer (ch);
            for (int i = 0; i < soakBlock; ++i)
            {
                const float x = data[i];
                ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= outputBound)
                    << "sample " << done + i << " channel " << ch << ": " << x
                    << parameterValues (processor);
                result.peak = juce::jmax (result.peak, std::abs (x));
            }
        }

        done += soakBlock;
        if (done == oneMinute)
            result.heapAfterFirstMinute = zr5::bench::liveHeapBytes();
    }

    result.heapAtEnd = zr5::bench::liveHeapBytes();
}

} // namespace

TEST (Soak, Zr5TenMinutesOfRandomMidiAndAutomation)
{
    zr5::TestSynthAudioProcessor processor;
    {
        juce::MemoryBlock defaults;
        zr5::TestSynthAudioProcessor fresh;
        fresh.getStateInformation (defaults);
        processor.setStateInformation (defaults.getData(), (int) defaults.getSize());
    }
    processor.setRateAndBufferSizeDetails (soakRate, soakBlock);
    processor.prepareToPlay (soakRate, soakBlock);

    juce::Random random (0x5eed0001);
    SoakResult result;
    soak (
        processor, random, true,
        [] (juce::AudioBuffer<float>& buffer, long long) { buffer.clear(); }, result);
    processor.releaseResources();

    EXPECT_GT (result.peak, 0.001f) << "the synthesiser never sounded";
    EXPECT_LE (result.heapAtEnd - result.heapAfterFirstMinute, heapSlackBytes)
        << "heap grew from " << result.heapAfterFirstMinute << " to " << result.heapAtEnd;
}

TEST (Soak, MarlitTenMinutesOfRandomAutomation)
{
    marlit::ZR5MarlitAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (soakRate, soakBlock);
    processor.prepareToPlay (soakRate, soakBlock);

    juce::Random random (0x5eed0002);
    juce::Random signal (0x5eed0003);
    SoakResult result;
    soak (
        processor, random, false,
        [&signal] (juce::AudioBuffer<float>& buffer, long long start)
        {
            // A tone with noise at a mixing level (-12 dBFS peak: the effect may add 12 dB of
            // volume and a resonant peak on top), and a silent stretch now and then so tails
            // decay.
            const bool silent = (start / (5 * 48000)) % 4 == 3;
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            {
                auto* data = buffer.getWritePointer (ch);
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    data[i] = silent ? 0.0f
                                     : 0.2f * std::sin ((float) ((start + i) % 48000) * 0.0577f)
                            + 0.05f * (signal.nextFloat() * 2.0f - 1.0f);
            }
        },
        result);
    processor.releaseResources();

    EXPECT_GT (result.peak, 0.001f) << "the effect never passed anything";
    EXPECT_LE (result.heapAtEnd - result.heapAfterFirstMinute, heapSlackBytes)
        << "heap grew from " << result.heapAfterFirstMinute << " to " << result.heapAtEnd;
}
