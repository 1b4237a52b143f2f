// A host's audio thread for the editor tests: it plays the loaded instances while the message
// thread opens, resizes and closes their editors.

#pragma once

#include "tests/support/RealtimeWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace test
{

/** Processes every instance in turn, one block each per block period, as a sound card would ask
    for them: chords for an instrument, a tone for an effect. It watches itself with the real-time
    watch, which sees inside the bundles too (they allocate and lock through this program's
    functions).

    The framework's plug-in wrapper does two things on every block in every plug-in built with
    it: it takes the processor's callback lock, and it copies each input bus's channel map, which
    allocates. So a warm-up first allows the locks it sees, then a quiet stretch counts the
    allocations a round of blocks makes by itself. While the test drives the editors, the thread
    must take no other lock and allocate exactly that many times per round: nothing that happens on
    the message thread may add to it.
*/
class HostAudioThread
{
public:
    struct Result
    {
        long blocks = 0;
        long badBlocks = 0;
        juce::String firstBad;
        double longestCallMs = 0.0;
        /** What a round of blocks allocates by itself (the framework's wrapper), measured before
            the test starts. */
        int allocationsPerRound = 0;
        zr5::test::RealtimeReport watch;

        /** The allocations and locks beyond the quiet rounds' own. */
        int extraAllocations() const noexcept
        {
            return watch.allocations - allocationsPerRound * (int) rounds;
        }
        long rounds = 0;
    };

    HostAudioThread (std::vector<juce::AudioPluginInstance*> instances, bool playNotes,
                     int blockSize = 256, double rate = 48000.0)
        : plugins (std::move (instances))
        , notes (playNotes)
        , block (blockSize)
        , period (std::chrono::microseconds ((long long) (1.0e6 * blockSize / rate)))
    {
    }

    ~HostAudioThread() { stop(); }

    void start()
    {
        running = true;
        thread = std::thread ([this] { run(); });
        // The warm-up is done before the test touches an editor.
        while (! warmedUp.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    /** Stops and joins; the result is complete afterwards. */
    const Result& stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
        return result;
    }

    /** The quiet rounds allocated the same number of times each and took no lock beyond the
        warm-up's: the count per round is the framework's, not a start-up's. */
    bool quietRoundsWereSteady() const noexcept
    {
        return quietRemainder == 0 && quietLockWaits == 0;
    }

private:
    void run()
    {
        const int channels = 2;
        std::vector<juce::AudioBuffer<float>> buffers;
        for (auto* plugin : plugins)
            buffers.emplace_back (juce::jmax (channels, plugin->getTotalNumInputChannels(),
                                              plugin->getTotalNumOutputChannels()),
                                  block);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        // A host's audio thread runs at a real-time priority where the system allows it, so the
        // message thread's work cannot simply push it aside.
        sched_param priority {};
        priority.sched_priority = 50;
        pthread_setschedparam (pthread_self(), SCHED_FIFO, &priority);

        constexpr int quietRounds = 64;
        // Made before any watch starts (a function object of this size allocates).
        const std::function<void()> warmUp = [&]
        { playRounds (buffers, midi, quietRounds, false); };
        {
            zr5::test::RealtimeWatch quiet;
            quiet.allowLocksTakenBy (warmUp);
            playRounds (buffers, midi, quietRounds, false);
            const auto report = quiet.finish();
            result.allocationsPerRound = report.allocations / quietRounds;
            quietRemainder = report.allocations % quietRounds;
            quietLockWaits = report.lockWaits;
        }

        zr5::test::RealtimeWatch watch;
        watch.allowLocksTakenBy (warmUp);
        warmedUp = true;

        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            playRounds (buffers, midi, 1, true);
            ++result.rounds;
            next += period;
            const auto now = std::chrono::steady_clock::now();
            if (next < now)
                next = now; // late: the next block is asked for at once, as a card would
            std::this_thread::sleep_until (next);
        }

        result.watch = watch.finish();
    }

    void playRounds (std::vector<juce::AudioBuffer<float>>& buffers, juce::MidiBuffer& midi,
                     int count, bool measured)
    {
        for (int i = 0; i < count; ++i)
            playOneRound (buffers, midi, measured);
    }

    void playOneRound (std::vector<juce::AudioBuffer<float>>& buffers, juce::MidiBuffer& midi,
                       bool measured)
    {
        for (size_t p = 0; p < plugins.size(); ++p)
        {
            auto& buffer = buffers[p];
            buffer.clear();
            midi.clear();

            if (notes)
            {
                // A chord every 32 blocks, released 20 blocks later.
                static constexpr int chord[] { 48, 55, 60, 64 };
                const auto step = round % 32;
                for (int note : chord)
                {
                    if (step == 0)
                        midi.addEvent (
                            juce::MidiMessage::noteOn (1, note + (int) p, (juce::uint8) 100), 7);
                    else if (step == 20)
                        midi.addEvent (juce::MidiMessage::noteOff (1, note + (int) p), 11);
                }
            }
            else
            {
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (
                            ch, i,
                            0.4f * std::sin ((float) ((round * block + i) % 48000) * 0.0577f));
            }

            const auto before = std::chrono::steady_clock::now();
            plugins[p]->processBlock (buffer, midi);
            const auto took = std::chrono::duration<double, std::milli> (
                                  std::chrono::steady_clock::now() - before)
                                  .count();

            if (measured)
            {
                result.longestCallMs = juce::jmax (result.longestCallMs, took);
                ++result.blocks;
                const auto bad = firstBadSample (buffer);
                if (bad.isNotEmpty())
                {
                    if (result.firstBad.isEmpty())
                        result.firstBad = bad;
                    ++result.badBlocks;
                }
            }
        }

        ++round;
    }

    /** Not finite or beyond +-8 (a reset or a glitch of the output); empty when all is well.
        Describing a bad sample allocates, which only a failing test does. */
    static juce::String firstBadSample (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto* data = buffer.getReadPointer (ch);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (data[i]) || std::abs (data[i]) > 8.0f)
                    return "channel " + juce::String (ch) + " sample " + juce::String (i) + ": "
                        + juce::String (data[i]);
        }
        return {};
    }

    std::vector<juce::AudioPluginInstance*> plugins;
    bool notes;
    int block;
    std::chrono::microseconds period;
    std::thread thread;
    std::atomic<bool> running { false }, warmedUp { false };
    long round = 0;
    int quietRemainder = 0, quietLockWaits = 0;
    Result result;
};

} // namespace test
