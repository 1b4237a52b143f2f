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
// Holds the controls on a bare component, with no editor around them. The base class is built
// first, so display.slot exists when the controls take it, and the controls, declared last, are
// destroyed before the panel and the processor they work with.
struct PanelControlsTest : test::WithDisplay
{
    PanelControlsTest()
    {
        // At the design size the bounds can be compared in design units, with no scaling between.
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
    // Controls are reached by pointer because IDs don't single them out: both bypass buttons are
    // "BYPASS" and several IDs are empty. Bounds are x, y, width, height; BLACK is last in the
    // array yet leftmost on the panel, from 48 to 69.
    const struct
    {
        juce::Component* control;
        const char* id;
        juce::Rectangle<int> bounds;
    } expected[] = {
        { controls.swatches[0].get(), "DARK", { 77, 26, 20, 20 } },
        { controls.swatches[1].get(), "PURPLE", { 105, 26, 20, 20 } },
        { controls.swatches[2].get(), "ORANGE", { 133, 26, 20, 20 } },
        { controls.swatches[3].get(), "BLUE", { 161, 26, 20, 20 } },
        { controls.swatches[4].get(), "BLACK", { 48, 26, 21, 20 } },
        { &controls.resetButton, "RES", { 2103, 22, 29, 29 } },
        { &controls.bypassButton1, "BYPASS", { 330, 30, 176, 18 } },
        { &controls.bypassButton2, "BYPASS", { 1658, 30, 176, 18 } },
        { &controls.midiCCButton, "CC", { 1974, 22, 38, 29 } },
        { &controls.arpButton, "", { 1938, 22, 38, 29 } },
        { &controls.monoPolyButton, "MONOPOLYSLIDER", { 2065, 22, 29, 29 } },
        { &controls.velocityButton, "VEL", { 2024, 22, 29, 29 } },
        { &controls.sidechainButton, "", { 870, 785, 68, 19 } },
        { &controls.volumeKnob, "", { 1963, 532, 184, 184 } },
        { &controls.regenButton, "", { 2002, 738, 95, 38 } },
    };
    for (const auto& e : expected)
    {
        // The name only labels a failure, which helps where the ID is empty.
        const auto name = e.control->getName();
        EXPECT_EQ (e.control->getComponentID(), juce::String (e.id)) << name;
        EXPECT_EQ (e.control->getBounds(), e.bounds) << name;
        EXPECT_EQ (e.control->getParentComponent(), &panel) << name;
        EXPECT_TRUE (e.control->isVisible()) << name;
    }

    // DARK, PURPLE, ORANGE, BLUE, BLACK.
    const juce::Colour swatchColours[] {
        { 144, 144, 144 }, { 213, 140, 223 }, { 234, 155, 82 }, { 113, 207, 230 }, { 24, 24, 24 }
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (controls.swatches[(size_t) i]->getColour(), swatchColours[i])
            << controls.swatches[(size_t) i]->getName();
    EXPECT_EQ (controls.volumeKnob.getName(), juce::String ("volume"));
}

TEST_F (PanelControlsTest, ThemesTurnTheKnobAndWhitenTheIcons)
{
    // The icons start dark and turn white with theme 4, the index stored for the BLACK swatch.
    EXPECT_EQ (controls.resetButton.whiteIcon, 0);
    controls.applyTheme (4);
    EXPECT_EQ (controls.resetButton.whiteIcon, 1);
    EXPECT_EQ (controls.bypassButton1.whiteIcon, 1);
    EXPECT_EQ (controls.bypassButton2.whiteIcon, 1);
    EXPECT_EQ (controls.monoPolyButton.whiteIcon, 1);

    // The knob's picture is compared as painted pixels, so the test sees what applyTheme() really
    // changes on screen.
    const auto black = test::paintOverBlack (controls.volumeKnob);
    controls.applyTheme (3);
    const auto orange = test::paintOverBlack (controls.volumeKnob);
    EXPECT_FALSE (test::samePixels (black, orange)) << "a theme switch changes the picture at once";

    controls.applyTheme (7); // outside the table: the picture stays
    EXPECT_TRUE (test::samePixels (test::paintOverBlack (controls.volumeKnob), orange));
    // Themes 0 to 4 each have a picture of the same size, so switching never changes the knob's
    // dimensions.
    for (int theme = 0; theme < 5; ++theme)
    {
        const auto picture = PanelControls::knobPicture (theme);
        EXPECT_EQ (picture.getWidth(), 170) << theme;
        EXPECT_EQ (picture.getHeight(), 170) << theme;
    }
    // -1 is also what an unknown swatch name maps to; it gives a null image and must not index the
    // table.
    EXPECT_FALSE (PanelControls::knobPicture (-1).isValid());
}

TEST_F (PanelControlsTest, MonoPolyFollowsTheParameterAndSetsIt)
{
    // Both values are set in turn, so the button has to follow at least one real change whatever
    // the parameter's default is.
    auto* mode = processor.parameters.getParameter ("MONOPOLYSLIDER");
    mode->setValueNotifyingHost (0.0f);
    // Runs whatever the change left on the message queue before the button is read.
    test::pumpPending();
    EXPECT_FALSE (controls.monoPolyButton.getToggleState());
    mode->setValueNotifyingHost (1.0f);
    test::pumpPending();
    EXPECT_TRUE (controls.monoPolyButton.getToggleState());

    // The synchronous notification runs the button's listeners before the call returns, so the
    // parameter can be read without pumping messages.
    controls.monoPolyButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (mode->getValue(), 0.0f);
}

} // namespace
} // namespace zr5
