#include "processor/PresetLoading.h"

#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

void loadPresetFile (TestSynthAudioProcessor&, const juce::File& presetFile)
{
    if (! presetFile.existsAsFile())
        return;

    // Reading the preset format arrives with the preset library.
}

} // namespace zr5
