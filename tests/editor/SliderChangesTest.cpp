// The chorus fader's one-way attachment and the faders' normalised mode.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
using test::OpenEditor;

/** Counts a parameter's change gestures and value changes as a host sees them. */
struct GestureWatch : juce::AudioProcessorParameter::Listener
{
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

TEST (ChorusFader, FollowsTheHostAndNeverWritesBack)
{
    OpenEditor open;
    auto& chorus = *open.panel().slider ("CHORUS");
    auto* parameter = open.processor.parameters.getParameter ("CHORUS");

    open.setParameter ("CHORUS", 0.0f);
    EXPECT_DOUBLE_EQ (chorus.getValue(), 0.0);
    open.setParameter ("CHORUS", 1.0f);
    EXPECT_DOUBLE_EQ (chorus.getValue(), 1.0);

    // A drag to 0.37: one gesture on the parameter, whose value stays; the fader stays at 0.37.
    open.setParameter ("CHORUS", 0.0f);
    GestureWatch watch (*parameter);
    chorus.setBounds (0, 0, 34, 276);
    chorus.mouseDown (test::mouseEventOn (chorus, { 17.0f, 200.0f }));
    chorus.setValue (0.37, juce::sendNotificationSync);
    chorus.mouseUp (test::mouseEventOn (chorus, { 17.0f, 150.0f }));
    test::pumpMessages();
    EXPECT_EQ (watch.begins, 1);
    EXPECT_EQ (watch.ends, 1);
    EXPECT_EQ (watch.changes, 0);
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.0f);
    EXPECT_NEAR (chorus.getValue(), 0.37, 1e-9);

    // Double-click returns it to the parameter's default.
    EXPECT_TRUE (chorus.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (chorus.getDoubleClickReturnValue(),
                      (double) parameter->convertFrom0to1 (parameter->getDefaultValue()));
}

TEST (ChorusFader, OpensAtTheStoredChorusAmount)
{
    TestSynthAudioProcessor processor;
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

    chorus.setRange (0.0, 10.0, 1.0);
    EXPECT_DOUBLE_EQ (chorus.getInterval(), 0.0);
    const double v = chorus.getValue();
    EXPECT_GE (v, 0.0);
    EXPECT_LE (v, 1.0);
    EXPECT_DOUBLE_EQ (chorus.getMaximum(), 1.0);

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

TEST (PanelAttachments, FadersAndSwitchesMoveTheirParameters)
{
    OpenEditor open;
    auto& panel = open.panel();
    auto& tree = open.processor.parameters;

    panel.slider ("FILTERFREQ")->setValue (panel.slider ("FILTERFREQ")->getMaximum());
    EXPECT_FLOAT_EQ (tree.getParameter ("FILTERFREQ")->getValue(), 1.0f);

    panel.verticalSwitch ("DELAYSYNC")->setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (tree.getParameter ("DELAYSYNC")->getValue(), 1.0f);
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
    EXPECT_FALSE (panel.pwmPlaceholderSlider->isVisible());
    open.setParameter ("OSC1WAVETYPE", 1.0f);
    EXPECT_FALSE (panel.slider ("PWMMOD")->isVisible());
    EXPECT_TRUE (panel.pwmPlaceholderSlider->isVisible());
    EXPECT_TRUE (panel.pwmCoverSlider->isVisible());
    EXPECT_TRUE (panel.pwmPlaceholderSlider->dimmed);
    EXPECT_TRUE (panel.slider ("DETUNE")->stepped);
}

} // namespace
} // namespace zr5
