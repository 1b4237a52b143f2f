// The panel drawn into images as a host shows it, probed at known pixels: theme backgrounds,
// fader caps and switch levers where their values put them, the battery bars, the bypass
// overlay and its link.

#include "EditorTestSupport.h"
#include "editor/PanelLayout.h"
#include "editor/PanelThemes.h"

#include <ZR5Art.h>

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
using test::OpenEditor;

// The theme number indexes the name table directly, so it has to be 0 to 4. The image cache hands
// back the same decoded picture on later calls, so asking for a theme repeatedly costs little.
juce::Image backgroundPicture (int theme)
{
    static const char* names[] { "ZR5_BG_DARK_png", "ZR5_BG_B_png", "ZR5_BG_P_png", "ZR5_BG_O_png",
                                 "ZR5_BG_D_png" };
    int size = 0;
    auto* data = ZR5Art::getNamedResource (names[theme], size);
    return juce::ImageCache::getFromMemory (data, size);
}

// Adds the three channel differences, giving 0 for equal colours and at most 765; alpha plays no
// part. For example (10, 20, 30) against (12, 19, 30) gives 2 + 1 + 0 = 3, which just passes the
// tightest limit used below.
int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
        + std::abs (a.getBlue() - b.getBlue());
}

/** The mean colour of an area of an image. */
juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    // Sums in double so that a whole row or a large area adds up without rounding.
    double red = 0.0, green = 0.0, blue = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            red += c.getRed();
            green += c.getGreen();
            blue += c.getBlue();
        }
    // The area must hold at least one pixel, as its size is the divisor. It should also lie inside
    // the image, because pixels beyond the edge read as transparent black and would darken the
    // mean.
    const auto n = (double) area.getWidth() * area.getHeight();
    return juce::Colour ((juce::uint8) juce::roundToInt (red / n),
                         (juce::uint8) juce::roundToInt (green / n),
                         (juce::uint8) juce::roundToInt (blue / n));
}

/** An editor at full size, so that panel pixels are design pixels. */
struct FullSize : OpenEditor
{
    explicit FullSize (int theme = 0)
        : OpenEditor (theme, 1.0f)
    {
        // At this size the coordinates written into the tests index straight into the rendered
        // image, with no conversion.
        editor->setSize (2174, 836);
    }
};

TEST (PanelRender, EachThemeDrawsItsBackgroundAtEveryScale)
{
    const juce::Point<int> bare { 30, 600 }; // bare panel left of the logo
    for (int theme = 0; theme < 5; ++theme)
    {
        const auto picture = backgroundPicture (theme);
        FullSize full (theme);
        // At full size one drawn pixel comes from one pixel of the picture, so the limit only
        // allows for rounding in the channels.
        EXPECT_LE (distance (full.render().getPixelAt (bare.x, bare.y),
                             picture.getPixelAt (bare.x, bare.y)),
                   3)
            << theme;

        for (float scale : { 1306.0f / 2174.0f, 838.0f / 2174.0f })
        {
            OpenEditor open (theme, scale);
            const auto image = open.render();
            // Taken from the rendered image and not from the requested scale, since width and
            // height are rounded separately and the two factors differ slightly.
            const float sx = (float) image.getWidth() / 2174.0f;
            const float sy = (float) image.getHeight() / 836.0f;
            // Rounds down to a whole pixel, then maps that pixel's edges back onto the picture. At
            // width 838 the factor is 0.3855, so x = 30 becomes 11.56 and then 11; that pixel
            // spans 28.5 to 31.1 in the picture, which widens to columns 28 up to 32.
            const juce::Point<int> at { (int) (bare.x * sx), (int) (bare.y * sy) };
            // The picture's pixels that this one is drawn from.
            const auto drawnFrom = juce::Rectangle<float>::leftTopRightBottom (
                                       (float) at.x / sx, (float) at.y / sy,
                                       (float) (at.x + 1) / sx, (float) (at.y + 1) / sy)
                                       .getSmallestIntegerContainer();
            // The limit is wider than at full size because a scaler may weight the source pixels
            // differently from the plain mean used here.
            EXPECT_LE (distance (image.getPixelAt (at.x, at.y), meanColour (picture, drawnFrom)),
                       24)
                << theme << " at " << image.getWidth();
        }
    }
}

TEST (PanelRender, ThePanelReachesTheEditorsEdgesAtEverySize)
{
    // An editor's height is rounded apart from its width, so the panel is scaled a little
    // unevenly; its last row and column, bare and under the bypass overlay, are as bright as
    // the ones beside them, not part empty.
    for (const int width : { 838, 1000, 1306, 1615, 1617, 1999, 2174 })
        for (const bool bypassed : { false, true })
        {
            // At width 1000 the matching height would be 1000 x 836 / 2174 = 384.5, which no whole
            // number of pixels can give, so the vertical scale has to differ a little from the
            // horizontal one.
            OpenEditor open (0, (float) width / 2174.0f);
            open.panel().bypassOverlay.setVisible (bypassed);
            const auto image = open.render();
            SCOPED_TRACE (juce::String (image.getWidth()) + " x " + juce::String (image.getHeight())
                          + (bypassed ? " bypassed" : ""));
            const int w = image.getWidth(), h = image.getHeight();
            // Means over the full width even out the artwork's details. A last row only half
            // covered by the panel would be mixed with what lies behind it and fall well outside
            // the limit, which is about 4 per channel.
            EXPECT_LE (distance (meanColour (image, { 0, h - 1, w, 1 }),
                                 meanColour (image, { 0, h - 2, w, 1 })),
                       12);
            // The same comparison for the last two columns, where a width that is not filled would
            // show.
            EXPECT_LE (distance (meanColour (image, { w - 1, 0, 1, h }),
                                 meanColour (image, { w - 2, 0, 1, h })),
                       12);
        }
}

TEST (PanelRender, AThemeFromAnOddStateFallsBackToTheFirst)
{
    FullSize odd (7);
    const auto image = odd.render();
    // The background and the sliders each keep a theme number of their own, so both have to fall
    // back; otherwise caps and backdrop would come from different themes.
    EXPECT_EQ (odd.panel().background.theme, 0);
    EXPECT_EQ (odd.panel().slidersLook.theme, 0);
    EXPECT_LE (distance (image.getPixelAt (30, 600), backgroundPicture (0).getPixelAt (30, 600)),
               3);
}

TEST (PanelRender, FaderCapsSitWhereTheirValuesPutThem)
{
    // The same positions are probed in both themes; only the mark colour looked for changes.
    for (int theme : { 0, 3 })
    {
        FullSize full (theme);
        const auto mark = PanelThemes::markColour (theme);
        // The cap's accent line is 35 units below its top; the cap travels 194 units.
        const int x = 1517 + 17;
        // Full value puts the cap at the top of its travel, so the accent line is expected at y =
        // 138 + 35 = 173.
        full.setParameter ("FILTERFREQ", 1.0f);
        auto image = full.render();
        EXPECT_LE (distance (image.getPixelAt (x, 138 + 35), mark), 30) << theme;
        // The other end has to be clearly unlike the mark, or artwork of the same colour could
        // pass for the cap.
        EXPECT_GT (distance (image.getPixelAt (x, 138 + 194 + 35), mark), 100);

        // Zero moves the cap down by its whole travel, so the line is expected at 173 + 194 = 367
        // and gone from 173.
        full.setParameter ("FILTERFREQ", 0.0f);
        image = full.render();
        EXPECT_GT (distance (image.getPixelAt (x, 138 + 35), mark), 100);
        EXPECT_LE (distance (image.getPixelAt (x, 138 + 194 + 35), mark), 30);

        // The vertical switch's lever: top when on, 24 units lower when off.
        const int sx = 1825 + 17, onY = 229 + 3 + 21;
        // The lever's mark is expected at y = 229 + 3 + 21 = 253 when on and at 277 when off.
        full.setParameter ("SNAP", 1.0f);
        image = full.render();
        EXPECT_LE (distance (image.getPixelAt (sx, onY), mark), 30);
        full.setParameter ("SNAP", 0.0f);
        image = full.render();
        EXPECT_LE (distance (image.getPixelAt (sx, onY + 24), mark), 30);
        EXPECT_GT (distance (image.getPixelAt (sx, onY), mark), 100);

        // The speaker switch: lever left when off, 22 units right when on.
        const int hy = 764 + 4 + 12, offX = 410 + 5 + 15;
        // Here the lever moves sideways at y = 780, from x = 430 when off to 452 when on.
        full.setParameter ("CONVAMNT", 0.0f);
        image = full.render();
        EXPECT_LE (distance (image.getPixelAt (offX, hy), mark), 30);
        full.setParameter ("CONVAMNT", 1.0f);
        image = full.render();
        EXPECT_LE (distance (image.getPixelAt (offX + 22, hy), mark), 30);
    }
}

TEST (PanelRender, BatteryBarsFollowTheBatteryFader)
{
    FullSize full;
    const auto battery = PanelLayout::place ("battery");
    // Probes one column 8 units into the battery, near its upper and lower ends, so the positions
    // follow the layout if the battery is moved.
    const int barX = battery.getX() + 8, top = battery.getY() + 10,
              bottom = battery.getBottom() - 5;
    full.setParameter ("DRIFTAMNT", 1.0f);
    auto image = full.render();
    EXPECT_GT (image.getPixelAt (barX, top).getPerceivedBrightness(), 0.4f);
    // At zero the top goes dark while the bottom stays lit, so an empty battery still shows
    // something.
    full.setParameter ("DRIFTAMNT", 0.0f);
    image = full.render();
    EXPECT_LT (image.getPixelAt (barX, top).getPerceivedBrightness(), 0.05f);
    EXPECT_GT (image.getPixelAt (barX, bottom).getPerceivedBrightness(), 0.15f);
}

TEST (PanelRender, BypassOverlayCoversThePanelAndLiftsOnAClick)
{
    FullSize full (1);
    auto& panel = full.panel();
    // Taken before the overlay appears; the last check compares the uncovered panel with this
    // pixel.
    const auto bare = full.render().getPixelAt (30, 600);

    // Shows the overlay directly, without the bypass command. The scope's covered flag therefore
    // has to follow from the overlay becoming visible or being drawn.
    panel.bypassOverlay.setVisible (true);
    auto image = full.render();
    EXPECT_TRUE (panel.waveScope->coveredByOverlay);
    EXPECT_LT (image.getPixelAt (30, 600).getPerceivedBrightness(), 0.03f);
    EXPECT_GT (distance (image.getPixelAt (30, 600), bare), 40);
    // The link box and its underline.
    EXPECT_EQ (panel.bypassOverlay.link.getBounds(), juce::Rectangle<int> (869, 522, 434, 83));
    // This point is 10 units below the top of the link's box, and bright although the panel around
    // the box is nearly black.
    EXPECT_GT (image.getPixelAt (1000, 532).getPerceivedBrightness(), 0.4f);

    // The link opens the page through the opener and leaves the overlay up.
    juce::StringArray opened;
    // Replaces the opener, so the click records an address and launches nothing. The lambda holds
    // a reference to the local list, so the previous opener must be put back before the test ends.
    auto previous = LinkComponent::setOpener ([&] (const juce::URL& url)
                                              { opened.add (url.toString (false)); });
    panel.bypassOverlay.link.mouseDown (
        test::mouseEventOn (panel.bypassOverlay.link, { 5.0f, 5.0f }));
    LinkComponent::setOpener (std::move (previous));
    EXPECT_EQ (opened, juce::StringArray (LinkComponent::downloadsPage().toString (false)));
    EXPECT_TRUE (panel.bypassOverlay.isVisible());

    int released = 0;
    // This takes the place of any handler set before, so the hiding and the cleared flag checked
    // below have to come from the overlay's own mouse handling.
    panel.bypassOverlay.onClick = [&] { ++released; };
    panel.bypassOverlay.mouseDown (test::mouseEventOn (panel.bypassOverlay, { 100.0f, 100.0f }));
    EXPECT_FALSE (panel.bypassOverlay.isVisible());
    EXPECT_FALSE (panel.waveScope->coveredByOverlay);
    EXPECT_EQ (released, 1);
    image = full.render();
    EXPECT_LE (distance (image.getPixelAt (30, 600), bare), 3);
}

TEST (PanelRender, OverlayTextScalesWithThePanel)
{
    BypassComponent overlay (nullptr);
    overlay.setSize (1087, 418);
    // Half of the full-size bounds, with fractions dropped: 869 / 2 = 434.5 gives 434, and 83 / 2
    // = 41.5 gives 41.
    EXPECT_EQ (overlay.link.getBounds(), juce::Rectangle<int> (434, 261, 217, 41));
    overlay.setSize (2174, 836);
    // Growing the same overlay gives the exact full-size bounds again, so they are worked out from
    // the current size. Doubling the rounded ones would give 868 and 82.
    EXPECT_EQ (overlay.link.getBounds(), juce::Rectangle<int> (869, 522, 434, 83));
    EXPECT_EQ (BypassComponent::versionText(), "version 1.5");
}

TEST (PanelRender, BareBackgroundEmptiesTheReadout)
{
    OpenEditor open;
    auto& panel = open.panel();
    // Fills all three readout fields first, so that finding them empty proves that entering the
    // background cleared them.
    panel.waveScope->hoverText = "CUTOFF: 42";
    panel.waveScope->hoverAlpha = 0.65f;
    panel.waveScope->hoverOpacity = 1.0f;
    panel.background.mouseEnter (test::mouseEventOn (panel.background, { 10.0f, 10.0f }));
    EXPECT_TRUE (panel.waveScope->hoverText.isEmpty());
    EXPECT_FLOAT_EQ (panel.waveScope->hoverAlpha, 0.0f);
    EXPECT_FLOAT_EQ (panel.waveScope->hoverOpacity, 0.0f);

    int clicks = 0;
    panel.background.onClick = [&] { ++clicks; };
    // Pressing is enough to fire the handler; no release is sent.
    panel.background.mouseDown (test::mouseEventOn (panel.background, { 10.0f, 10.0f }));
    EXPECT_EQ (clicks, 1);
}

TEST (PanelRender, PitchOverlayReplacesTheFineScale)
{
    FullSize full;
    const auto cutout = PanelLayout::pitchOverlayCutout();
    // Looks for the peak and not the mean, since thin lettering hardly lifts the mean of a mostly
    // dark area.
    auto brightestIn = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        float best = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = std::max (best, image.getPixelAt (x, y).getPerceivedBrightness());
        return best;
    };
    // The top of the scale: "+1" in fine mode, "+12" in octave mode, which reaches further.
    const auto top = juce::Rectangle<int> (cutout.getX() + 1, 138 + 35 - 9, 24, 18);
    // The probed area runs from y = 164 to 182, centred on 173, where a fader cap's accent line
    // stands at full value.
    full.setParameter ("DETUNERANGE", 0.0f);
    full.render();
    full.panel().chooseSyncOverlay();
    auto fine = full.render();
    full.setParameter ("DETUNERANGE", 1.0f);
    full.panel().chooseSyncOverlay();
    auto octave = full.render();
    EXPECT_TRUE (full.panel().background.pitchOverlayOn);
    EXPECT_GT (brightestIn (fine, top), 0.6f);
    EXPECT_GT (brightestIn (octave, top), 0.6f);
    // Bright lettering alone would also pass if the label stayed the same, so this counts the
    // pixels that differ clearly between the two modes. More than 10 of the 24 x 18 = 432 must do
    // so.
    int differing = 0;
    for (int y = top.getY(); y < top.getBottom(); ++y)
        for (int x = top.getX(); x < top.getRight(); ++x)
            differing += distance (fine.getPixelAt (x, y), octave.getPixelAt (x, y)) > 60 ? 1 : 0;
    EXPECT_GT (differing, 10);
}

} // namespace
} // namespace zr5
