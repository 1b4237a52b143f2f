/*
 * Replays clicks on the popup state without a panel, and runs a full parameter reset against a
 * processor whose listener logs what the host would see. The popup tests need nothing but a
 * PanelPopupState. The reset test depends on its order: factory content goes in first, because the
 * reset ends by loading the INIT preset, then the parameters are scattered, and only then does the
 * recorder start listening. A snapshot taken inside the reset's refresh callback separates the two
 * stages, defaults first and preset values afterwards.
 */
#include "editor/commands/PanelPopupState.h"
#include "editor/commands/ParameterReset.h"
#include "editor/commands/PatchRandomiser.h"

#include "processor/PresetLoading.h"
#include "processor/ProcessorTestSupport.h"
#include "processor/SharedConstants.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{

using Exclusive = PanelPopupState::Exclusive;

// Each string is a whole click history. For "amm", a opens the strip, the first m swaps it for the
// MIDI CC panel and the second m closes that, which leaves none instead of bringing the strip
// back.
TEST (PanelPopupState, MidiCcPanelAndStripNeverStandOpenTogether)
{
    struct Step
    {
        const char* clicks;
        Exclusive expected;
    };
    // m: MIDI CC button, a: ARPEGGIATOR button, x: the background.
    const Step steps[] = {
        { "", Exclusive::none },
        { "m", Exclusive::midiCc },
        { "mm", Exclusive::none },
        { "a", Exclusive::arpeggiatorStrip },
        { "am", Exclusive::midiCc },
        { "amm", Exclusive::none }, // MIDI CC twice: the strip stays hidden
        { "ma", Exclusive::arpeggiatorStrip },
        { "maa", Exclusive::none },
        { "mx", Exclusive::none },
        { "ax", Exclusive::none },
        { "axa", Exclusive::arpeggiatorStrip },
    };

    for (const auto& step : steps)
    {
        // A fresh state for each row, so no row inherits what the one before left open.
        PanelPopupState state;
        for (const auto* c = step.clicks; *c != 0; ++c)
        {
            if (*c == 'm')
                state.toggleMidiCc();
            else if (*c == 'a')
                state.toggleArpeggiatorStrip();
            else
                state.closeAll();
        }
        EXPECT_EQ (state.exclusive(), step.expected) << step.clicks;
        // The two flags are read apart from exclusive(), so they must agree with it that at most
        // one is open.
        EXPECT_FALSE (state.isMidiCcShown() && state.isArpeggiatorStripShown());
    }
}

// LFO fade and chaos stay open beside each other and beside the MIDI CC panel; of the clicks here,
// only closeAll() takes them away.
TEST (PanelPopupState, SmallPopupsToggleAloneAndTheBackgroundClosesThem)
{
    PanelPopupState state;
    state.toggleLfoFade();
    EXPECT_TRUE (state.isLfoFadeShown());
    EXPECT_FALSE (state.isChaosShown());
    state.toggleChaos();
    state.toggleMidiCc();
    EXPECT_TRUE (state.isLfoFadeShown() && state.isChaosShown());

    state.closeAll();
    EXPECT_FALSE (state.isLfoFadeShown() || state.isChaosShown() || state.isMidiCcShown());

    // Closing has to clear the stored flag as well: were it still set, this toggle would turn it
    // off and the popup would need two clicks.
    state.toggleChaos();
    EXPECT_TRUE (state.isChaosShown()) << "the next click opens the popup again";
}

TEST (PanelPopupState, SwatchesStoreTheirThemeIndex)
{
    // The index belongs to the name, not to the swatch's position in the row. The match is exact:
    // lower-case "purple", the empty name and an unknown one all give -1.
    const std::pair<const char*, int> table[] = {
        { "DARK", 0 },  { "BLUE", 1 },   { "PURPLE", 2 }, { "ORANGE", 3 },
        { "BLACK", 4 }, { "GREEN", -1 }, { "", -1 },      { "purple", -1 },
    };
    for (const auto& [name, index] : table)
        EXPECT_EQ (PanelPopupState::themeIndexForSwatch (name), index) << name;
}

struct ParameterResetTest : ::testing::Test
{
    // Declared before the processor, so the folder is in place when the processor is built and
    // goes only after it is destroyed.
    test::ScopedDataFolder home;
    TestSynthAudioProcessor processor;
};

TEST_F (ParameterResetTest, FortyFiveGesturesInListOrderThenTheInitPreset)
{
    installFactoryContent (processor);
    ASSERT_TRUE (initPresetFile().existsAsFile());

    // Move everything away from its default, so every write is visible.
    PatchRandomiser (processor.parameters, processor.chorusAmount, 3).randomisePatch();
    // Cleared after the randomising, so a true value further down can only come from the reset.
    processor.outputDipRequested = false;

    // Logs each callback as a letter and the parameter's index, so the order across begin, change
    // and end can be compared as plain strings.
    struct Recorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override
        {
            events.add ("c" + juce::String (i));
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override
        {
            events.add ("b" + juce::String (i));
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override
        {
            events.add ("e" + juce::String (i));
        }
        juce::StringArray events;
    } recorder;

    processor.addListener (&recorder);
    std::vector<float> valuesAtRefresh;
    // The values are copied inside the callback because the INIT preset overwrites them before the
    // call returns.
    resetAllParameters (processor,
                        [&]
                        {
                            recorder.events.add ("refresh");
                            for (auto* parameter : processor.getParameters())
                                valuesAtRefresh.push_back (parameter->getValue());
                        });
    processor.removeListener (&recorder);

    EXPECT_TRUE (processor.outputDipRequested.load());
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 45);
    // At least, not exactly: loading the preset after the refresh may log further events.
    ASSERT_GE (recorder.events.size(), 45 * 3 + 1);
    // Three events per parameter, so parameter 2 owns entries 6, 7 and 8, which must read b2, c2,
    // e2. The refresh then follows at 135, after the last gesture has ended.
    for (int i = 0; i < 45; ++i)
    {
        EXPECT_EQ (recorder.events[i * 3], "b" + juce::String (i));
        EXPECT_EQ (recorder.events[i * 3 + 1], "c" + juce::String (i));
        EXPECT_EQ (recorder.events[i * 3 + 2], "e" + juce::String (i));
        EXPECT_EQ (valuesAtRefresh[(size_t) i], parameters[i]->getDefaultValue())
            << parameters[i]->getName (64);
    }
    EXPECT_EQ (recorder.events[45 * 3], "refresh");

    // Then the INIT preset's values, and INIT is the current preset under its file's own name.
    TestSynthAudioProcessor reference;
    // A second processor loads the same file, so the expected values come from the preset itself
    // and need no table here.
    loadPresetFile (reference, initPresetFile());
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ (parameters[i]->getValue(), reference.getParameters()[i]->getValue());

    const juce::File current (processor.getCurrentPresetPath());
    EXPECT_EQ (current, initPresetFile());
    EXPECT_EQ (current.getFileName(), "00 INIT.kivo");
}

} // namespace
} // namespace zr5
