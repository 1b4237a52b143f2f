// The panel's small controls as the panel holds them: names, IDs and places, themes, and the
// mono/poly button's binding both ways.

#include "editor/PanelControls.h"
#include "ControlTestSupport.h"
#include "WaveScopeTestSupport.h"
#include "editor/PanelLayout.h"
#include "processor/TestSynthAudioProcessor.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
struct PanelControlsTest : test::WithDisplay
{
    PanelControlsTest()
    {
        panel.setSize (PanelLayout::designWidth, PanelLayout::designHeight);
        controls.addTo (panel);
        controls.layOut();
    }

    TestSynthAudioProcessor processor;
    juce::Component panel;
    PanelControls controls { processor, display.slot };
};

TEST_F (PanelControlsTest, EveryControlHasItsNameIdAndPlace)
{
    const struct
    {
        juce::Component* control;
        const char* id;
        const char* place;
    } expected[] = {
        { controls.swatches[0].get(), "DARK", "DARK" },
        { controls.swatches[1].get(), "PURPLE", "PURPLE" },
        { controls.swatches[2].get(), "ORANGE", "ORANGE" },
        { controls.swatches[3].get(), "BLUE", "BLUE" },
        { controls.swatches[4].get(), "BLACK", "BLACK" },
        { &controls.resetButton, "RES", "resetButton" },
        { &controls.bypassButton1, "BYPASS", "bypassButton1" },
        { &controls.bypassButton2, "BYPASS", "bypassButton2" },
        { &controls.midiCCButton, "CC", "midiCCButton" },
        { &controls.arpButton, "", "arpButton" },
        { &controls.monoPolyButton, "MONOPOLYSLIDER", "monoPolyButton" },
        { &controls.velocityButton, "VEL", "velocityButton" },
        { &controls.sidechainButton, "", "sidechainButton" },
        { &controls.volumeKnob, "", "volumeKnob" },
        { &controls.regenButton, "", "regenButton" },
    };
    for (const auto& e : expected)
    {
        EXPECT_EQ (e.control->getComponentID(), juce::String (e.id)) << e.place;
        EXPECT_EQ (e.control->getBounds(), PanelLayout::place (e.place)) << e.place;
        EXPECT_EQ (e.control->getParentComponent(), &panel) << e.place;
        EXPECT_TRUE (e.control->isVisible()) << e.place;
    }
    EXPECT_EQ (controls.swatches[1]->getColour(), juce::Colour (213, 140, 223));
    EXPECT_EQ (controls.swatches[4]->getColour(), juce::Colour (24, 24, 24));
    EXPECT_EQ (controls.volumeKnob.getName(), juce::String ("volume"));
}

TEST_F (PanelControlsTest, ThemesTurnTheKnobAndWhitenTheIcons)
{
    EXPECT_EQ (controls.resetButton.whiteIcon, 0);
    controls.applyTheme (4);
    EXPECT_EQ (controls.resetButton.whiteIcon, 1);
    EXPECT_EQ (controls.bypassButton1.whiteIcon, 1);
    EXPECT_EQ (controls.bypassButton2.whiteIcon, 1);
    EXPECT_EQ (controls.monoPolyButton.whiteIcon, 1);

    const auto black = test::paintOverBlack (controls.volumeKnob);
    controls.applyTheme (3);
    const auto orange = test::paintOverBlack (controls.volumeKnob);
    EXPECT_FALSE (test::samePixels (black, orange)) << "a theme switch changes the picture at once";

    controls.applyTheme (7); // outside the table: the picture stays
    EXPECT_TRUE (test::samePixels (test::paintOverBlack (controls.volumeKnob), orange));
    for (int theme = 0; theme < 5; ++theme)
    {
        const auto picture = PanelControls::knobPicture (theme);
        EXPECT_EQ (picture.getWidth(), 170) << theme;
        EXPECT_EQ (picture.getHeight(), 170) << theme;
    }
    EXPECT_FALSE (PanelControls::knobPicture (-1).isValid());
}

TEST_F (PanelControlsTest, MonoPolyFollowsTheParameterAndSetsIt)
{
    auto* mode = processor.parameters.getParameter ("MONOPOLYSLIDER");
    mode->setValueNotifyingHost (0.0f);
    test::pumpPending();
    EXPECT_FALSE (controls.monoPolyButton.getToggleState());
    mode->setValueNotifyingHost (1.0f);
    test::pumpPending();
    EXPECT_TRUE (controls.monoPolyButton.getToggleState());

    controls.monoPolyButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (mode->getValue(), 0.0f);
}

} // namespace
} // namespace zr5
