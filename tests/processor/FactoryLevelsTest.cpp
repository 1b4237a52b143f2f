// Every factory sound within one level window, as a musician plays it: a single note neither
// lost next to the others nor much louder, and a full chord never past full scale. The processor
// takes a preset's chorus, LFO fade, chaos and arpeggiator settings with its parameters, so the
// sound measured is the one every host plays, with an editor open or not; and a fresh instance's
// chord, with the default preset its first prepare loads, stays under full scale too.

#include "tools/PresetLevelMeter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace zr5
{

namespace
{
void expectInsideWindow (const juce::String& name, const juce::File& file)
{
    const auto levels = measurePresetLevels (file);

    EXPECT_GE (levels.note, LevelWindow::quietestNote)
        << name << ": a single C4 peaks at " << levels.note << " dBFS";
    EXPECT_LE (levels.note, LevelWindow::loudestNote)
        << name << ": a single C4 peaks at " << levels.note << " dBFS";
    EXPECT_LE (levels.chord, LevelWindow::loudestChord)
        << name << ": the eight-note chord peaks at " << levels.chord << " dBFS";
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

// What a new instance plays before anyone loads a preset.
TEST (DefaultPresetLevels, AFreshInstancesChordStaysUnderFullScale)
{
    const auto chord = measureDefaultChord (factoryFiles());
    EXPECT_LE (chord, LevelWindow::loudestChord)
        << "the default preset's eight-note chord peaks at " << chord << " dBFS";
    EXPECT_GT (chord, -40.0f) << "the default preset plays nothing";
}

// The sound RESET gives: every parameter at its default.
TEST (InitPresetLevels, StayInsideTheLevelWindow)
{
    expectInsideWindow ("INIT", factoryFiles().initPreset());
}

} // namespace zr5
