// The LFO fade and chaos popups on the panel: their hover texts, the settings their sliders
// write, the chaos amount surviving the editor's reopening, and a pushed amount that is shown
// but stores nothing and writes no readout.

#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
TEST (PanelPopups, HoverTextsAndTheSettingsTheSlidersWrite)
{
    test::OpenEditor open;
    auto& panel = open.panel();
    auto& scope = *panel.waveSlot;

    const std::pair<AmountPopup*, const char*> hovers[] { { &panel.lfoFadePanel, "LFO FADE" },
                                                          { &panel.chaosPanel, "CHAOS" } };
    for (const auto& [popup, text] : hovers)
    {
        popup->mouseEnter (test::mouseEventOn (*popup, { 10.0f, 10.0f }));
        EXPECT_EQ (scope.hoverText, juce::String (text));
        EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.65f);
        EXPECT_FLOAT_EQ (scope.hoverOpacity, 1.0f);
        popup->mouseExit (test::mouseEventOn (*popup, { 10.0f, 10.0f }));
        EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.0f);
        EXPECT_FLOAT_EQ (scope.hoverOpacity, 0.0f);
    }

    panel.lfoFadePanel.slider.setValue (0.05, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (open.processor.lfoFadeAmount.load(), 0.05f);

    const std::pair<double, float> chaos[] { { 1.0, 0.65f }, { 0.5, 0.2266f }, { 0.0, 0.0f } };
    for (const auto& [position, amount] : chaos)
    {
        panel.chaosPanel.slider.setValue (position, juce::sendNotificationSync);
        EXPECT_NEAR (open.processor.chaosAmount.load(), amount, 1.0e-3f) << position;
    }

    // A preset's amount, which the processor holds already, is shown on the slider: nothing is
    // stored from it and no readout written.
    scope.hideReadout();
    scope.hoverText = "";
    open.processor.chaosAmount = 0.4f;
    panel.showChaos (0.65f);
    panel.showLfoFade (0.3f);
    test::pumpMessages();
    EXPECT_NEAR (panel.chaosPanel.slider.getValue(), 1.0, 1.0e-6);
    EXPECT_NEAR (panel.lfoFadePanel.slider.getValue(), 0.3, 1.0e-6);
    EXPECT_EQ (open.processor.chaosAmount.load(), 0.4f);
    EXPECT_FLOAT_EQ (open.processor.lfoFadeAmount.load(), 0.05f);
    EXPECT_EQ (scope.hoverText, juce::String());
}

TEST (PanelPopups, OpeningTheEditorStoresNoAmount)
{
    // An amount the popups cannot show (chaos past 0.65, from an odd state) plays on as it is.
    TestSynthAudioProcessor processor;
    processor.chaosAmount = 0.9f;
    processor.lfoFadeAmount = 0.123456f;
    {
        std::unique_ptr<TestSynthAudioProcessorEditor> editor (
            dynamic_cast<TestSynthAudioProcessorEditor*> (processor.createEditor()));
        test::pumpMessages();
        EXPECT_NEAR (editor->panel.chaosPanel.slider.getValue(), 1.0, 1.0e-6);
    }
    EXPECT_EQ (processor.chaosAmount.load(), 0.9f);
    EXPECT_EQ (processor.lfoFadeAmount.load(), 0.123456f);
}

TEST (PanelPopups, ReopeningTheEditorKeepsTheChaosAmount)
{
    test::OpenEditor open;
    open.processor.chaosAmount = 0.227f;
    open.processor.lfoFadeAmount = 0.4f;
    for (int round = 0; round < 3; ++round)
    {
        open.editor.reset (
            dynamic_cast<TestSynthAudioProcessorEditor*> (open.processor.createEditor()));
        test::pumpMessages();
        EXPECT_NEAR (open.panel().chaosPanel.slider.getValue(), 0.5, 2.0e-3);
        EXPECT_NEAR (open.processor.chaosAmount.load(), 0.227f, 1.0e-5f) << round;
        EXPECT_FLOAT_EQ (open.processor.lfoFadeAmount.load(), 0.4f);
    }
}

} // namespace
} // namespace zr5
