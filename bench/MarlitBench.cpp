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

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace ids = marlit::ParameterIDs;

void setParameter (marlit::ZR5MarlitAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** Every stage on: the settings of BM_MarlitChainAllOn. */
void setAllOn (marlit::ZR5MarlitAudioProcessor& processor)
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

/** A processor with every stage on (or, when neutral, at its defaults: only the band limiter,
    the filter and the mix run), prepared, its speaker response installed. */
struct Chain
{
    explicit Chain (double rate, bool neutral = false, int block = 128)
        : buffer (2, block)
    {
        if (! neutral)
            setAllOn (processor);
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

    void render() noexcept
    {
        if (silent)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            return;
        }

        // The input repeats every 48000 samples: its sines are computed once, not timed.
        const auto& input = inputCycle();
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                samples[i] = input[(size_t) ch][(size_t) ((position + i) % inputCycleLength)];
        }
        position += buffer.getNumSamples();
        processor.processBlock (buffer, midi);
    }

    static constexpr int inputCycleLength = 48000;

    /** One cycle of the test input: 0.3 sin (k w) with w = 0.0576 on the left, 0.0676 on the
        right. */
    static const std::array<std::vector<float>, 2>& inputCycle()
    {
        static const auto cycle = []
        {
            std::array<std::vector<float>, 2> samples;
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < inputCycleLength; ++k)
                    samples[(size_t) ch].push_back (
                        0.3f * std::sin ((float) k * (0.0576f + 0.01f * (float) ch)));
            return samples;
        }();
        return cycle;
    }

    marlit::ZR5MarlitAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int position = 0;
    bool silent = false;
};

void reportMemory()
{
    // The benchmark's own input, built once on first use, must not count as the processor's.
    Chain::inputCycle();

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

/** Calf's six effects in series (Saturator, Filter, Equalizer 5 Band, Vintage Delay, Reverb,
    Multi Chorus), as a multiple of real time: bench/compare-peers.sh measures them;
    ZR5_CALF_CHAIN_X passes its figure in, else the one in docs/performance.md is used. */
double calfChainMultiple()
{
    const char* value = std::getenv ("ZR5_CALF_CHAIN_X");
    return value != nullptr && std::atof (value) > 0.0 ? std::atof (value) : 52.0;
}

/** The target of a chain beside its figure: at its defaults at most 0.08 of the Calf chain's
    CPU, every stage on at most 0.5 of it. */
std::string verdict (bool neutral, double multiple)
{
    const double target = calfChainMultiple() / (neutral ? 0.08 : 0.5);
    char text[160];
    std::snprintf (text, sizeof (text),
                   "%.0f x real time, target at least %.0f x (%s the Calf chain's CPU): %s",
                   multiple, target, neutral ? "0.08 of" : "half",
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
/** One scene of the checksum: a rate, a channel count (1: mono in and out), the parameters, the
    host's block lengths in turn, and automation applied before given blocks. */
struct ChecksumScene
{
    double rate;
    int channels;
    bool allOn;
    std::vector<int> blocks;
    std::vector<std::pair<int, std::pair<const char*, float>>> changes;
};

/** Renders a scene, whose input has sound, silence and sound again, into a hash of every output
    bit. With the speaker on, its response must be installed from the first block, or the render
    would depend on the background loader's timing: it starts again, waiting longer. */
juce::uint64 hashScene (const ChecksumScene& scene, juce::uint64 hash)
{
    constexpr int blocksToRender = 900, maximumBlock = 256;

    for (int attempt = 1;; ++attempt)
    {
        marlit::ZR5MarlitAudioProcessor processor;
        processor.getSpeaker().setSeed (3);
        if (scene.channels == 1)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::mono());
            processor.setBusesLayout (layout);
        }

        if (scene.allOn)
            setAllOn (processor);

        processor.setRateAndBufferSizeDetails (scene.rate, maximumBlock);
        processor.prepareToPlay (scene.rate, maximumBlock);
        if (scene.allOn)
            juce::Thread::sleep (100 * attempt);

        juce::AudioBuffer<float> buffer (scene.channels, maximumBlock);
        juce::MidiBuffer midi;
        juce::uint64 sceneHash = hash;
        const auto& input = Chain::inputCycle();
        int position = 0;
        bool complete = true;

        for (int b = 0; b < blocksToRender; ++b)
        {
            for (const auto& [block, change] : scene.changes)
                if (block == b)
                    setParameter (processor, change.first, change.second);

            const int length = scene.blocks[(size_t) b % scene.blocks.size()];
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), scene.channels, 0,
                                            length);
            const bool silent = b >= blocksToRender / 3 && b < blocksToRender / 2;
            for (int ch = 0; ch < scene.channels; ++ch)
                for (int i = 0; i < length; ++i)
                    block.setSample (
                        ch, i,
                        silent ? 0.0f
                               : 1.5f
                                * input[(size_t) ch]
                                       [(size_t) ((position + i) % Chain::inputCycleLength)]);
            position += length;
            processor.processBlock (block, midi);

            if (b == 0 && scene.allOn && processor.getSpeaker().getCurrentImpulseSize() <= 16)
            {
                complete = false;
                break;
            }

            for (int ch = 0; ch < scene.channels; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    juce::uint32 bits;
                    const float x = block.getSample (ch, i);
                    std::memcpy (&bits, &x, sizeof (bits));
                    sceneHash = (sceneHash ^ bits) * 1099511628211ull;
                }
        }

        if (complete || attempt == 5)
            return sceneHash;
    }
}

/** A hash of fixed renders through the whole chain: at its defaults, with every stage on, with
    automation that moves every ramp, in odd block lengths, in mono. An optimisation must keep it.
 */
juce::uint64 renderChecksum()
{
    const std::vector<int> steady { 128 }, odd { 128, 61, 256, 7, 1, 200 };
    // The speaker's response is installed by a background loader once the stage first runs, so
    // only scenes that start with the speaker on may switch it.
    using Changes = std::vector<std::pair<int, std::pair<const char*, float>>>;
    Changes moves {
        { 50, { ids::driveAmount, 12.0f } }, { 90, { ids::driveMode, 0.0f } },
        { 120, { ids::cutoff, 700.0f } },    { 160, { ids::resonance, 0.97f } },
        { 200, { ids::dark, 0.3f } },        { 230, { ids::bright, 6.0f } },
        { 330, { ids::resonance, 0.3f } },   { 360, { ids::cutoff, 18000.0f } },
        { 480, { ids::driveAmount, 1.0f } }, { 520, { ids::dark, 1.0f } },
        { 540, { ids::bright, 1.0f } },      { 750, { ids::reverbAmount, 0.0f } },
        { 780, { ids::chorus, 0.0f } },
    };
    Changes movesWithSpeaker = moves;
    movesWithSpeaker.push_back ({ 600, { ids::speaker, 0.0f } });
    movesWithSpeaker.push_back ({ 700, { ids::speaker, 1.0f } });

    const ChecksumScene scenes[] {
        { 48000.0, 2, false, steady, {} }, { 48000.0, 2, true, steady, {} },
        { 44100.0, 2, false, odd, moves }, { 96000.0, 2, true, odd, movesWithSpeaker },
        { 44100.0, 1, false, odd, moves }, { 44100.0, 1, true, odd, movesWithSpeaker },
    };

    juce::uint64 hash = 14695981039346656037ull;
    for (const auto& scene : scenes)
        hash = hashScene (scene, hash);
    return hash;
}
} // namespace

// "marlit_bench --profile all|defaults|idle N" renders N blocks of one chain and exits, for
// profilers; idle is every stage on after 20 s of silent input.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc == 2 && std::string (argv[1]) == "--checksum")
    {
        std::printf ("%016llx\n", (unsigned long long) renderChecksum());
        return 0;
    }

    if (argc == 4 && std::string (argv[1]) == "--profile")
    {
        const std::string scene = argv[2];
        Chain chain (48000.0, scene == "defaults");
        if (scene == "idle")
        {
            chain.silent = true;
            for (int b = 0; b < 20 * 48000 / 128; ++b)
                chain.render();
        }
        profiledBlocks (chain, std::atoi (argv[3]));
        return 0;
    }

    reportMemory();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
