#pragma once

// MIDI in/out fixture of the arpeggiator tests: notes scheduled at absolute sample times go in,
// blocks run with an optional host position, and every event that comes out is kept with its
// absolute sample time.

#include "engine/midi/Arpeggiator.h"

#include "tests/support/RealtimeWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zr5::test
{

struct MidiEvent
{
    juce::int64 time;
    int status, data1, data2;

    bool isNoteOn() const { return (status & 0xf0) == 0x90 && data2 > 0; }
    bool isNoteOff() const { return (status & 0xf0) == 0x80; }
    bool isAllNotesOff() const { return (status & 0xf0) == 0xb0 && data1 == 123; }
};

using Events = std::vector<MidiEvent>;

inline Events noteOns (const Events& events)
{
    Events result;
    for (auto& e : events)
        if (e.isNoteOn())
            result.push_back (e);
    return result;
}

inline std::vector<int> noteOnNumbers (const Events& events)
{
    std::vector<int> notes;
    for (auto& e : noteOns (events))
        notes.push_back (e.data1);
    return notes;
}

class ArpRig
{
public:
    /** A prepared arpeggiator, on, free-running, with the switching flushes already sent. */
    explicit ArpRig (double rate = 44100.0, int blockSize = 512)
        : sampleRate (rate)
        , block (blockSize)
    {
        settings.isOn = 1.0f;
        settings.sync = 0.0f;
        arp.setRandomSeed (7);
        arp.onSweepDone = true;
        arp.offSweepDone = true;
        arp.prepare (rate);
        buffer.ensureSize (8192);
    }

    void press (int note, int velocity = 100, juce::int64 at = -1)
    {
        schedule (0x90, note, velocity, at);
    }
    void release (int note, juce::int64 at = -1) { schedule (0x80, note, 0, at); }
    void schedule (int status, int data1, int data2, juce::int64 at = -1)
    {
        input.push_back ({ at < 0 ? now : at, status, data1, data2 });
    }

    /** Runs blocks of the rig's size; returns what came out. */
    Events run (int numBlocks)
    {
        Events out;
        for (int b = 0; b < numBlocks; ++b)
            runBlock (block, out);
        return out;
    }

    /** Runs whole blocks until at least the given number of samples has passed. */
    Events runFor (juce::int64 samples) { return run ((int) ((samples + block - 1) / block)); }

    void runBlock (int numSamples, Events& out)
    {
        buffer.clear();
        for (auto& e : input)
            if (e.time >= now && e.time < now + juce::jmax (1, numSamples))
            {
                const juce::uint8 bytes[] { (juce::uint8) e.status, (juce::uint8) e.data1,
                                            (juce::uint8) e.data2 };
                buffer.addEvent (bytes, 3, (int) (e.time - now));
            }

        const auto where = position();
        {
            RealtimeWatch watch;
            arp.process (numSamples, buffer, where);
            allocationsInProcess += watch.finish().allocations;
        }
        eventsOut += buffer.getNumEvents();

        for (const auto m : buffer)
        {
            EXPECT_TRUE (m.samplePosition >= 0 && m.samplePosition < juce::jmax (1, numSamples))
                << m.samplePosition;
            out.push_back ({ now + m.samplePosition, m.data[0], m.numBytes > 1 ? m.data[1] : -1,
                             m.numBytes > 2 ? m.data[2] : -1 });
        }
        now += numSamples;
    }

    /** The host's position at the start of the current block, when the rig gives one. */
    juce::Optional<juce::AudioPlayHead::PositionInfo> position() const
    {
        if (! hostGivesPosition)
            return {};

        juce::AudioPlayHead::PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        const auto ppq = ppqAtPlayStart + (double) (now - playStart) / sampleRate * bpm / 60.0;
        if (playing)
        {
            info.setPpqPosition (ppq);
            info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        }
        return info;
    }

    /** Host transport: starts playing at the current sample from a musical position. */
    void play (double fromPpq = 0.0)
    {
        hostGivesPosition = true;
        playing = true;
        playStart = now;
        ppqAtPlayStart = fromPpq;
    }

    void stop() { playing = false; }

    ArpSettings settings;
    Arpeggiator arp { settings };
    double sampleRate;
    int block;
    juce::int64 now = 0;

    bool hostGivesPosition = false;
    bool playing = false;
    double bpm = 120.0;
    juce::int64 playStart = 0;
    double ppqAtPlayStart = 0.0;

    /** Heap allocations made inside the arpeggiator's process calls, and events it gave out. */
    int allocationsInProcess = 0;
    int eventsOut = 0;

private:
    Events input;
    juce::MidiBuffer buffer;
};

} // namespace zr5::test
