// Every factory sound within one level window, as a musician plays it: a single note neither
// lost next to the others nor much louder, and a full chord never past full scale. Measured with
// no editor open (a host's load) and with the preset's own chorus, LFO fade, chaos and
// arpeggiator settings applied (the open editor's load).

#include "tools/PresetLevelMeter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace zr5
{

namespace
{
const char* nameOf (PresetExtrasUse use)
{
    return use == PresetExtrasUse::hostOnly ? "no editor" : "editor open";
}

void expectInsideWindow (const juce::String& name, const juce::File& file)
{
    for (const auto use : { PresetExtrasUse::hostOnly, PresetExtrasUse::withEditor })
    {
        const auto levels = measurePresetLevels (file, use);
        const auto where = name + " (" + nameOf (use) + ")";

        EXPECT_GE (levels.note, LevelWindow::quietestNote)
            << where << ": a single C4 peaks at " << levels.note << " dBFS";
        EXPECT_LE (levels.note, LevelWindow::loudestNote)
            << where << ": a single C4 peaks at " << levels.note << " dBFS";
        EXPECT_LE (levels.chord, LevelWindow::loudestChord)
            << where << ": the eight-note chord peaks at " << levels.chord << " dBFS";
    }
}

/** The factory content as this build defines it, written once per test program. */
const FactoryPresetFiles& factoryFiles()
{
    static const FactoryPresetFiles files;
    return files;
}

class FactoryLevelsTest : public ::testing::TestWithParam<size_t>
{
};

std::string testNameOf (const ::testing::TestParamInfo<size_t>& info)
{
    std::string name;
    for (const char c : std::string (factoryPresets()[info.param].name))
        if (std::isalnum ((unsigned char) c))
            name += c;
    return name;
}
} // namespace

TEST_P (FactoryLevelsTest, NoteAndChordStayInsideTheLevelWindow)
{
    const auto preset = factoryPresets()[GetParam()];
    expectInsideWindow (preset.name, factoryFiles().fileOf (preset));
}

INSTANTIATE_TEST_SUITE_P (FactoryPresets, FactoryLevelsTest,
                          ::testing::Range ((size_t) 0, factoryPresets().size()), testNameOf);

// The sound RESET gives: every parameter at its default.
TEST (InitPresetLevels, StayInsideTheLevelWindow)
{
    expectInsideWindow ("INIT", factoryFiles().initPreset());
}

} // namespace zr5
