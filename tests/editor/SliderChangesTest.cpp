// The chorus fader's one-way attachment, its amount after a preset load or a restored state,
// and the faders' normalised mode.

#include "EditorTestSupport.h"
#include "processor/PresetLoading.h"

#include <gtest/gtest.h>

#include <optional>

namespace zr5
{
namespace
{
using test::OpenEditor;

/** Counts a parameter's change gestures and value changes as a host sees them. */
struct GestureWatch : juce::AudioProcessorParameter::Listener
{
    // Holds the parameter by reference and registers at once, so the parameter must outlive the
    // watch; the destructor then takes the listener off again.
    explicit GestureWatch (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }
    ~GestureWatch() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
};

// Goes both ways: host changes must reach the fader and the engine's amount, while a drag on the
// fader must leave the parameter as it was and report only a gesture.
TEST (ChorusFader, FollowsTheHostAndNeverWritesBack)
{
    OpenEditor open;
    auto& chorus = *open.panel().slider ("CHORUS");
    auto* parameter = open.processor.parameters.getParameter ("CHORUS");

    // A change of the switch sets the amount, which the fader shows.
    open.setParameter ("CHORUS", 1.0f);
    EXPECT_DOUBLE_EQ (chorus.getValue(), 1.0);
    open.setParameter ("CHORUS", 0.0f);
    EXPECT_DOUBLE_EQ (chorus.getValue(), 0.0);
    EXPECT_EQ (open.processor.chorusAmount.load(), 0.0f);
    open.setParameter ("CHORUS", 1.0f);
    EXPECT_DOUBLE_EQ (chorus.getValue(), 1.0);

    // A drag from Off to 0.82, which written to the switch would turn it On: one gesture on the
    // parameter, whose value stays Off; the fader stays at 0.82.
    open.setParameter ("CHORUS", 0.0f);
    // Watching starts after the switch was set to Off, so that setup change isn't counted and zero
    // changes below speaks for the drag alone.
    GestureWatch watch (*parameter);
    chorus.setBounds (0, 0, 34, 276);
    chorus.mouseDown (test::mouseEventOn (chorus, { 17.0f, 200.0f }));
    // Sets the value directly instead of sending a mouse drag, so 0.82 doesn't hang on pixel
    // mapping; the synchronous notification runs the listeners before mouseUp closes the gesture.
    chorus.setValue (0.82, juce::sendNotificationSync);
    chorus.mouseUp (test::mouseEventOn (chorus, { 17.0f, 50.0f }));
    // Lets updates posted to the message queue arrive first, or a late write back to the parameter
    // or the fader would go unseen.
    test::pumpMessages();
    EXPECT_EQ (watch.begins, 1);
    EXPECT_EQ (watch.ends, 1);
    EXPECT_EQ (watch.changes, 0);
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.0f);
    EXPECT_NEAR (chorus.getValue(), 0.82, 1e-9);

    // Double-click returns it to the parameter's default.
    EXPECT_TRUE (chorus.isDoubleClickReturnEnabled());
    // The slider counts in the parameter's own units, while getDefaultValue is normalised, hence
    // the conversion.
    EXPECT_DOUBLE_EQ (chorus.getDoubleClickReturnValue(),
                      (double) parameter->convertFrom0to1 (parameter->getDefaultValue()));
}

TEST (ChorusFader, OpensAtTheStoredChorusAmount)
{
    TestSynthAudioProcessor processor;
    // The amount is stored before the editor exists and the switch stays at 0, so a fader filled
    // from the parameter would open at 0 instead of 0.42.
    processor.chorusAmount = 0.42f;
    std::unique_ptr<TestSynthAudioProcessorEditor> editor (
        dynamic_cast<TestSynthAudioProcessorEditor*> (processor.createEditor()));
    EXPECT_NEAR (editor->panel.slider ("CHORUS")->getValue(), 0.42, 1e-6);
    EXPECT_FLOAT_EQ (processor.parameters.getParameter ("CHORUS")->getValue(), 0.0f);
}

TEST (ChorusFader, StaysOnZeroToOneWithoutSteps)
{
    OpenEditor open;
    auto& chorus = *open.panel().slider ("CHORUS");
    EXPECT_TRUE (chorus.isNormalised);

    // Asks for 0 to 10 in steps of 1, which a plain slider would accept; the fader must keep its
    // own 0 to 1 and an interval of 0.
    chorus.setRange (0.0, 10.0, 1.0);
    EXPECT_DOUBLE_EQ (chorus.getInterval(), 0.0);
    const double v = chorus.getValue();
    EXPECT_GE (v, 0.0);
    EXPECT_LE (v, 1.0);
    EXPECT_DOUBLE_EQ (chorus.getMaximum(), 1.0);

    // 5.5 would be valid on the refused range but is clamped to 1.0 here; 0.4321 would snap to 0
    // if the step of 1 had been taken over.
    chorus.setValue (0.55 * 10.0);
    EXPECT_DOUBLE_EQ (chorus.getValue(), 1.0);
    chorus.setValue (0.4321);
    EXPECT_DOUBLE_EQ (chorus.getValue(), 0.4321);
    EXPECT_DOUBLE_EQ (chorus.proportionOfLengthToValue (0.25), 0.25);
}

TEST (ChorusFader, OtherFadersKeepTheFrameworksStepping)
{
    OpenEditor open;
    auto& feet = *open.panel().slider ("FEET");
    EXPECT_FALSE (feet.isNormalised);
    EXPECT_DOUBLE_EQ (feet.getInterval(), 1.0);
    feet.setValue (1.4);
    EXPECT_DOUBLE_EQ (feet.getValue(), 1.0);
    open.setParameter ("FEET", 1.0f);
    EXPECT_DOUBLE_EQ (feet.getValue(), 3.0);
}

/** The chorus fader as the user meets it: its position, the readout it gives under the mouse and
    the amount the engine plays. */
void expectChorusShows (OpenEditor& open, float amount, const char* readout)
{
    auto& chorus = *open.panel().slider ("CHORUS");
    EXPECT_NEAR (chorus.getValue(), amount, 1.0e-6);
    EXPECT_NEAR (open.processor.chorusAmount.load(), amount, 1.0e-6f);
    // Calls the hover handler directly, since it writes the readout; hoverText must be read after
    // it, or it could still hold an older text.
    chorus.onMouseEnter();
    EXPECT_EQ (open.panel().waveSlot->hoverText, juce::String (readout));
}

TEST (ChorusFader, APresetLoadedWithTheEditorOpenSetsTheAmountItStores)
{
    struct Case
    {
        std::optional<float> stored; // none: a file without a "Chorus" entry
        float expected;
        const char* readout;
    };
    // The readouts agree with the amount times 99, rounded: 0.05 gives 4.95 and so 05, 0.3 gives
    // 29.7 and so 30, 0.9 gives 89.1 and so 89. The last row, without an entry, expects the 0.42
    // set on the fader before the load.
    const Case cases[] { { 0.0f, 0.0f, "CHORUS: 00" },
                         { 0.05f, 0.05f, "CHORUS: 05" },
                         { 0.3f, 0.3f, "CHORUS: 30" },
                         { 0.9f, 0.9f, "CHORUS: 89" },
                         { std::nullopt, 0.42f, "CHORUS: 42" } };

    const juce::TemporaryFile temporary (".kivo");
    const auto& file = temporary.getFile();
    for (const auto& c : cases)
    {
        {
            TestSynthAudioProcessor source;
            // For the case without an entry 0.7 is written first and its line cut out below; 0.7
            // in the result would mean the load still found one.
            source.chorusAmount = c.stored.value_or (0.7f);
            writePresetFile (source, file);
        }
        if (! c.stored)
        {
            juce::StringArray lines, kept;
            lines.addLines (file.loadFileAsString());
            for (const auto& line : lines)
                if (! line.contains ("\"Chorus\""))
                    kept.add (line);
            // Exactly one line must have gone, otherwise the case would quietly test a file that
            // still has its entry or has lost others.
            ASSERT_EQ (kept.size(), lines.size() - 1);
            file.replaceWithText (kept.joinIntoString ("\r\n"));
        }

        OpenEditor open;
        open.render();
        // None of the stored amounts is 0.42, so a load that changed nothing fails those rows,
        // while the last row needs this value kept.
        open.panel().slider ("CHORUS")->setValue (0.42, juce::sendNotificationSync);
        ASSERT_FLOAT_EQ (open.processor.chorusAmount.load(), 0.42f);

        loadPresetFile (open.processor, file);
        test::pumpMessages();
        SCOPED_TRACE (c.stored ? juce::String (*c.stored) : juce::String ("no entry"));
        expectChorusShows (open, c.expected, c.readout);
    }
}

TEST (ChorusFader, ARestoredStateShowsItsAmountWhetherTheEditorOpenedBeforeOrAfter)
{
    struct Case
    {
        bool editorOpenFirst;
        float restored;
        const char* readout;
    };
    const Case cases[] { { true, 1.0f, "CHORUS: 99" },
                         { true, 0.37f, "CHORUS: 37" },
                         { false, 1.0f, "CHORUS: 99" },
                         { false, 0.37f, "CHORUS: 37" } };

    for (const auto& c : cases)
    {
        juce::MemoryBlock state;
        {
            TestSynthAudioProcessor saved;
            // Only the amount is set, not the switch, so 0.37 can come back only if the state
            // carries the amount itself.
            saved.chorusAmount = c.restored;
            saved.getStateInformation (state);
        }

        OpenEditor open;
        open.render();
        // Starts from 0, which no row restores, so the amount checked at the end must come from
        // the state.
        open.panel().slider ("CHORUS")->setValue (0.0, juce::sendNotificationSync);
        ASSERT_EQ (open.processor.chorusAmount.load(), 0.0f);
        if (! c.editorOpenFirst)
            open.editor.reset();

        open.processor.setStateInformation (state.getData(), (int) state.getSize());
        test::pumpMessages();

        if (! c.editorOpenFirst)
        {
            open.editor.reset (
                dynamic_cast<TestSynthAudioProcessorEditor*> (open.processor.createEditor()));
            open.render();
            test::pumpMessages();
        }
        SCOPED_TRACE (juce::String (c.editorOpenFirst ? "open first, " : "opened after, ")
                      + juce::String (c.restored));
        expectChorusShows (open, c.restored, c.readout);
    }
}

TEST (PanelAttachments, FadersAndSwitchesMoveTheirParameters)
{
    OpenEditor open;
    auto& panel = open.panel();
    auto& tree = open.processor.parameters;

    panel.slider ("FILTERFREQ")->setValue (panel.slider ("FILTERFREQ")->getMaximum());
    EXPECT_FLOAT_EQ (tree.getParameter ("FILTERFREQ")->getValue(), 1.0f);

    panel.verticalSwitch ("DELAYSYNC")->setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (tree.getParameter ("DELAYSYNC")->getValue(), 1.0f);
    // Turning the sync on must swap the two delay time faders, so that exactly one of them is
    // visible.
    EXPECT_TRUE (panel.slider ("DELAYTIME")->isVisible());
    EXPECT_FALSE (panel.slider ("DELAYTIMEC")->isVisible());

    panel.convSwitch.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (tree.getParameter ("CONVAMNT")->getValue(), 1.0f);

    // Automation moves the controls and swaps the shared places.
    open.setParameter ("SNAP", 1.0f);
    open.setParameter ("SYNCLFO", 1.0f);
    open.setParameter ("DETUNERANGE", 1.0f);
    test::pumpMessages();
    EXPECT_TRUE (panel.verticalSwitch ("SNAP")->getToggleState());
    EXPECT_TRUE (panel.slider ("ATTACKS")->isVisible());
    EXPECT_FALSE (panel.slider ("ATTACK")->isVisible());
    EXPECT_TRUE (panel.slider ("RATES")->isVisible());
    EXPECT_FALSE (panel.slider ("LFOFREQ")->isVisible());
    EXPECT_TRUE (panel.slider ("DETUNE")->isVisible());
    EXPECT_TRUE (panel.background.pitchOverlayOn);

    // The PWM place holds the PWM fader only while the first oscillator plays PWM.
    open.setParameter ("OSC1WAVETYPE", 0.0f);
    EXPECT_TRUE (panel.slider ("PWMMOD")->isVisible());
    EXPECT_FALSE (panel.pwmPlaceholder->isVisible());
    open.setParameter ("OSC1WAVETYPE", 1.0f);
    // The reverse swap: the fader goes, and the dimmed placeholder and its shield stand in its
    // place.
    EXPECT_FALSE (panel.slider ("PWMMOD")->isVisible());
    EXPECT_TRUE (panel.pwmPlaceholder->isVisible());
    EXPECT_TRUE (panel.pwmShield->isVisible());
    EXPECT_TRUE (panel.pwmPlaceholder->dimmed);
    EXPECT_TRUE (panel.slider ("DETUNE")->stepped);
}

} // namespace
} // namespace zr5
