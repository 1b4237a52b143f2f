// Render cost and memory of the master chain with every effect on: echo, reverb, chorus, drive and
// speaker, at 48 kHz in blocks of 128 stereo samples. The "realtime" counter is seconds of audio
// rendered per second, i.e. the multiple of real time. Before the benchmarks run, the program
// prints the heap memory one chain holds after prepare at 48 and 96 kHz.

#include "bench/HeapAccounting.h"
#include "engine/dsp/FiniteState.h"
#include "engine/fx/FxChain.h"
#include "engine/fx/SidechainDucker.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace
{
struct Parameters
{
    std::atomic<float> drive { 10.0f }, driveMode { 1.0f }, volume { 0.0f }, bassBoost { 2.0f },
        highBoost { 1.5f }, echoLevel { 0.3f }, speaker { 1.0f }, chaos { 0.3f };
};

/** A chain with every effect on, prepared, its speaker impulse installed. */
struct Chain
{
    explicit Chain (double rate, int block = 128)
        : chain (&p.drive, &p.driveMode, &p.volume, &p.bassBoost, &p.highBoost, &p.echoLevel,
                 &p.speaker, &p.chaos)
        , buffer (2, block)
        , sampleRate (rate)
    {
        chain.setRandomSeed (1);
        chain.prepare (rate, block);

        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        while (chain.getSpeaker().getCurrentImpulseSize() <= 16
               && juce::Time::getMillisecondCounter() < deadline)
        {
            render();
            juce::Thread::sleep (1);
        }
        for (int b = 0; b < 100; ++b)
            render();
    }

    void render() noexcept
    {
        chain.getReverb().setParameters (0.7f, 80.0f, 12000.0f, 0.5f);
        chain.getChorus().setAmount (1.0f);
        chain.getEcho().setTimeTarget (0.375f);
        chain.setBatteryDrain (0.0f);
        chain.setBatteryLevel (1.0f);

        auto* voices = buffer.getWritePointer (0);
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
            voices[i] = 0.3f * std::sin ((float) (position % 48000) * 0.0576f);
        chain.process (buffer);
    }

    Parameters p;
    zr5::FxChain chain;
    juce::AudioBuffer<float> buffer;
    double sampleRate;
    int position = 0;
};

void reportMemory()
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        const auto before = zr5::bench::liveHeapBytes();
        auto chain = std::make_unique<Chain> (rate);
        const auto after = zr5::bench::liveHeapBytes();
        const auto lines =
            chain->chain.getEcho().getLineBytes() + chain->chain.getReverb().getLineBytes();
        std::printf (
            "FxChain memory at %.0f Hz: %.2f MB on the heap after prepare (delay lines %.2f MB)\n",
            rate, (double) (after - before) / 1.0e6, (double) lines / 1.0e6);
    }
}

void setRealtimeCounter (benchmark::State& state, double sampleRate, int blockSize)
{
    state.counters["realtime"] = benchmark::Counter (
        (double) state.iterations() * blockSize / sampleRate, benchmark::Counter::kIsRate);
}

void BM_FxChainAllOn (benchmark::State& state)
{
    Chain chain (48000.0);
    for (auto _ : state)
    {
        chain.render();
        benchmark::DoNotOptimize (chain.buffer.getReadPointer (1)[5]);
    }
    setRealtimeCounter (state, 48000.0, 128);
}
BENCHMARK (BM_FxChainAllOn);

void BM_FxChainNeutral (benchmark::State& state)
{
    Chain chain (48000.0);
    chain.p.drive = 1.0f;
    chain.p.bassBoost = 1.0f;
    chain.p.highBoost = 1.0f;
    chain.p.echoLevel = 0.0f;
    chain.p.speaker = 0.0f;
    for (auto _ : state)
    {
        chain.chain.getChorus().setAmount (0.0f);
        chain.chain.getReverb().setParameters (0.0f, 80.0f, 12000.0f, 0.0f);
        chain.chain.process (chain.buffer);
        benchmark::DoNotOptimize (chain.buffer.getReadPointer (1)[5]);
    }
    setRealtimeCounter (state, 48000.0, 128);
}
BENCHMARK (BM_FxChainNeutral);

void BM_SidechainDucker (benchmark::State& state)
{
    std::atomic<int> mode { 0 };
    std::atomic<float> depth { 1.0f }, routing { 0.0f };
    juce::AudioBuffer<float> key (1, 128), buffer (2, 128);
    key.clear();
    buffer.clear();
    zr5::SidechainDucker ducker (&mode, &key, &depth, &routing);
    ducker.prepare ({ 48000.0, 128, 2 });
    for (auto _ : state)
    {
        ducker.computeGain (buffer);
        ducker.applyPre (buffer);
        ducker.applyPost (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (1)[5]);
    }
    setRealtimeCounter (state, 48000.0, 128);
}
BENCHMARK (BM_SidechainDucker);

// What the chain's stages look at once per block to start again from silence after a NaN or an
// infinity, on finite states as every block has them: the blocks that come out of the echo, the
// chorus and the speaker, and the filter states of the shelves, the drive, the
// battery, the reverb, the chorus and the ducker. Beside BM_FxChainAllOn's time per block this is
// the checks' share of the chain.
void BM_FxChainFiniteChecks (benchmark::State& state)
{
    juce::AudioBuffer<float> buffer (2, 128);
    juce::Random noise (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            buffer.setSample (ch, i, noise.nextFloat() - 0.5f);
    std::array<float, 40> states {};
    for (auto& s : states)
        s = noise.nextFloat();

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (states.data());
        bool finite = true;
        for (int run = 0; run < 2; ++run) // echo, chorus: both channels
            for (int ch = 0; ch < 2; ++ch)
                finite &= zr5::allFiniteIn (buffer.getReadPointer (ch), 128);
        finite &= zr5::allFiniteIn (buffer.getReadPointer (0), 128); // speaker
        for (size_t k = 0; k < states.size(); k += 4)
            finite &= zr5::allFinite (states[k], states[k + 1], states[k + 2], states[k + 3]);
        benchmark::DoNotOptimize (finite);
    }
    setRealtimeCounter (state, 48000.0, 128);
}
BENCHMARK (BM_FxChainFiniteChecks);
} // namespace

int main (int argc, char** argv)
{
    reportMemory();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
