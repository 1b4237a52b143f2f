// The panel's command buttons: hover and selected states by pixel probe, and what each writes
// into the display's readout channel.

#include "ControlTestSupport.h"
#include "ZR5Art.h"
#include "editor/controls/ArpBtn.h"
#include "editor/controls/BypassButton.h"
#include "editor/controls/MidiCCBtn.h"
#include "editor/controls/ResetButton.h"
#include "editor/controls/SquaredButton.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
using IconButtons = test::WithDisplay;

// Each button is painted at rest, with the mouse over it and after the mouse has left, and the
// third level must equal the first. Leaving clears the readout's alpha and opacity but not its
// text, so code reading the channel has to go by those two numbers and not by an empty string.
TEST_F (IconButtons, HoverSetsTheIconOpacityAndTheReadout)
{
    struct Case
    {
        std::unique_ptr<IconButton> button;
        int hovered, resting; // brightest channel: opacity x 255 of a white icon
        const char* text;
    };
    // An opacity of 0.65 gives 0.65 x 255 = 165.75, read as 166; 0.8 gives 204 and full opacity
    // 255. BYPASS runs against the others: it dims under the mouse where they brighten.
    Case cases[] = {
        { std::make_unique<ResetButton> (display.slot), 255, 166, "RESET" },
        { std::make_unique<BypassButton> (display.slot), 166, 204, "BYPASS" },
        { std::make_unique<MidiCCBtn> (display.slot), 255, 166, "MIDI CC" },
        { std::make_unique<ArpBtn> (display.slot), 255, 166, "ARPEGGIATOR" },
    };
    for (auto& c : cases)
    {
        auto& button = *c.button;
        button.setSize (176, 44);
        // A WhiteIconButton with whiteIcon unset paints black, which would read 0 here. The cast
        // yields null for a button of another type, and that one is painted as it is.
        if (auto* white = dynamic_cast<WhiteIconButton*> (&button))
            white->whiteIcon = 1;

        EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), c.resting, 2) << c.text;

        button.mouseEnter (test::mouseEventOn (button));
        EXPECT_TRUE (button.isHovered());
        EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), c.hovered, 2) << c.text;
        EXPECT_EQ (scope.hoverText, juce::String (c.text));
        EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.65f);
        EXPECT_FLOAT_EQ (scope.hoverOpacity, 1.0f);

        button.mouseExit (test::mouseEventOn (button));
        EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), c.resting, 2) << c.text;
        EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.0f);
        EXPECT_FLOAT_EQ (scope.hoverOpacity, 0.0f);
        EXPECT_EQ (scope.hoverText, juce::String (c.text)) << "leaving keeps the text";
    }
}

TEST_F (IconButtons, WhiteIconsAreBlackUntilAThemeIsApplied)
{
    ResetButton reset (display.slot);
    reset.setSize (44, 44);
    EXPECT_EQ (test::brightest (test::paintOverBlack (reset)), 0) << "black on black";
    reset.whiteIcon = 1;
    reset.repaint();
    // The resting level is about 166, so 150 is a loose floor that only tells a white icon from a
    // black one.
    EXPECT_GT (test::brightest (test::paintOverBlack (reset)), 150);
}

TEST_F (IconButtons, SelectedButtonsDrawTheCloseIcon)
{
    // Builds the expected picture on the same black ground and at the resting opacity of 0.65, so
    // that it can be compared with a painted button pixel for pixel. The raw drawable pointer is
    // used only inside its own statement, while the result of createDrawable is still alive.
    const auto drawnIcon = [] (const void* data, size_t size, juce::Rectangle<int> bounds,
                               juce::RectanglePlacement placement)
    {
        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        drawIconFitted (g, SvgIcon (data, size).createDrawable().get(), bounds, placement, 0.65f);
        return image;
    };

    MidiCCBtn cc (display.slot);
    ArpBtn arp (display.slot);
    // The casts give both pointers one type, without which the braced list has no common element
    // type.
    for (IconButton* button : { (IconButton*) &cc, (IconButton*) &arp })
        button->setSize (38, 29);

    // MIDI CC stretches its icon to the whole 38 x 29 area while the arpeggiator's keeps its
    // proportions in the centre, so each needs its own expected close icon.
    const auto ccPlacement = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit);
    const auto arpPlacement = juce::RectanglePlacement (juce::RectanglePlacement::centred);
    const auto close = [&] (juce::RectanglePlacement placement)
    {
        // The bounds of cc serve for arp as well, because both were given the same size.
        return drawnIcon (ZR5Art::ZR5_Close_svg, ZR5Art::ZR5_Close_svgSize, cc.getLocalBounds(),
                          placement);
    };

    EXPECT_TRUE (test::samePixels (
        test::paintOverBlack (cc),
        drawnIcon (ZR5Art::ZR5_CC_svg, ZR5Art::ZR5_CC_svgSize, cc.getLocalBounds(), ccPlacement)));
    EXPECT_TRUE (test::samePixels (test::paintOverBlack (arp),
                                   drawnIcon (ZR5Art::ZR5_Arp_svg, ZR5Art::ZR5_Arp_svgSize,
                                              arp.getLocalBounds(), arpPlacement)));
    // Shows that the CC and close icons differ at this size; if they looked alike, the matches
    // after selection would prove nothing.
    EXPECT_FALSE (test::samePixels (test::paintOverBlack (cc), close (ccPlacement)));

    // No repaint call is needed: the flag is read while painting, so the next snapshot already
    // shows it.
    cc.selected = arp.selected = true;
    EXPECT_TRUE (test::samePixels (test::paintOverBlack (cc), close (ccPlacement)));
    EXPECT_TRUE (test::samePixels (test::paintOverBlack (arp), close (arpPlacement)));

    cc.selected = false;
    EXPECT_FALSE (test::samePixels (test::paintOverBlack (cc), close (ccPlacement)));
}

TEST_F (IconButtons, PressesCallTheirCallbackAndArpTellsThePanelOnEntry)
{
    ResetButton reset (display.slot);
    int clicks = 0;
    reset.onClick = [&] { ++clicks; };
    // The callback runs on the press itself; no release is ever sent.
    reset.mouseDown (test::mouseEventOn (reset));
    EXPECT_EQ (clicks, 1);
    EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.0f) << "RESET writes no text on a press";

    ArpBtn arp (display.slot);
    juce::String textWhenCalled;
    // Copies the text at the moment of the callback, which pins the order: the readout is written
    // first, then onMouseEnter runs. The other way round, the copy would not hold the button's
    // name.
    arp.onMouseEnter = [&] { textWhenCalled = scope.hoverText; };
    arp.mouseEnter (test::mouseEventOn (arp));
    EXPECT_EQ (textWhenCalled, juce::String ("ARPEGGIATOR"));
}

TEST_F (IconButtons, SwatchesFillTheirColourAndNameTheirTheme)
{
    SquaredButton swatch (juce::Colour (213, 140, 223), display.slot);
    swatch.setName ("PURPLE");
    swatch.setSize (20, 20);
    const auto image = test::paintOverBlack (swatch);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (213, 140, 223));
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::black) << "rounded corners";

    // A press shows the text although the entry was missed.
    int clicks = 0;
    swatch.onClick = [&] { ++clicks; };
    swatch.mouseDown (test::mouseEventOn (swatch));
    EXPECT_EQ (scope.hoverText, juce::String ("COLOR: PURPLE"));
    EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.65f);
    EXPECT_EQ (clicks, 1);

    // The hover looks the same (full opacity both ways).
    swatch.mouseEnter (test::mouseEventOn (swatch));
    // Compares with the picture taken before any mouse event.
    EXPECT_TRUE (test::samePixels (test::paintOverBlack (swatch), image));

    SquaredButton unnamed (juce::Colours::green, display.slot);
    unnamed.mouseEnter (test::mouseEventOn (unnamed));
    // Without a name the text is empty, not a bare "COLOR: " prefix, and it replaces the purple
    // swatch's text left in the channel.
    EXPECT_EQ (scope.hoverText, juce::String());
}

TEST_F (IconButtons, WithoutADisplayNothingIsWritten)
{
    // Buttons take the address of a display pointer, so the slot itself is valid here and it is
    // the pointer inside that is null. Both mouse calls have to get past that before the hover
    // state is checked.
    WaveScope* empty = nullptr;
    ResetButton reset (&empty);
    reset.setSize (29, 29);
    reset.mouseEnter (test::mouseEventOn (reset));
    reset.mouseExit (test::mouseEventOn (reset));
    EXPECT_FALSE (reset.isHovered());
}

} // namespace
} // namespace zr5
