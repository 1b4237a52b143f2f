// Marlit's faders, switches, bypass overlay and readout box, drawn into images and probed.

#include "EditorTestSupport.h"

#include "marlit/editor/BypassComponent.h"
#include "marlit/editor/CustomPresetTooltip.h"
#include "marlit/editor/HorizontalCustomSwitch.h"
#include "marlit/editor/MarlitArtwork.h"
#include "marlit/editor/VerticalCustomSlider.h"
#include "marlit/editor/VerticalCustomSwitch.h"

#include <gtest/gtest.h>

namespace
{
using namespace marlit;
using marlit::test::mouseAt;
using marlit::test::snapshot;

/** Expects the picture drawn at (left, top) in the shot, and nothing outside the clip window
    (width x height) or the picture, along one row and one column through the picture's middle.
*/
void expectPictureAt (const juce::Image& shot, const juce::Image& picture, int left, int top,
                      int clipWidth, int clipHeight)
{
    // Turns a point of the shot into a point of the picture and gives the alpha expected there.
    // The clip window is tested first: a 46 pixel high picture at top 20 would reach row 65, but
    // with a clip height of 54 rows 54 and beyond must be empty.
    auto expectedAlpha = [&] (int x, int y)
    {
        if (x >= clipWidth || y >= clipHeight)
            return 0;
        const int px = x - left, py = y - top;
        if (px < 0 || py < 0 || px >= picture.getWidth() || py >= picture.getHeight())
            return 0;
        return (int) picture.getPixelAt (px, py).getAlpha();
    };
    // The probes cross at the picture's middle, so each passes through its body and over both of
    // its edges in that direction.
    const int midX = left + picture.getWidth() / 2, midY = top + picture.getHeight() / 2;
    for (int y = 0; y < shot.getHeight(); ++y)
        ASSERT_NEAR ((int) shot.getPixelAt (midX, y).getAlpha(), expectedAlpha (midX, y), 2)
            << "row " << y;
    // With the middle row below the clip window there is no visible row of the picture left to
    // probe.
    if (midY >= clipHeight)
        return;
    // The window's rounded corners soften the outermost columns near its ends.
    for (int x = 3; x < shot.getWidth() - 3; ++x)
        ASSERT_NEAR ((int) shot.getPixelAt (x, midY).getAlpha(), expectedAlpha (x, midY), 2)
            << "column " << x;
}

// The cap's travel is the fader's height less the cap's, 262 - 68 = 194, and the top is at the
// maximum value. A value of 0.5 therefore puts the cap's top at 97.
TEST (MarlitWidgets, FaderCapFollowsItsValueAndIsDrawnWhole)
{
    VerticalCustomSlider fader ("CUTOFF");
    fader.setRange (0.0, 1.0);
    fader.setBounds (0, 0, 30, 262);
    EXPECT_EQ (fader.getComponentID(), "CUTOFF");

    const auto cap = MarlitArtwork::faderCap();
    ASSERT_EQ (cap.getBounds(), juce::Rectangle<int> (0, 0, 30, 68));

    struct Case
    {
        double value;
        int top;
    };
    for (const auto& c : { Case { 1.0, 0 }, Case { 0.5, 97 }, Case { 0.0, 194 } })
    {
        fader.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (fader.capTopFor (c.value), c.top);
        SCOPED_TRACE (c.value);
        // At the bottom too the whole cap is drawn, its foot past the well's end at row 240.
        expectPictureAt (snapshot (fader), cap, 0, c.top, 30, 262);
        // The cap's body is smaller than its picture: it starts 3 rows down and ends before row 57
        // of 68. At the bottom that gives 194 + 57 = 251, so row 250 is the last one on the body.
        EXPECT_EQ (fader.drawnCapBody(), juce::Range<int> (c.top + 3, c.top + 57));
    }
}

TEST (MarlitWidgets, PointerCountsOverTheTrackDownToRow240AndOnTheCap)
{
    juce::Component parent;
    // A cursor unlike the fader's own, so that a parent cursor and the pointing hand stay
    // distinguishable.
    parent.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    VerticalCustomSlider fader ("MIX");
    parent.addAndMakeVisible (fader);
    fader.setBounds (0, 0, 30, 262);
    fader.setRange (0.0, 1.0);
    // At the maximum the cap's body covers rows 3 to 56, well away from rows 240 and 241, so the
    // first probes test the track alone.
    fader.setValue (1.0, juce::dontSendNotification);
    EXPECT_FALSE (fader.isPointerOverTrack());

    int entered = 0;
    fader.onMouseEnter = [&] { ++entered; };
    fader.mouseEnter (mouseAt (fader, 10.0f, 10.0f));
    EXPECT_EQ (entered, 1);

    fader.mouseMove (mouseAt (fader, 10.0f, 240.0f));
    EXPECT_TRUE (fader.isPointerOverTrack());
    EXPECT_EQ (fader.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    fader.mouseMove (mouseAt (fader, 10.0f, 241.0f));
    EXPECT_FALSE (fader.isPointerOverTrack());
    EXPECT_EQ (fader.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::ParentCursor));

    // At the bottom of the range the cap's body reaches row 250: the pointer on it is on the
    // fader, the shadow below it is not.
    fader.setValue (0.0, juce::dontSendNotification);
    fader.mouseMove (mouseAt (fader, 10.0f, 250.0f));
    EXPECT_TRUE (fader.isPointerOverTrack());
    EXPECT_EQ (fader.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    // One row below the body, 194 + 57 = 251, is already shadow and must not count.
    fader.mouseMove (mouseAt (fader, 10.0f, 251.0f));
    EXPECT_FALSE (fader.isPointerOverTrack());
}

// Each switch clips its cap to a window smaller than its bounds. The lever's cap at top 20 would
// end at row 66 but is cut at 54, and the slide's cap at left 16 would end at column 70 but is cut
// at 68.
TEST (MarlitWidgets, SwitchCapsTravelBetweenTheirTwoPositions)
{
    VerticalCustomSwitch lever ("DELAYSYNC");
    lever.setBounds (0, 0, 28, 66);
    const auto leverCap = MarlitArtwork::verticalSwitchCap();
    ASSERT_EQ (leverCap.getBounds(), juce::Rectangle<int> (0, 0, 30, 46));

    HorizontalCustomSwitch slide ("SPEAKER");
    slide.setBounds (0, 0, 70, 28);
    const auto slideCap = MarlitArtwork::horizontalSwitchCap();
    ASSERT_EQ (slideCap.getBounds(), juce::Rectangle<int> (0, 0, 54, 28));

    // A new button starts switched off, so beginning with on makes both passes a real change of
    // state.
    for (bool on : { true, false })
    {
        SCOPED_TRACE (on);
        lever.setToggleState (on, juce::dontSendNotification);
        EXPECT_EQ (lever.capTopFor (on), on ? 0 : 20);
        expectPictureAt (snapshot (lever), leverCap, 0, on ? 0 : 20, 28, 54);

        slide.setToggleState (on, juce::dontSendNotification);
        EXPECT_EQ (slide.capLeftFor (on), on ? 16 : 0);
        expectPictureAt (snapshot (slide), slideCap, on ? 16 : 0, 0, 68, 28);
    }
}

TEST (MarlitWidgets, OverlayPrintsItsLinesInTheirBoxesAndDismissesOutsideTheLink)
{
    BypassComponent overlay;
    overlay.setBounds (0, 0, 1700, 414);
    EXPECT_EQ (overlay.textHeight(), 17);
    EXPECT_EQ (overlay.versionBox(), juce::Rectangle<int> (764, 230, 170, 41));
    EXPECT_EQ (overlay.linkBox(), juce::Rectangle<int> (680, 258, 340, 41));
    EXPECT_EQ (overlay.getLink().getBounds(), overlay.linkBox());
    // The rule is centred on the panel: (739.1 + 960.8) / 2 is about 850, half of 1700.
    EXPECT_NEAR (overlay.underline().getStartX(), 739.1f, 0.05f);
    EXPECT_NEAR (overlay.underline().getEndX(), 960.8f, 0.05f);
    EXPECT_NEAR (overlay.underline().getStartY(), 263.7f, 0.05f);

    // The two lines are printed in light ink inside their boxes, and the overlay covers all.
    const auto shot = snapshot (overlay);
    // Looks for the brightest pixel in a box because the glyphs' exact positions depend on font
    // rendering.
    auto brightestIn = [&] (juce::Rectangle<int> box)
    {
        float best = 0.0f;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                best = juce::jmax (best, shot.getPixelAt (x, y).getBrightness());
        return best;
    };
    // The two boxes overlap in rows 258 to 270. Trimming 14 rows from both ends leaves rows 244 to
    // 256 for the version and 272 to 284 for the link, so neither line, nor the rule near row 264,
    // can pass for the other.
    const auto versionLine = overlay.versionBox().withTrimmedTop (14).withTrimmedBottom (14);
    const auto linkLine = overlay.linkBox().withTrimmedTop (14).withTrimmedBottom (14);
    EXPECT_GT (brightestIn (versionLine), 0.35f);
    EXPECT_GT (brightestIn (linkLine), 0.5f);
    EXPECT_LT (brightestIn ({ 700, 370, 300, 30 }), 0.25f) << "nothing printed below the lines";
    EXPECT_GT (shot.getPixelAt (850, 264).getBrightness(), 0.4f) << "the rule";
    EXPECT_GT (shot.getPixelAt (20, 20).getAlpha(), 200) << "the overlay covers the panel";

    int dismissed = 0, opened = 0;
    overlay.onDismiss = [&] { ++dismissed; };
    // The opener is shared by all links, so the test swaps in a counter that keeps a browser from
    // being started, and keeps the old opener to put back at the end.
    auto previous = zr5::LinkComponent::setOpener ([&] (const juce::URL&) { ++opened; });
    overlay.setVisible (true);

    // A press on the link opens it and must leave the overlay up; a press elsewhere, as below,
    // dismisses it.
    overlay.getLink().mouseDown (mouseAt (overlay.getLink(), 5.0f, 5.0f));
    EXPECT_EQ (opened, 1);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (dismissed, 0);

    overlay.mouseDown (mouseAt (overlay, 100.0f, 100.0f));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (dismissed, 1);
    zr5::LinkComponent::setOpener (std::move (previous));
}

TEST (MarlitWidgets, ReadoutBoxPrintsCentredDarkTextShortenedWhenNarrow)
{
    CustomPresetTooltip box;
    box.font = MarlitArtwork::font();
    box.setBounds (0, 0, 60, 26);
    EXPECT_FLOAT_EQ (box.fontHeight(), 21.6f);
    box.text = "circuit";

    auto inkColumns = [] (const juce::Image& shot)
    {
        juce::Range<int> ink;
        // Needed because an empty range starts at 0: joining the first inked column to it would
        // stretch the ink to the left edge.
        bool any = false;
        for (int x = 0; x < shot.getWidth(); ++x)
            for (int y = 0; y < shot.getHeight(); ++y)
                if (shot.getPixelAt (x, y).getAlpha() > 128)
                {
                    ink = any ? ink.getUnionWith (x) : juce::Range<int> (x, x + 1);
                    any = true;
                    EXPECT_LT (shot.getPixelAt (x, y).getBrightness(), 0.3f);
                }
        return ink;
    };
    const auto wide = inkColumns (snapshot (box));
    ASSERT_FALSE (wide.isEmpty());
    // Start plus end is twice the centre, so 60 stands for a centre of 30 in the 60 pixel box, and
    // the tolerance of 3 allows 1.5 pixels of shift.
    EXPECT_NEAR (wide.getStart() + wide.getEnd(), 60, 3) << "centred";

    // Too narrow for the whole word: shortened to fit inside the box's inner edge.
    box.setBounds (0, 0, 36, 26);
    const auto narrow = inkColumns (snapshot (box));
    ASSERT_FALSE (narrow.isEmpty());
    EXPECT_GE (narrow.getStart(), 1);
    EXPECT_LE (narrow.getEnd(), 35);

    // A box too low for text must give a font height of zero, not a negative one.
    box.setBounds (0, 0, 60, 1);
    EXPECT_FLOAT_EQ (box.fontHeight(), 0.0f);
}

} // namespace
