// Render cost of the synthesizer's processor, as multiples of real time on one core: an eight-note
// chord held, and a fast mono line with glide, at 48 kHz in blocks of 128 samples. Each comes with
// the default sound and with a moving one (filter envelope, LFO on the cutoff, FM, detune and a
// half mix), where no per-sample value rests; then the chord and a fast poly line (a new note every
// 32 ms, as an arpeggio plays) with the whole master chain on: echo, reverb, chorus, drive and
// speaker; and the cost of an idle instance and of one held note against the chord's, beside
// their targets. Before the benchmarks run, the program prints the heap memory of one whole
// processor after prepare at 48 and 96 kHz. "zr5_bench --checksum" prints a hash of a fixed render
// instead, to check that an optimisation keeps the output.

#include "bench/HeapAccounting.h"
#include "processor/TestSynthAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
/** The eight-note chord every chord benchmark holds. */
constexpr int chordNotes[] { 48, 52, 55, 59, 62, 65, 69, 72 };

struct Rig
{
    explicit Rig (bool moving, bool mono, bool fullChain = false, double rate = sampleRate)
    {
        processor.engine.setRandomSeed (1);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        processor.outputDipRequested = false;

        if (fullChain)
        {
            set ("FXAMNT", 0.3f);
            set ("DELAYTIMEC", 0.3f);
            set ("REVAMNT", 0.6f);
            set ("REVTIME", 0.8f);
            set ("DRIVE", 10.0f);
            set ("DRIVEONOFF", 1.0f);
            set ("CONVAMNT", 1.0f);
            set ("BASSBOOST", 2.0f);
            set ("HIGHBOOST", 1.5f);
            processor.chorusAmount = 1.0f;
            processor.chaosAmount = 0.3f;
            waitForSpeakerImpulse();
        }

        if (moving)
        {
            set ("FILTERFREQ", 1200.0f);
            set ("FILTERRES", 0.4f);
            set ("FILTEREG", 0.5f);
            set ("DECAY", 0.6f);
            set ("SUSTAIN", 0.4f);
            set ("LFOMOD", 0.5f);
            set ("LFOFREQ", 3.0f);
            set ("FM", 0.8f);
            set ("DETUNE2", 0.2f);
            set ("OSCMIX", 0.5f);
            set ("DRIFTAMNT", 0.6f);
        }

        if (mono)
        {
            set ("MONOPOLYSLIDER", 0.0f);
            set ("GLIDEMOD", 0.05f);
        }
    }

    /** Renders until the speaker's background loader has installed its impulse (at most 5 s). */
    void waitForSpeakerImpulse()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        while (processor.engine.getFxChain().getSpeaker().getCurrentImpulseSize() <= 16
               && juce::Time::getMillisecondCounter() < deadline)
        {
            block();
            juce::Thread::sleep (1);
        }
    }

    void set (const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void block()
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    zr5::TestSynthAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

/** Renders both scenes with both sounds for a few seconds and hashes every output sample's bits:
    the same number before and after a change means the change kept the output.
*/
juce::uint64 renderChecksum()
{
    juce::uint64 hash = 14695981039346656037ull;
    auto mix = [&hash] (const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                juce::uint32 bits;
                const float x = b.getSample (ch, i);
                std::memcpy (&bits, &x, sizeof (bits));
                hash = (hash ^ bits) * 1099511628211ull;
            }
    };

    for (bool moving : { false, true })
        for (bool mono : { false, true })
        {
            Rig rig (moving, mono);
            const int line[] { 48, 55, 60, 63, 67, 72, 67, 63 };
            for (int block = 0; block < 1500; ++block)
            {
                if (block % 12 == 0)
                {
                    const int note = line[(block / 12) % 8];
                    rig.midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 5);
                    if (block % 96 == 48)
                        rig.midi.addEvent (
                            juce::MidiMessage::noteOff (1, line[(block / 12 + 7) % 8]), 70);
                }
                rig.block();
                mix (rig.buffer);
            }
        }

    return hash;
}

void reportRealTime (benchmark::State& state)
{
    state.counters["x_realtime"] = benchmark::Counter (
        (double) state.iterations() * blockSize / sampleRate, benchmark::Counter::kIsRate);
}

void chord (benchmark::State& state)
{
    Rig rig (state.range (0) != 0, false, state.range (1) != 0);
    for (int note : chordNotes)
        rig.midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    for (int i = 0; i < 400; ++i) // past the attack and decay
        rig.block();

    for (auto _ : state)
        rig.block();

    reportRealTime (state);
}

/** No notes at all, the default sound's tails died away; then one held note. Each figure is
    against the chord's: an instance should cost what it plays. */
void idle (benchmark::State& state)
{
    Rig rig (false, false);
    if (state.range (0) != 0)
        rig.midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    for (int i = 0; i < 4000; ++i) // past the attack, or past every tail
        rig.block();

    for (auto _ : state)
        rig.block();

    reportRealTime (state);
}

/** A new note every 12 blocks (32 ms), releasing the previous one: legato in mono mode; in poly
    mode the released notes' tails still sound, as under an arpeggio. */
void playLine (benchmark::State& state, Rig& rig)
{
    const int line[] { 48, 55, 60, 63, 67, 72, 67, 63 };
    int step = 0, blocks = 0, sounding = -1;

    for (auto _ : state)
    {
        if (blocks++ % 12 == 0)
        {
            const int note = line[step++ % 8];
            rig.midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 5);
            if (sounding >= 0)
                rig.midi.addEvent (juce::MidiMessage::noteOff (1, sounding), 40);
            sounding = note;
        }
        rig.block();
    }

    reportRealTime (state);
}

void polyLine (benchmark::State& state)
{
    Rig rig (false, false, state.range (0) != 0);
    playLine (state, rig);
}

/** The targets that need no peer, measured here: an idle instance (no notes, tails died away)
    at most a tenth of the 8-note chord's cost, one held note at most a quarter. The three
    instances render a block each in turn, so a drift of the machine's speed hits all three;
    each block's cost is the rendering thread's CPU time. */
void costShares (benchmark::State& state)
{
    Rig chordRig (false, false), idleRig (false, false), noteRig (false, false);
    for (int note : chordNotes)
        chordRig.midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    noteRig.midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    for (int i = 0; i < 4000; ++i) // past the attacks, or past every tail
    {
        chordRig.block();
        idleRig.block();
        noteRig.block();
    }

    auto cpuSeconds = []
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    };
    double chordCost = 0.0, idleCost = 0.0, noteCost = 0.0;

    for (auto _ : state)
        for (auto [rig, cost] :
             { std::pair { &chordRig, &chordCost }, std::pair { &idleRig, &idleCost },
               std::pair { &noteRig, &noteCost } })
        {
            const double start = cpuSeconds();
            rig->block();
            *cost += cpuSeconds() - start;
        }

    const double idleShare = idleCost / chordCost, noteShare = noteCost / chordCost;
    state.counters["idle_of_chord"] = idleShare;
    state.counters["idle_target"] = 0.1;
    state.counters["note_of_chord"] = noteShare;
    state.counters["note_target"] = 0.25;
    state.SetLabel (std::string ("idle ") + (idleShare <= 0.1 ? "met" : "missed") + ", one note "
                    + (noteShare <= 0.25 ? "met" : "missed")
                    + "; the ratios to synthv1 come from bench/compare-peers.sh");
}

/** Heap of one processor after its prepare, and once the speaker's impulse is installed. */
void reportMemory()
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        const auto before = zr5::bench::liveHeapBytes();
        auto rig = std::make_unique<Rig> (false, false, false, rate);
        const auto prepared = zr5::bench::liveHeapBytes();
        rig->waitForSpeakerImpulse();
        juce::Thread::sleep (200);
        const auto settled = zr5::bench::liveHeapBytes();
        std::printf (
            "Processor memory at %.0f Hz: %.2f MB after prepare, %.2f MB with the speaker's "
            "impulse installed\n",
            rate, (double) (prepared - before) / 1.0e6, (double) (settled - before) / 1.0e6);
    }
}

/** Renders blocks for a profiler to count (valgrind --toggle-collect='*profiledBlocks*'). */
__attribute__ ((noinline)) void profiledBlocks (Rig& rig, int blocks)
{
    for (int b = 0; b < blocks; ++b)
        rig.block();
}

/** Adds block number b's events of an arpeggio as a host plays one: a triad every 16th at 120 bpm
    (C, A minor, F, G, a chord a beat), half a 16th long, accented on the beat. */
void addArpeggio (juce::MidiBuffer& midi, int b)
{
    constexpr int triads[4][3] { { 60, 64, 67 }, { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 } };
    constexpr int step = (int) sampleRate / 8;
    const int start = b * blockSize, end = start + blockSize;

    for (int i = std::max (0, start / step - 1); i * step < end; ++i)
        for (const int note : triads[(i / 4) % 4])
        {
            const int on = i * step, off = on + step / 2;
            if (on >= start)
                midi.addEvent (
                    juce::MidiMessage::noteOn (1, note, (juce::uint8) (i % 4 == 0 ? 110 : 85)),
                    on - start);
            if (off >= start && off < end)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), off - start);
        }
}

/** Renders the arpeggio's blocks first to first + count. */
void playArpeggio (Rig& rig, int first, int count)
{
    for (int b = first; b < first + count; ++b)
    {
        addArpeggio (rig.midi, b);
        rig.block();
    }
}

/** The arpeggio's blocks from first on, as a profiler counts them. */
__attribute__ ((noinline)) void profiledBlocksOfTheArpeggio (Rig& rig, int first, int count)
{
    playArpeggio (rig, first, count);
}

/** "--profile idle|note|chord|arp N": N blocks of an idle instance (its tails died away), of one
    held note, of the eight-note chord or of the arpeggio, after the same lead-in as the
    benchmarks' (the arpeggio's, a second of itself). */
int profile (const juce::String& scene, int blocks)
{
    if (scene != "idle" && scene != "note" && scene != "chord" && scene != "arp")
        return 1;

    Rig rig (false, false);
    if (scene == "arp")
    {
        constexpr int leadIn = (int) sampleRate / blockSize;
        playArpeggio (rig, 0, leadIn);
        profiledBlocksOfTheArpeggio (rig, leadIn, blocks);
        return 0;
    }

    if (scene == "note")
        rig.midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    if (scene == "chord")
        for (int note : chordNotes)
            rig.midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    for (int i = 0; i < 4000; ++i)
        rig.block();

    profiledBlocks (rig, blocks);
    return 0;
}

void monoLine (benchmark::State& state)
{
    Rig rig (state.range (0) != 0, true);
    playLine (state, rig);
}
} // namespace

BENCHMARK (chord)
    ->ArgNames ({ "moving", "fullchain" })
    ->Args ({ 0, 0 })
    ->Args ({ 1, 0 })
    ->Args ({ 0, 1 })
    ->MinTime (2.0);
BENCHMARK (idle)->ArgName ("notes")->Arg (0)->Arg (1)->MinTime (2.0);
BENCHMARK (monoLine)->ArgName ("moving")->Arg (0)->Arg (1)->MinTime (2.0);
BENCHMARK (polyLine)->ArgName ("fullchain")->Arg (0)->Arg (1)->MinTime (2.0);
BENCHMARK (costShares)->MinTime (3.0);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc > 1 && juce::String (argv[1]) == "--checksum")
    {
        std::printf ("%016llx\n", (unsigned long long) renderChecksum());
        return 0;
    }

    if (argc == 4 && juce::String (argv[1]) == "--profile")
        return profile (argv[2], juce::String (argv[3]).getIntValue());

    reportMemory();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
