// Arbitrary MIDI into the synthesizer: the input is read as (position, status, data1, data2)
// records, short and malformed messages included.

#include "tests/fuzz/FuzzSupport.h"

#include "processor/TestSynthAudioProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    zr5::fuzz::initialiseJuce();

    static zr5::TestSynthAudioProcessor processor;
    static const bool prepared = (zr5::fuzz::prepareForFuzzing (processor), true);
    juce::ignoreUnused (prepared);

    juce::MidiBuffer midi;
    for (std::size_t i = 0; i + 1 < size; i += 4)
    {
        const int position = data[i] % 64;
        const int length = (int) std::min<std::size_t> (3, size - i - 1);
        midi.addEvent (data + i + 1, length, position);
    }

    zr5::fuzz::renderSomeBlocks (processor, midi, 2);
    return 0;
}
