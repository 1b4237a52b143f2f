// RE-GEN on the panel: its place and wiring, the chorus fader after a normal and after a wild
// roll, and (with ZR5_SHOT_DIR set) pictures of the panel with the button resting, hovered and
// pressed.

#include "editor/PanelLayout.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
/** A seed whose first press takes the wild variant (its first draw above 0.975), or not. */
juce::int64 seedRolling (bool wild)
{
    for (juce::int64 seed = 1;; ++seed)
        if ((juce::Random (seed).nextFloat() > 0.975f) == wild)
            return seed;
}

void writeShot (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ZR5_SHOT_DIR", {});
    if (folder.isEmpty())
        return;
    juce::FileOutputStream out (juce::File (folder).getChildFile (name));
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

TEST (PanelRegen, TheButtonSitsInItsPlaceAndAPressRollsANewSound)
{
    test::OpenEditor open;
    auto& panel = open.panel();
    auto& regen = panel.smallControls.regenButton;
    open.render();
    EXPECT_EQ (regen.getParentComponent(), &panel);
    EXPECT_TRUE (regen.isVisible());
    EXPECT_EQ (regen.getBounds(), PanelLayout::place ("regenButton"));
    EXPECT_EQ (regen.whiteIcon, 1) << "white once the theme is applied";

    const auto shot = [&] (const juce::String& name)
    {
        const auto area = regen.getBounds().expanded (80, 60);
        writeShot (panel.createComponentSnapshot (area, true, 2.0f), name);
    };
    shot ("zr5-regen-resting.png");

    regen.mouseEnter (test::mouseEventOn (regen, { 40.0f, 20.0f }));
    EXPECT_EQ (panel.waveSlot->hoverText, juce::String ("RE-GEN"));
    shot ("zr5-regen-hovered.png");

    std::vector<float> before;
    for (auto* parameter : open.processor.getParameters())
        before.push_back (parameter->getValue());
    open.processor.outputDipRequested = false;
    // The editor seeds its randomiser from the clock; a wild roll writes too few parameters
    // for the count below, so the press is replayed from a seed that rolls a normal sound.
    panel.patchRandomiser().reseed (seedRolling (false));

    regen.mouseDown (test::mouseEventOn (regen, { 40.0f, 20.0f }));
    shot ("zr5-regen-pressed.png");
    writeShot (open.render(), "zr5-regen-pressed-panel.png");
    EXPECT_TRUE (open.processor.outputDipRequested.load());
    EXPECT_FLOAT_EQ (panel.waveSlot->hoverAlpha, 0.0f) << "a press hides the readout";
    EXPECT_FLOAT_EQ (panel.waveSlot->hoverOpacity, 0.0f);
    int changed = 0;
    for (int i = 0; i < open.processor.getParameters().size(); ++i)
        changed += open.processor.getParameters()[i]->getValue() != before[(size_t) i] ? 1 : 0;
    EXPECT_GT (changed, 10);
    test::pumpMessages();
}

TEST (PanelRegen, OnlyANormalRollMovesTheChorusFader)
{
    for (const bool wild : { false, true })
    {
        SCOPED_TRACE (wild ? "wild" : "normal");
        test::OpenEditor open;
        auto& panel = open.panel();
        open.render();
        auto* chorus = panel.slider ("CHORUS");
        chorus->setValue (0.3, juce::sendNotificationSync);
        ASSERT_FLOAT_EQ (open.processor.chorusAmount.load(), 0.3f);

        const auto seed = seedRolling (wild);
        panel.patchRandomiser().reseed (seed);
        open.processor.outputDipRequested = false;
        panel.smallControls.regenButton.mouseDown (
            test::mouseEventOn (panel.smallControls.regenButton, { 5.0f, 5.0f }));
        // Before the message loop runs: the processor's timer takes the request from there.
        EXPECT_TRUE (open.processor.outputDipRequested.load());
        test::pumpMessages();

        // A normal roll leaves v / 10 and the fader brings it to v; a wild one chooses none.
        const auto expected = wild ? 0.3f : juce::Random (seed).nextFloat();
        EXPECT_NEAR (chorus->getValue(), expected, 1.0e-6);
        EXPECT_NEAR (open.processor.chorusAmount.load(), expected, 1.0e-6f);
    }
}

} // namespace
} // namespace zr5
