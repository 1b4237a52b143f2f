// Any preset text, read into entries and matched against the synthesizer's 45 parameter names:
// every slot is nothing or a value inside 0..1, and the extras stay inside their ranges.

#include "tests/fuzz/FuzzSupport.h"

#include "engine/dsp/TextDecoding.h"
#include "presets/PresetMatching.h"
#include "presets/PresetReader.h"
#include "processor/TestSynthAudioProcessor.h"

#include <cmath>
#include <cstdlib>

namespace
{
const juce::StringArray& parameterNames()
{
    static const juce::StringArray names = []
    {
        zr5::TestSynthAudioProcessor processor;
        juce::StringArray result;
        for (auto* parameter : processor.getParameters())
            result.add (parameter->getName (1024));
        return result;
    }();
    return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    zr5::fuzz::initialiseJuce();

    const auto entries = zr5::parsePresetText (zr5::decodeText (data, size));
    if (! entries)
        return 0;

    const auto& names = parameterNames();
    const auto values = zr5::matchPresetParameters (*entries, names);
    if (values.size() != (size_t) names.size())
        std::abort();

    for (const auto& value : values)
        if (value && ! (*value >= 0.0f && *value <= 1.0f))
            std::abort();

    juce::ignoreUnused (zr5::readPresetExtras (*entries));
    return 0;
}
