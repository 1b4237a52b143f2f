// The panel under the pointer, through the editor's own window: the LFO fade toggle's readout,
// the LFO sync key taking its clicks where it is drawn, and the shield beside it.

#include "EditorTestSupport.h"
#include "editor/PanelLayout.h"
#include "tests/support/XvfbAtoms.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{

/** The editor in a window of its own, with a pointer that moves and presses through the
    window's peer as the windowing system's events would. */
struct EditorWindow
{
    EditorWindow()
    {
        open.editor->setTopLeftPosition (0, 0);
        open.editor->addToDesktop (0);
        open.editor->setVisible (true);
        open.render();
        test::pumpMessages();
    }

    ~EditorWindow() { open.editor->removeFromDesktop(); }

    TopLevelComponent& panel() { return open.panel(); }

    /** A design point of the panel as the window sees it. */
    juce::Point<float> inWindow (juce::Point<int> design)
    {
        return open.editor->getLocalPoint (&panel(), design).toFloat();
    }

    void pointer (juce::Point<int> design, juce::ModifierKeys buttons = {})
    {
        auto* peer = open.editor->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow (design),
                                buttons, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        test::pumpMessages();
    }

    void click (juce::Point<int> design)
    {
        pointer (design);
        pointer (design, juce::ModifierKeys::leftButtonModifier);
        pointer (design);
    }

    juce::Component* under (juce::Point<int> design)
    {
        return open.editor->getComponentAt (inWindow (design).roundToInt());
    }

    struct BareServer
    {
        BareServer() { ::test::prepareBareXServer(); }
    } bareServer; // before the editor talks to the X server
    test::OpenEditor open;
};

/** Where the background draws the LFO sync key (its pill and word), in design units: what the
    labels add to the bare background round the LFO rate's name. */
juce::Rectangle<int> drawnSyncKey (BkgComponent& background)
{
    const juce::Rectangle<int> around (530, 760, 81, 76); // the LFO rate's label row
    const auto withLabels = background.createComponentSnapshot (around);
    auto labels = std::move (background.labels);
    const auto bare = background.createComponentSnapshot (around);
    background.labels = std::move (labels);

    juce::Rectangle<int> drawn;
    for (int y = 0; y < around.getHeight(); ++y)
        for (int x = 0; x < around.getWidth(); ++x)
            if (withLabels.getPixelAt (x, y) != bare.getPixelAt (x, y))
            {
                const juce::Rectangle<int> pixel (around.getX() + x, around.getY() + y, 1, 1);
                drawn = drawn.isEmpty() ? pixel : drawn.getUnion (pixel);
            }
    return drawn;
}

TEST (PanelPointer, PointingAtTheLfoFadeToggleReadsLfoFade)
{
    EditorWindow window;
    auto& toggle = window.panel().lfoFadeToggle;
    window.pointer ({ 300, 300 });
    window.panel().waveSlot->hideReadout();

    window.pointer (toggle.getBounds().getCentre());
    EXPECT_EQ (window.panel().waveSlot->hoverText, juce::String ("LFO FADE"));
    EXPECT_FLOAT_EQ (window.panel().waveSlot->hoverAlpha, 0.65f);
}

TEST (PanelPointer, TheLfoSyncKeyTakesTheClicksWhereItIsDrawnAndTheShieldThoseBesideIt)
{
    EditorWindow window;
    auto& panel = window.panel();
    auto* syncLfo = panel.processor.parameters.getParameter ("SYNCLFO");

    const auto drawn = drawnSyncKey (panel.background);
    ASSERT_FALSE (drawn.isEmpty()) << "the labels draw the key";
    EXPECT_TRUE (drawn.expanded (2).contains (panel.syncLfoToggle.getBounds()))
        << "takes clicks outside the key";
    EXPECT_TRUE (panel.syncLfoToggle.getBounds().expanded (2).contains (drawn))
        << "drawn where it takes no clicks";

    // A click in the middle of the key switches the LFO's sync, and the key's word follows.
    EXPECT_EQ (window.under (drawn.getCentre()), &panel.syncLfoToggle);
    const float before = syncLfo->getValue();
    window.click (drawn.getCentre());
    EXPECT_NE (syncLfo->getValue(), before);
    EXPECT_EQ (panel.slider ("RATES")->isVisible(), syncLfo->getValue() == 1.0f);

    // Just beside the key a press goes nowhere: the open popups stay open.
    panel.toggleLfoFadePopup();
    panel.toggleChaosPopup();
    const juce::Point<int> beside (drawn.getRight() + 8, drawn.getCentreY());
    ASSERT_EQ (window.under (beside), &panel.syncLfoShield);
    EXPECT_EQ (panel.syncLfoShield.getAlpha(), 0.0f);
    EXPECT_EQ (panel.syncLfoShield.getMouseCursor(),
               juce::MouseCursor (juce::MouseCursor::NormalCursor));
    const float after = syncLfo->getValue();
    window.click (beside);
    EXPECT_TRUE (panel.lfoFadePanel.isVisible() && panel.chaosPanel.isVisible());
    EXPECT_EQ (syncLfo->getValue(), after);

    // The bare background still closes them.
    const juce::Point<int> bare (300, 460);
    ASSERT_EQ (window.under (bare), &panel.background);
    window.click (bare);
    EXPECT_FALSE (panel.lfoFadePanel.isVisible() || panel.chaosPanel.isVisible());
}

TEST (PanelPointer, AnArpeggiatorSliderDrawnInactiveTakesNoDragUntilTheArpeggiatorIsOn)
{
    EditorWindow window;
    auto& panel = window.panel();
    auto& strip = panel.arpStrip;
    strip.setVisible (true);
    if (strip.syncButton.getToggleState())
        strip.syncButton.triggerClick();
    if (strip.onOffButton.getToggleState())
        strip.onOffButton.triggerClick();
    test::pumpMessages();
    ASSERT_TRUE (strip.speedSlider.isVisible());
    ASSERT_FALSE (strip.speedSlider.isActive);

    const auto& speed = panel.processor.arpeggiator.getSettings().speed;
    const auto track = strip.speedSlider.getBounds() + strip.getPosition();
    const auto drag = [&]
    {
        const juce::Point<int> from (track.getX() + 10, track.getCentreY());
        const juce::Point<int> to (track.getRight() - 10, track.getCentreY());
        window.pointer (from);
        window.pointer (from, juce::ModifierKeys::leftButtonModifier);
        window.pointer (to, juce::ModifierKeys::leftButtonModifier);
        window.pointer (to);
    };

    ASSERT_EQ (window.under (track.getCentre()), &strip.speedSlider);
    const auto before = speed->load();
    drag();
    EXPECT_EQ (speed->load(), before) << "a grey SPEED thumb moved the speed";

    strip.onOffButton.triggerClick();
    test::pumpMessages();
    ASSERT_TRUE (strip.speedSlider.isActive);
    drag();
    EXPECT_NE (speed->load(), before) << "the lit SPEED thumb takes the drag";
}

} // namespace
} // namespace zr5
