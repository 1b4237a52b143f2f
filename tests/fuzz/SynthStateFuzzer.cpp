// Any block a host hands back as saved state: the synthesizer restores what it can, saves again
// and keeps rendering finite audio. One live instance takes every input, as a host restores
// states into an instance that is already running.

#include "tests/fuzz/FuzzSupport.h"

#include "processor/TestSynthAudioProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    zr5::fuzz::initialiseJuce();

    static zr5::TestSynthAudioProcessor processor;
    static const bool prepared = (zr5::fuzz::prepareForFuzzing (processor), true);
    juce::ignoreUnused (prepared);

    processor.setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    zr5::fuzz::renderSomeBlocks (processor, midi);
    return 0;
}
