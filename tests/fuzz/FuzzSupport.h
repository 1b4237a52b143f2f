#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>

namespace zr5::fuzz
{

/** Starts JUCE once for the whole fuzzing run and points the settings folder at a scratch one. */
void initialiseJuce();

/** Prepares a processor that lives for the whole run, as a host activates an instance once. */
void prepareForFuzzing (juce::AudioProcessor& processor);

/** Renders a few blocks on a prepared processor, failing on a non-finite sample. */
void renderSomeBlocks (juce::AudioProcessor& processor, juce::MidiBuffer& midi, int numBlocks = 3);

} // namespace zr5::fuzz
