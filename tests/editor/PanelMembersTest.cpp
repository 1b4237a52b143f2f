// The panel as it opens: every fader and switch in its place with its parameter ID, the panel's
// named children, the shared places showing the control their parameters choose, and a bypass left
// over from before lifted.

#include "editor/PanelLayout.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
// Walks the layout table and looks up each entry on the panel, so an entry without a control fails
// by its ID.
TEST (PanelMembers, EveryFaderAndSwitchSitsInItsPlaceUnderItsId)
{
    test::OpenEditor open;
    auto& panel = open.panel();
    for (const auto& control : PanelLayout::controls())
    {
        const juce::String id (control.id);
        // The lookups run in turn: a fader, then a vertical switch if there is none. CONVAMNT is
        // taken from its own member whatever they returned.
        juce::Component* c = panel.slider (id);
        if (c == nullptr)
            c = panel.verticalSwitch (id);
        if (id == "CONVAMNT")
            c = &panel.convSwitch;
        ASSERT_NE (c, nullptr) << id;
        EXPECT_EQ (c->getComponentID(), id);
        EXPECT_EQ (c->getBounds(), control.bounds) << id;
        EXPECT_EQ (c->getParentComponent(), &panel) << id;
    }
    // The loop can't notice a control that has no entry in the table; the fixed counts do.
    EXPECT_EQ (panel.sliders.size(), 33u);
    EXPECT_EQ (panel.switches.size(), 7u);
    EXPECT_EQ (panel.syncLfoToggle.getComponentID(), "SYNCLFO");
    EXPECT_EQ (panel.pwmPlaceholder->getComponentID(), "");
    // The shield has to cover the PWM fader's place exactly.
    EXPECT_EQ (panel.pwmShield->getBounds(), PanelLayout::findControl ("PWMMOD")->bounds);

    EXPECT_EQ (panel.background.getName(), "background");
    ASSERT_NE (panel.waveScope, nullptr);
    EXPECT_EQ (panel.waveScope->getName(), "oscilloscope");
    EXPECT_EQ (panel.waveScope->getParentComponent(), open.editor.get()) << "above the scaling";
    // Children are painted from index 0 upwards, so the first lies behind all the others and the
    // last covers them.
    EXPECT_EQ (panel.getIndexOfChildComponent (&panel.blackMuco), 0) << "the bottom layer";
    EXPECT_EQ (panel.getIndexOfChildComponent (&panel.bypassOverlay),
               panel.getNumChildComponents() - 1)
        << "the top layer";
    // The list's type is spelled out because the four pointers have different types and none could
    // be deduced.
    for (juce::Component* hidden : std::initializer_list<juce::Component*> {
             &panel.arpStrip, &panel.lfoFadePanel, &panel.chaosPanel, &panel.bypassOverlay })
        EXPECT_FALSE (hidden->isVisible()) << hidden->getName();
}

// The parameters are set before any editor exists, so this tests the state the panel is built
// with, not its reaction to a later change.
TEST (PanelMembers, SharedPlacesOpenWithTheControlTheirParametersChoose)
{
    struct Case
    {
        // One value drives all four switches, while the wave alone decides the PWM place.
        float switches, wave; // DETUNERANGE, SNAP, DELAYSYNC, SYNCLFO; OSC1WAVETYPE normalised
        const char* shown[4];
        const char* hidden[4];
        bool pwm;
    };
    // Entry i of shown and hidden share one place. With the switches at 0, DETUNE2 shows and
    // DETUNE hides; at 1 they trade. Wave 0 shows the PWM fader, and 0.5 puts the placeholder and
    // shield there instead.
    const Case cases[] = {
        { 0.0f,
          0.0f,
          { "DETUNE2", "ATTACK", "DELAYTIMEC", "LFOFREQ" },
          { "DETUNE", "ATTACKS", "DELAYTIME", "RATES" },
          true },
        { 1.0f,
          0.5f,
          { "DETUNE", "ATTACKS", "DELAYTIME", "RATES" },
          { "DETUNE2", "ATTACK", "DELAYTIMEC", "LFOFREQ" },
          false },
    };
    for (const auto& c : cases)
    {
        TestSynthAudioProcessor processor;
        for (auto* id : { "DETUNERANGE", "SNAP", "DELAYSYNC", "SYNCLFO" })
            processor.parameters.getParameter (id)->setValueNotifyingHost (c.switches);
        processor.parameters.getParameter ("OSC1WAVETYPE")->setValueNotifyingHost (c.wave);
        // Stands for a bypass left on by an earlier editor; opening the new one has to clear it.
        processor.bypassRequested = true;

        // createEditor() hands over a raw pointer of the base type, so the test casts it to reach
        // the panel and owns it from here.
        std::unique_ptr<TestSynthAudioProcessorEditor> editor (
            dynamic_cast<TestSynthAudioProcessorEditor*> (processor.createEditor()));
        auto& panel = editor->panel;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_TRUE (panel.slider (c.shown[i])->isVisible()) << c.shown[i];
            EXPECT_FALSE (panel.slider (c.hidden[i])->isVisible()) << c.hidden[i];
        }
        EXPECT_EQ (panel.slider ("PWMMOD")->isVisible(), c.pwm);
        EXPECT_EQ (panel.pwmPlaceholder->isVisible(), ! c.pwm);
        EXPECT_EQ (panel.pwmShield->isVisible(), ! c.pwm);

        EXPECT_FALSE (processor.bypassRequested.load()) << "a new editor is never bypassed";
        EXPECT_FALSE (panel.bypassed);
        // The editor goes while its processor is still alive, and the pump then delivers messages
        // still queued before the processor goes too.
        editor.reset();
        test::pumpMessages();
    }
}

} // namespace
} // namespace zr5
