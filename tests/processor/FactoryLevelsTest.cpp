// Every factory sound within one level window, as a musician plays it: a single note neither
// lost next to the others nor much louder, held no louder than the rest, and a full chord kept
// under full scale over its whole attack and hold. The processor takes a preset's chorus, LFO
// fade, chaos and arpeggiator settings with its parameters, so the sound measured is the one
// every host plays, with an editor open or not, and the instance measured is seen to play them;
// and a fresh instance's chord, with the default preset its first prepare loads, stays under
// full scale too.

#include "processor/PresetLoading.h"
#include "processor/TestSynthAudioProcessor.h"
#include "tools/PresetLevelMeter.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>

namespace zr5
{

namespace
{
void expectNoteInsideWindow (const juce::String& name, const PresetLevels& levels)
{
    EXPECT_GE (levels.note, LevelWindow::quietestNote)
        << name << ": a single C4 peaks at " << levels.note << " dBFS";
    EXPECT_LE (levels.note, LevelWindow::loudestNote)
        << name << ": a single C4 peaks at " << levels.note << " dBFS";
    EXPECT_LE (levels.heldNote, LevelWindow::loudestHold)
        << name << ": a held C4 plays at " << levels.heldNote << " dBFS RMS";
}

void expectSameExtras (const juce::String& name, const PresetExtras& played,
                       const PresetExtras& loaded)
{
    const auto fields = [] (const PresetExtras& e)
    {
        return std::array<float, numPresetExtras> { e.chorusAmount, e.lfoFadeAmount, e.chaosAmount,
                                                    e.arpIsOn,      e.arpSync,       e.arpSpeed,
                                                    e.arpSpeedSync, e.arpPattern,    e.arpRange };
    };
    const auto p = fields (played), q = fields (loaded);
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR (p[i], q[i], 1.0e-4f) << name << ": measured with \"" << presetExtraNames[i]
                                          << "\" at " << p[i] << ", where the preset sets " << q[i];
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
    const auto levels = measurePresetLevels (factoryFiles().fileOf (preset));

    expectNoteInsideWindow (preset.name, levels);
    EXPECT_LE (levels.chord, LevelWindow::loudestChord)
        << preset.name << ": the eight-note chord peaks at " << levels.chord << " dBFS";
    TestSynthAudioProcessor fresh;
    const auto loaded = presetExtrasAfterLoading (fresh, factoryFiles().fileOf (preset));
    ASSERT_TRUE (loaded.has_value());
    expectSameExtras (preset.name, levels.extras, *loaded);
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

// The sound RESET gives: every parameter at its default, plain saws through an open filter, with
// nothing of its own to balance; its single note sits in the window with the others (its full
// chord peaks above full scale, as eight raw saws at full velocity do).
TEST (InitPresetLevels, ASingleNoteStaysInsideTheLevelWindow)
{
    expectNoteInsideWindow ("INIT", measurePresetLevels (factoryFiles().initPreset()));
}

} // namespace zr5
