// The audio thread never allocates: this executable counts every operator new while a test asks.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void* allocate (std::size_t size)
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}

void* operator new[] (std::size_t size)
{
    return allocate (size);
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete[] (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace zr5
{

TEST (Allocation, EngineRendersWithoutAllocating)
{
    // The counter sees allocations at all.
    counting = true;
    auto probe = std::make_unique<int> (1);
    counting = false;
    ASSERT_EQ (allocations.exchange (0), 1);

    test::EngineRig rig (48000.0, 256);
    test::EngineValues::set (rig.values.p.lfoFadeAmount, 0.3f);
    test::EngineValues::set (rig.values.p.glideMod, 0.2f);

    juce::MidiBuffer midi[4];
    for (int note = 40; note < 52; ++note) // more notes than voices: stealing
        midi[0].addEvent (juce::MidiMessage::noteOn (1, note, 0.7f), note - 40);
    midi[1].addEvent (juce::MidiMessage::pitchWheel (1, 12000), 10);
    midi[1].addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 20);
    for (int note = 40; note < 52; ++note)
        midi[2].addEvent (juce::MidiMessage::noteOff (1, note), 100);
    midi[3].addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
    midi[3].addEvent (juce::MidiMessage::allNotesOff (1), 50);

    juce::AudioBuffer<float> buffer (2, 256);
    auto run = [&]
    {
        for (auto& events : midi)
        {
            buffer.clear();
            rig.engine.process (buffer, events, buffer);
        }
        for (int block = 0; block < 20; ++block)
        {
            juce::MidiBuffer none;
            rig.engine.process (buffer, none, buffer);
        }
    };

    run(); // the first pass may size what prepare could not know
    for (int mode : { 1, 0 })
    {
        rig.engine.applyVoiceMode (mode);
        counting = true;
        run();
        rig.engine.bypassActive = true;
        run();
        rig.engine.bypassActive = false;
        run();
        counting = false;
        EXPECT_EQ (allocations.load(), 0) << "voice mode " << mode;
        rig.engine.resumeAfterBypass();
    }
}

} // namespace zr5
