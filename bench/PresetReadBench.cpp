// Reading a crafted preset file of one value of a megabyte, as a click on it reads it on the
// message thread and an import reads each entry (tests/support/CraftedPresets.h: an entity and a
// megabyte of text, a run of "e", exponent-like values, long exponents, a repeated attribute,
// floods of "&amp;" and "&#38;"). Built a character at a time, such a value took seconds; read
// in pieces, it must take well under a frame.

#include "presets/PresetReader.h"

#include "tests/support/CraftedPresets.h"

#include <benchmark/benchmark.h>

namespace
{
void craftedPresetRead (benchmark::State& state)
{
    const auto [name, text] = test::craftedMegabytePresets()[(size_t) state.range (0)];
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zr5-crafted-preset", ".kivo");
    file.replaceWithData (text.data(), text.size());

    for (auto _ : state)
        benchmark::DoNotOptimize (zr5::readPresetEntries (file));

    state.SetLabel (name);
    state.SetBytesProcessed (state.iterations() * (int64_t) text.size());
    file.deleteFile();
}
BENCHMARK (craftedPresetRead)->DenseRange (0, 6)->Unit (benchmark::kMillisecond);
} // namespace
