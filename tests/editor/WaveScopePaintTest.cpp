// What the display's own paint lays over the wave: readout and veil, the bypass black, the
// start-up text. Painted into an image; the GL view never comes on screen here.

#include "WaveScopeTestSupport.h"
#include "ZR5Art.h"
#include "editor/browser/PresetBarTexts.h"
#include "editor/widgets/EmbeddedFont.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
constexpr int width = 378, height = 245;

struct WaveScopePaint : ::testing::Test
{
    WaveScopePaint()
    {
        scope.setSize (width, height);
        // As when the GL view draws the wave: the paint lays only its overlay, here without the
        // bezel so the probes see the veil.
        scope.shadersReady = true;
        scope.setFramePicture ({});
    }

    juce::Image paint()
    {
        // Starts fully transparent, so the alpha and colour of a pixel show just what this one
        // paint laid there. Each call is one paint, which is what the intro tests count.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        scope.paint (g);
        return image;
    }

    /** Pixels of the area (by default the middle band, where the centred text stands) that are
        lit in the text's hue: its strongest channel above 100 and the same channel strongest. */
    static int textPixels (const juce::Image& image, juce::Colour text,
                           juce::Rectangle<int> area = { 0, height / 3, width, height / 3 })
    {
        const auto strongest = [] (juce::Colour c)
        {
            // Ties go to red, then green: 221, 66, 75 gives 0 for red, and 107, 211, 255 gives 2
            // for blue.
            const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
            return r >= g && r >= b ? 0 : (g >= b ? 1 : 2);
        };
        const auto channel = [] (juce::Colour c, int which)
        { return which == 0 ? c.getRed() : (which == 1 ? c.getGreen() : c.getBlue()); };

        const int hue = strongest (text);
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // The veil is black at alpha 166, so it passes the alpha test and, its channels
                // being equal, counts as red; only the demand for a channel above 100 keeps it
                // out.
                if (c.getAlpha() > 100 && channel (c, hue) > 100 && strongest (c) == hue)
                    ++count;
            }
        return count;
    }

    std::atomic<bool> introPending { true };
    // Declared after introPending, whose address it takes. There is no ring, as the paint draws no
    // wave once shadersReady is set.
    WaveScope scope { nullptr, &introPending };
};

TEST_F (WaveScopePaint, AReadoutShowsOverItsVeilAndHides)
{
    scope.theme = 4;
    scope.showReadout ("CUTOFF: 42");
    auto image = paint();
    const auto red = juce::Colour (0xffdd424b);
    EXPECT_GT (textPixels (image, red), 50);
    // Corners: the veil alone, black at 166.
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 166);
    EXPECT_EQ (image.getPixelAt (2, 2).getRed(), 0);
    EXPECT_EQ (scope.waveColour.getARGB(), 0xffdd424bu);

    scope.hideReadout();
    image = paint();
    EXPECT_EQ (textPixels (image, red), 0);
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
    EXPECT_EQ (scope.hoverText, juce::String ("CUTOFF: 42")) << "hiding keeps the text";

    // A theme outside the table keeps the last colours.
    scope.theme = 7;
    // Theme 7 must still draw in the red of theme 4. This text is shorter, so fewer lit pixels are
    // enough.
    scope.showReadout ("FM: 00");
    EXPECT_GT (textPixels (paint(), red), 20);
    EXPECT_EQ (scope.waveColour.getARGB(), 0xffdd424bu);
}

TEST (WaveScopeReadout, ALongReadoutShrinksToItsFloorThenIsCut)
{
    // The height of 10 only carries the typeface: the expected full size comes from the display,
    // 245 * 0.25 = 61.25, and the line is measured below at the height the fit returned.
    const auto font = EmbeddedFont::withHeight (10.0f);
    const float w = (float) width, h = (float) height, full = h * 0.25f;
    const float inside = w * (1.0f - 2.0f * WaveScope::readoutSideMargin);
    const float floor = full * WaveScope::readoutFloorRatio;
    struct Row
    {
        const char* text;
        bool shrunk, cut;
    };
    // One row for each outcome: fits at full size, fits after shrinking, and still too wide at the
    // floor, so cut and ended with three dots.
    const Row rows[] { { "CUTOFF: 42", false, false },
                       { "FILTER ENV: 42", true, false },
                       { "LOADED: 12 GLASS GARDEN / CRYSTAL RAIN OVER THE CITY", true, true } };
    for (const auto& row : rows)
    {
        const auto line = WaveScope::fittedReadout (row.text, font, w, h);
        EXPECT_LE (font.withHeight (line.height).getStringWidthFloat (line.text), inside)
            << row.text;
        EXPECT_GE (line.height, floor) << row.text;
        EXPECT_EQ (line.height < full, row.shrunk) << row.text;
        EXPECT_EQ (line.text.endsWith ("..."), row.cut) << row.text;
        // An uncut line must be the whole text; for a cut one, what stands before the three dots
        // must be the start of the text.
        if (! row.cut)
            EXPECT_EQ (line.text, juce::String (row.text));
        else
            EXPECT_TRUE (juce::String (row.text).startsWith (line.text.dropLastCharacters (3)));
    }
}

TEST (WaveScopeReadout, EveryNameOfTheBarAndTheBrowserIsShownWhole)
{
    const auto font = EmbeddedFont::withHeight (10.0f);
    for (const auto* id :
         { "presetFakeShop", "close", "show", "presetLefty", "presetRighty", "presetFilterByC",
           "presetRandomB", "presetSaveB", "presetDeleteB", "presetImportB", "presetCreateB",
           "presetEditPack", "presetSignleColour", "DARK", "PURPLE", "ORANGE", "MONOPOLYSLIDER",
           "eye", "goto" })
    {
        const auto name = PresetBarTexts::helpTextFor (id);
        // An id without a text would compare empty with empty below and pass, so it stops the test
        // here.
        ASSERT_TRUE (name.isNotEmpty()) << id;
        const auto line = WaveScope::fittedReadout (name, font, (float) width, (float) height);
        EXPECT_EQ (line.text, name) << "cut on screen";
    }
}

TEST_F (WaveScopePaint, ALongReadoutStaysOnOneLineInsideTheGlass)
{
    scope.showReadout ("LOADED: 12 GLASS GARDEN / CRYSTAL RAIN OVER THE CITY");
    const auto image = paint();
    const auto text = juce::Colour (0xff6bd3ff);
    // The strips checked are a pixel narrower than the side margin, so a glyph edge on the
    // margin's rounded border isn't counted.
    const int margin = (int) (width * WaveScope::readoutSideMargin) - 1;
    EXPECT_GT (textPixels (image, text), 50);
    EXPECT_EQ (textPixels (image, text, { 0, 0, margin, height }), 0) << "left edge";
    EXPECT_EQ (textPixels (image, text, { width - margin, 0, margin, height }), 0) << "right edge";
    // The default band covers rows 81 to 161; text in rows 0 to 80 or from 162 on would mean a
    // second line.
    EXPECT_EQ (textPixels (image, text, { 0, 0, width, height / 3 }), 0) << "a line above";
    EXPECT_EQ (textPixels (image, text, { 0, 2 * height / 3, width, height / 3 }), 0)
        << "a line below";
}

TEST_F (WaveScopePaint, TheBezelLiesOverTheWaveAndLeavesItsWindowOpen)
{
    const auto frame = juce::ImageCache::getFromMemory (ZR5Art::ZR5_Display_Frame_png,
                                                        ZR5Art::ZR5_Display_Frame_pngSize);
    ASSERT_TRUE (frame.isValid());
    // Replaces the empty picture set by the fixture; with no readout shown, the centre has neither
    // veil nor text and stays at alpha 0.
    scope.setFramePicture (frame);
    const auto image = paint();
    EXPECT_EQ (image.getPixelAt (1, height / 2).getAlpha(), 255) << "the bezel's edge";
    EXPECT_EQ (image.getPixelAt (width / 2, height / 2).getAlpha(), 0) << "its window";
}

TEST_F (WaveScopePaint, TextOpacityZeroHidesTheTextButNotTheVeil)
{
    scope.showReadout ("RESET");
    scope.hoverOpacity = 0.0f;
    const auto image = paint();
    EXPECT_EQ (textPixels (image, juce::Colour (0xff6bd3ff)), 0);
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 166);
}

TEST_F (WaveScopePaint, UnderTheBypassOverlayItIsPlainBlack)
{
    scope.showReadout ("BYPASS");
    scope.coveredByOverlay = true;
    // The order matters: with the intro only in the second pass, exactly one paint advances it,
    // which is the 1.5 checked after the loop.
    for (bool intro : { false, true })
    {
        scope.introRunning = intro;
        const auto image = paint();
        for (const auto& [x, y] : { std::pair { 2, 2 }, { width / 2, height / 2 }, { 300, 200 } })
            EXPECT_EQ (image.getPixelAt (x, y).getARGB(), 0xff000000u) << intro;
    }
    EXPECT_FLOAT_EQ (scope.getIntroCounter(), 1.5f) << "the intro keeps counting underneath";
}

TEST_F (WaveScopePaint, TheIntroTypesThenEndsForTheProcessor)
{
    scope.showReadout ("CUTOFF: 42"); // written while the intro runs: not shown until it ends
    scope.introRunning = true;
    const auto text = juce::Colour (0xff6bd3ff);

    // The intro advances by paints, not by time: 21 of them leave it running, and the 22nd below
    // ends it.
    for (int paintNumber = 1; paintNumber <= 21; ++paintNumber)
    {
        const auto image = paint();
        EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xff000000u) << "the intro hides the wave";
        EXPECT_TRUE (introPending.load());
        if (paintNumber == 15)
        {
            EXPECT_EQ (scope.getIntroText(), juce::String ("LOADING CIRCUIT"));
            EXPECT_GT (textPixels (image, text), 50);
        }
    }

    // The ending paint clears the flag shared with the processor and already draws the normal
    // overlay, so the corner falls from opaque black to the veil in this same image.
    const auto last = paint();
    EXPECT_FALSE (introPending.load());
    EXPECT_FALSE (scope.introRunning);
    EXPECT_FALSE (scope.introArmed);
    EXPECT_EQ (last.getPixelAt (2, 2).getAlpha(), 166) << "the readout's veil at once";

    // The panel would raise introRunning again, but this display never plays it twice.
    scope.introRunning = true;
    paint();
    EXPECT_EQ (scope.getIntroCounter(), 1.5f);
    // With introArmed down, the raised flag has no effect on the picture: the corner stays at the
    // veil's 166, not the intro's opaque 255.
    EXPECT_EQ (paint().getPixelAt (2, 2).getAlpha(), 166);
}

} // namespace
} // namespace zr5
