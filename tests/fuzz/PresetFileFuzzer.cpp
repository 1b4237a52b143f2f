// Any file offered as a preset: the reader takes what it can and the processor keeps rendering.

#include "tests/fuzz/FuzzSupport.h"

#include "processor/PresetLoading.h"
#include "processor/TestSynthAudioProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    zr5::fuzz::initialiseJuce();

    static zr5::TestSynthAudioProcessor processor;
    static const bool prepared = (zr5::fuzz::prepareForFuzzing (processor), true);
    juce::ignoreUnused (prepared);
    static const auto file = juce::File::createTempFile (".kivo");

    file.replaceWithData (data, size);
    zr5::loadPresetFile (processor, file);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0);
    zr5::fuzz::renderSomeBlocks (processor, midi, 2);
    return 0;
}
