#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

class TestSynthAudioProcessor;

/** Loads a preset file into the processor: its parameters, then its other values.

    Does nothing when the path is empty, names a folder or a missing file, or does not parse.
*/
void loadPresetFile (TestSynthAudioProcessor& processor, const juce::File& presetFile);

} // namespace zr5
