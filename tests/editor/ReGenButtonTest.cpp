// RE-GEN's looks by pixel probe (resting, hovered, pressed and the timer's tick that ends the
// press) and what it writes into the display.

#include "editor/controls/ReGenButton.h"
#include "ControlTestSupport.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
struct ReGenButtonTest : test::WithDisplay
{
    ReGenButtonTest()
    {
        button.setSize (95, 38);
        button.whiteIcon = 1;
        button.onClick = [this] { ++clicks; };
    }

    /** Inside the plate, left of the name: empty unless the pressed plate shows. */
    int plateInside() { return test::paintOverBlack (button).getPixelAt (6, 19).getRed(); }

    ReGenButton button { display.slot };
    int clicks = 0;
};

TEST_F (ReGenButtonTest, HoverShowsTheNameAndFullOpacity)
{
    EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), 166, 2) << "0.65 at rest";
    EXPECT_EQ (plateInside(), 0);

    button.mouseEnter (test::mouseEventOn (button));
    EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), 255, 2);
    EXPECT_EQ (scope.hoverText, juce::String ("RE-GEN"));
    EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.65f);
    EXPECT_FLOAT_EQ (scope.hoverOpacity, 1.0f);

    button.mouseExit (test::mouseEventOn (button));
    EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), 166, 2);
    EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.0f);
    EXPECT_FLOAT_EQ (scope.hoverOpacity, 0.0f);
    EXPECT_EQ (scope.hoverText, juce::String ("RE-GEN")) << "leaving keeps the text";
}

TEST_F (ReGenButtonTest, APressShowsUntilTheNextTimerTick)
{
    button.timerCallback();
    EXPECT_EQ (clicks, 0);

    // Pressed while hovered: the solid plate, then back to the hovered look.
    button.mouseEnter (test::mouseEventOn (button));
    const auto hovered = test::paintOverBlack (button);
    button.mouseDown (test::mouseEventOn (button));
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (button.isShowingPress());
    EXPECT_EQ (plateInside(), 255);
    button.timerCallback();
    EXPECT_FALSE (button.isShowingPress());
    EXPECT_TRUE (test::samePixels (test::paintOverBlack (button), hovered));

    // Pressed and left before the tick: the tick brings back the resting look.
    button.mouseDown (test::mouseEventOn (button));
    button.mouseExit (test::mouseEventOn (button));
    EXPECT_TRUE (button.isShowingPress());
    button.timerCallback();
    EXPECT_EQ (plateInside(), 0);
    EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), 166, 2);
    EXPECT_EQ (clicks, 2);
}

TEST_F (ReGenButtonTest, DrawnBlackUntilAThemeIsApplied)
{
    ReGenButton fresh (display.slot);
    fresh.setSize (95, 38);
    EXPECT_EQ (test::brightest (test::paintOverBlack (fresh)), 0) << "black on black";
    fresh.whiteIcon = 1;
    fresh.repaint();
    EXPECT_GT (test::brightest (test::paintOverBlack (fresh)), 150);
}

} // namespace
} // namespace zr5
