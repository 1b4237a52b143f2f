// Any block a host hands back as saved state of the effect, restored into one live instance.

#include "tests/fuzz/FuzzSupport.h"

#include "marlit/ZR5MarlitAudioProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    zr5::fuzz::initialiseJuce();

    static marlit::ZR5MarlitAudioProcessor processor;
    static const bool prepared = (zr5::fuzz::prepareForFuzzing (processor), true);
    juce::ignoreUnused (prepared);

    processor.setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    juce::MidiBuffer midi;
    zr5::fuzz::renderSomeBlocks (processor, midi);
    return 0;
}
