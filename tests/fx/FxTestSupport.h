#pragma once

#include "engine/fx/FxChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>

namespace zr5::test
{

/** Processes blocks until the convolution's background loader has installed the speaker impulse
    (the convolution starts with a placeholder of one sample at 44.1 kHz, resampled to the rate), at
   most five seconds; then processes 0.1 s more so that the convolution's own crossfade to the new
   impulse is over. */
inline bool waitForImpulse (SpeakerSaturator& speaker, double sampleRate, int blockSize,
                            const std::function<void()>& processOneBlock)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (speaker.getCurrentImpulseSize() <= 16)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        processOneBlock();
        juce::Thread::sleep (1);
    }

    for (int b = 0; b < (int) (0.1 * sampleRate / blockSize) + 1; ++b)
        processOneBlock();
    return true;
}

/** The parameter values and plain inputs a processor would own, at the chain's neutral settings. */
struct ChainParameters
{
    std::atomic<float> drive { 1.0f }, driveMode { 0.0f }, volume { 0.0f }, bassBoost { 1.0f },
        highBoost { 1.0f }, echoLevel { 0.0f }, speaker { 0.0f }, chaos { 0.0f };
};

/** A chain bound to its own parameters, with helpers to run blocks of a generated signal. */
struct ChainFixture
{
    explicit ChainFixture (double rate = 44100.0, int block = 128, juce::int64 seed = 1)
        : chain (&p.drive, &p.driveMode, &p.volume, &p.bassBoost, &p.highBoost, &p.echoLevel,
                 &p.speaker, &p.chaos)
        , buffer (2, block)
    {
        chain.setRandomSeed (seed);
        prepare (rate, block);
    }

    void prepare (double rate, int block)
    {
        sampleRate = rate;
        blockSize = block;
        buffer.setSize (2, block);
        chain.prepare (rate, block);
    }

    /** Per-block writes of the processor, then one block whose channel 0 holds input (sample
     * index). */
    void run (const std::function<float (int)>& input, int numSamples = -1)
    {
        const int n = numSamples < 0 ? blockSize : numSamples;
        buffer.setSize (2, n, false, false, true);
        chain.getReverb().setParameters (reverbTime, 80.0f, 12000.0f, reverbAmount);
        chain.getChorus().setAmount (chorusAmount);
        chain.getEcho().setTimeTarget (echoTime);
        chain.setBatteryDrain (drain);
        chain.setBatteryLevel (batteryLevel);

        buffer.clear();
        for (int i = 0; i < n; ++i)
            buffer.setSample (0, i, input (position + i));
        chain.process (buffer);
        position += n;
    }

    /** With the speaker on, lets its loader finish and its mixer come to rest before the chain
        sees a signal, so that no thread timing reaches the output. A speaker that is off never
        runs its convolution: there is nothing to wait for. */
    bool settleSpeaker()
    {
        if (p.speaker.load() == 0.0f)
            return true;

        auto& speaker = chain.getSpeaker();
        juce::AudioBuffer<float> silent (1, blockSize);
        return waitForImpulse (speaker, sampleRate, blockSize,
                               [&]
                               {
                                   silent.clear();
                                   speaker.process (juce::dsp::AudioBlock<float> (silent));
                               });
    }

    ChainParameters p;
    FxChain chain;
    juce::AudioBuffer<float> buffer;
    double sampleRate = 44100.0;
    int blockSize = 128;
    int position = 0;
    float reverbTime = 0.0f, reverbAmount = 0.0f, chorusAmount = 0.0f, echoTime = 0.05f,
          drain = 0.0f, batteryLevel = 1.0f;
};

} // namespace zr5::test
