// Render cost and memory of ZR-5 Marlit's whole chain with every stage on (band limiter, drive,
// filter, tone, speaker, echo, reverb and chorus, then the mix and the output volume) and at its
// defaults, at 48 kHz in blocks of 128 stereo samples. The "realtime" counter is seconds of audio
// rendered per second, i.e. the multiple of real time; each benchmark's label sets its CPU
// multiple beside its target. Before the benchmarks run, the program prints the heap memory one
// processor holds after prepare (its speaker response installed) at 48 and 192 kHz.

#include "marlit/ParameterIDs.h"
#include "marlit/ZR5MarlitAudioProcessor.h"

#include "bench/HeapAccounting.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
namespace ids = marlit::ParameterIDs;

void setParameter (marlit::ZR5MarlitAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** A processor with every stage on (or, when neutral, at its defaults: only the band limiter,
    the filter and the mix run), prepared, its speaker response installed. */
struct Chain
{
    explicit Chain (double rate, bool neutral = false, int block = 128)
        : buffer (2, block)
    {
        if (! neutral)
            setAllOn();
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);

        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        while (! neutral && processor.getSpeaker().getCurrentImpulseSize() <= 16
               && juce::Time::getMillisecondCounter() < deadline)
        {
            render();
            juce::Thread::sleep (1);
        }
        for (int b = 0; b < 100; ++b)
            render();
    }

    void setAllOn()
    {
        setParameter (processor, ids::cutoff, 4000.0f);
        setParameter (processor, ids::resonance, 0.6f);
        setParameter (processor, ids::dark, 2.0f);
        setParameter (processor, ids::bright, 1.5f);
        setParameter (processor, ids::driveAmount, 8.0f);
        setParameter (processor, ids::delayAmount, 0.3f);
        setParameter (processor, ids::delayLength, 0.375f);
        setParameter (processor, ids::reverbAmount, 0.5f);
        setParameter (processor, ids::reverbLength, 0.7f);
        setParameter (processor, ids::chorus, 1.0f);
        setParameter (processor, ids::speaker, 1.0f);
        setParameter (processor, ids::mix, 0.8f);
    }

    void render() noexcept
    {
        if (silent)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            return;
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                samples[i] = 0.3f
                    * std::sin ((float) ((position + i) % 48000) * (0.0576f + 0.01f * (float) ch));
        }
        position += buffer.getNumSamples();
        processor.processBlock (buffer, midi);
    }

    marlit::ZR5MarlitAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int position = 0;
    bool silent = false;
};

void reportMemory()
{
    for (const double rate : { 48000.0, 192000.0 })
    {
        const auto before = zr5::bench::liveHeapBytes();
        auto chain = std::make_unique<Chain> (rate);
        const auto after = zr5::bench::liveHeapBytes();
        const auto lines =
            chain->processor.getEcho().getLineBytes() + chain->processor.getReverb().getLineBytes();
        std::printf (
            "Marlit memory at %.0f Hz: %.2f MB on the heap after prepare (delay lines %.2f MB)\n",
            rate, (double) (after - before) / 1.0e6, (double) lines / 1.0e6);
    }
}

double threadCpuSeconds()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return (double) time.tv_sec + 1.0e-9 * (double) time.tv_nsec;
}

/** The four MDA effects in series (Combo, Overdrive, Delay, Ambience), as a multiple of real
    time: bench/compare-peers.sh measures them; ZR5_MDA_SERIES_X passes its figure in, else the
    README's last one is used. */
double mdaSeriesMultiple()
{
    const char* value = std::getenv ("ZR5_MDA_SERIES_X");
    return value != nullptr && std::atof (value) > 0.0 ? std::atof (value) : 274.0;
}

/** The target of a chain beside its figure: the defaults at least 1000 x real time, every stage
    on no dearer than the four MDA effects in series. */
std::string verdict (bool neutral, double multiple)
{
    const double target = neutral ? 1000.0 : mdaSeriesMultiple();
    char text[160];
    std::snprintf (text, sizeof (text), "%.0f x real time, target at least %.0f x%s: %s", multiple,
                   target, neutral ? "" : " (the four MDA effects in series)",
                   multiple >= target ? "met" : "missed");
    return text;
}

void renderChain (benchmark::State& state, bool neutral)
{
    Chain chain (48000.0, neutral);
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state)
    {
        chain.render();
        benchmark::DoNotOptimize (chain.buffer.getReadPointer (1)[5]);
    }
    const double audioSeconds = (double) state.iterations() * 128.0 / 48000.0;
    state.counters["realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);

    if (const double cpu = threadCpuSeconds() - cpuStart; cpu > 0.0)
        state.SetLabel (verdict (neutral, audioSeconds / cpu));
}

void BM_MarlitChainAllOn (benchmark::State& state)
{
    renderChain (state, false);
}
BENCHMARK (BM_MarlitChainAllOn);

void BM_MarlitChainNeutral (benchmark::State& state)
{
    renderChain (state, true);
}
BENCHMARK (BM_MarlitChainNeutral);

/** Every stage on, its input silent for 20 s, so the echo, the reverb and the speaker have died
    away: what an instance on a quiet track costs. */
void BM_MarlitChainAllOnIdle (benchmark::State& state)
{
    Chain chain (48000.0);
    chain.silent = true;
    for (int b = 0; b < 20 * 48000 / 128; ++b)
        chain.render();

    for (auto _ : state)
    {
        chain.render();
        benchmark::DoNotOptimize (chain.buffer.getReadPointer (1)[5]);
    }
    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * 128.0 / 48000.0,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK (BM_MarlitChainAllOnIdle);
/** Renders blocks for a profiler to count (valgrind --toggle-collect='*profiledBlocks*'). */
__attribute__ ((noinline)) void profiledBlocks (Chain& chain, int blocks)
{
    for (int b = 0; b < blocks; ++b)
        chain.render();
}
} // namespace

// "marlit_bench --profile all|defaults N" renders N blocks of one chain and exits, for profilers.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc == 4 && std::string (argv[1]) == "--profile")
    {
        Chain chain (48000.0, std::string (argv[2]) == "defaults");
        profiledBlocks (chain, std::atoi (argv[3]));
        return 0;
    }

    reportMemory();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
