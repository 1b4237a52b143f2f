/*
 * Gives the fuzzers one process-wide JUCE start and a processor run whose failure is an abort; the
 * start comes first, then one prepare, then any number of renders on the same instance.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdlib>

namespace zr5::fuzz
{

void initialiseJuce()
{
    static const bool initialised = []
    {
        const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("zr5-fuzz-home");
        scratch.createDirectory();
        // Set before JUCE starts, so whatever reads it during the run finds the scratch folder.
        setenv ("XDG_CONFIG_HOME", scratch.getFullPathName().toRawUTF8(), 1);
        juce::initialiseJuce_GUI();
        return true;
    }();
    juce::ignoreUnused (initialised);
}

namespace
{
constexpr int blockSize = 64;
} // namespace

void prepareForFuzzing (juce::AudioProcessor& processor)
{
    processor.setRateAndBufferSizeDetails (44100.0, blockSize);
    processor.prepareToPlay (44100.0, blockSize);
}

void renderSomeBlocks (juce::AudioProcessor& processor, juce::MidiBuffer& midi, int numBlocks)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        // The caller's events reach the first block only, and the buffer comes back empty.
        midi.clear();

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    std::abort();
    }
}

} // namespace zr5::fuzz
