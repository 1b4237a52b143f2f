/*
 * Checks the browser's palettes, font and drawing methods apart from the components that use them.
 * The drawing tests call a look directly on a graphics context over an image that starts
 * transparent, then compare or count exact colours. Each test makes the looks it needs, so none
 * depends on what another has changed. One test mainly produces a sheet of icons to look at, with
 * loose checks on its content.
 */
#include "editor/browser/PresetManagerLookAndFeel.h"

#include "BrowserTestSupport.h"

namespace zr5
{

TEST (BrowserLook, PalettesHoldTheirColoursWithDerivedEntriesFromTheFrameworksOperations)
{
    // The expected values are written out in index order, because other code picks colours by
    // number: a swapped or inserted entry has to fail here.
    const juce::uint32 defaults[] = { 0xffffffff, 0xff191919, 0xff999999, 0xff7afcb7, 0xffff77bd,
                                      0xfffee952, 0xff323232, 0xff808080, 0xff4b4b4b, 0xff000000,
                                      0xff000000, 0xe6000000, 0xffdddddd, 0xff777777, 0xff000000,
                                      0xff343434, 0xff4d4d4d, 0xff8b8b8b, 0xffffffff, 0xff242424,
                                      0xff7a7a7a, 0xff3e3e3e, 0xff989898 };
    const juce::uint32 browser[] = { 0xffffffff, 0xffdedede, 0xff999999, 0xff7afcb7, 0xffff77bd,
                                     0xfffee952, 0xff646464, 0xff808080, 0xff808080, 0xff808080,
                                     0xff000000, 0xe6000000, 0xff2b2b2b, 0xff727272, 0xffffffff,
                                     0xff343434, 0xff4d4d4d, 0xff8b8b8b, 0xffffffff, 0xff242424,
                                     0xffd6d6d6, 0xffd6d6d6, 0xffa4a4a4 };

    const auto d = makeDefaultPalette(), b = makeBrowserPalette();
    // One index runs through both palettes and both tables, bounded by the default palette's size.
    // All four therefore need the same 23 entries, and an added colour needs a value in each
    // table.
    for (size_t i = 0; i < d.size(); ++i)
    {
        EXPECT_EQ (d[i].getARGB(), defaults[i]) << "default entry " << i;
        EXPECT_EQ (b[i].getARGB(), browser[i]) << "browser entry " << i;
    }

    // The three derived entries are the framework's own operations on their sources.
    EXPECT_EQ (d[8], juce::Colour (0xff808080).darker (0.7f));
    // Brightening divides the distance to 255 by 1.3. Entry 20 is 0x7a, or 122, so 255 - 133 / 1.3
    // gives 152.7, cut to 152, which is 0x98.
    EXPECT_EQ (d[22], d[20].brighter (0.3f));
    // Darkening divides the value itself: 0xd6 is 214, and 214 / 1.3 gives 164.6, cut to 164,
    // which is 0xa4.
    EXPECT_EQ (b[22], b[21].darker (0.3f));
}

TEST (BrowserLook, TheFontIsTheEmbeddedTypeface)
{
    const auto font = browserFont();
    EXPECT_EQ (font.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.025f);
    EXPECT_TRUE (font.getTypefaceName().containsIgnoreCase ("Inter"));
    // Resizing one font must not affect the next call, which has to return the height of 14 again.
    EXPECT_EQ (browserFont().withHeight (28.0f).getHeight(), 28.0f);
    EXPECT_EQ (browserFont().getHeight(), 14.0f);
}

TEST (BrowserLook, IconsAreRecolouredAndRestored)
{
    PresetManagerLookAndFeel look;

    // Icon numbers start at 1 and include numIcons itself.
    for (int number = 1; number <= BrowserArt::numIcons; ++number)
    {
        // The colour the icon is stored in, which drawIcon has to replace. None of it may be left
        // in the recoloured image, and it has to be back when the icon is drawn directly.
        const auto base = PresetManagerLookAndFeel::baseColourOf (number);
        juce::Image image (juce::Image::ARGB, 44, 44, true);
        juce::Graphics g (image);
        look.drawIcon (g, number, { 0.0f, 0.0f, 44.0f, 44.0f }, juce::RectanglePlacement::centred,
                       juce::Colour (0xff123456));

        EXPECT_GT (countColour (image, juce::Colour (0xff123456)), 20) << "icon " << number;
        EXPECT_EQ (countColour (image, base), 0) << "icon " << number;

        // Drawn as stored afterwards: the shared icon is left in its own colour.
        juce::Image again (juce::Image::ARGB, 44, 44, true);
        juce::Graphics g2 (again);
        look.icon (number).drawWithin (g2, { 0.0f, 0.0f, 44.0f, 44.0f },
                                       juce::RectanglePlacement::centred, 1.0f);
        EXPECT_GT (countColour (again, base), 20) << "icon " << number;
        EXPECT_EQ (countColour (again, juce::Colour (0xff123456)), 0) << "icon " << number;
    }
}

TEST (BrowserLook, IconSheet)
{
    // Every icon at three times its size in the colours the buttons use, and both eyes.
    PresetManagerLookAndFeel look;
    // The sheet has 15 cells of 90 pixels, 1350 in all. Icon n starts at 90 * (n - 1) + 5, so icon
    // 3 starts at 185.
    juce::Image sheet (juce::Image::ARGB, 15 * 90, 100, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff1a1a1a));
    for (int number = 1; number <= BrowserArt::numIcons; ++number)
        look.drawIcon (
            g, number,
            juce::Rectangle<float> (90.0f * (float) (number - 1) + 5.0f, 10.0f, 78.0f, 78.0f),
            juce::RectanglePlacement::centred,
            number % 2 == 0 ? juce::Colours::white : look.palette[17]);
    // The flag also picks the cell: the closed eye goes to x = 1085 and the open one to 1175.
    for (const bool open : { false, true })
    {
        auto eye = BrowserArt::makeEye (open);
        eye->drawWithin (g, { 90.0f * (12 + (float) open) + 5.0f, 10.0f, 78.0f, 78.0f },
                         juce::RectanglePlacement::centred, 1.0f);
        EXPECT_GT (eye->getDrawableBounds().getWidth(), 20.0f);
    }
    EXPECT_GT (countColour (sheet, juce::Colours::white), 2000);
    writeScreenshot (sheet, "browser-icons");
}

TEST (BrowserLook, ScrollThumbsFollowTheirGeometry)
{
    struct Case
    {
        bool track;
        int width, thumbStart, thumbSize;
        juce::Point<int> inside, outside;
    };

    // Only passed along as an argument; the geometry under test comes from the numbers given to
    // drawScrollbar.
    juce::ScrollBar bar (true);
    bar.setBounds (0, 0, 15, 200);

    PresetManagerLookAndFeel thin;
    TrackScrollbarLookAndFeel rounded;
    rounded.palette = makeBrowserPalette();

    // The thumb runs from 40 to 100. For the thin look, x = 12 lies beside it although the bar is
    // 15 wide, and y = 41 lies above it although the range starts at 40, so the thumb is inset.
    // The last case probes above the thumb, where the rounded look must show its track.
    for (const auto& c : { Case { false, 15, 40, 60, { 5, 70 }, { 12, 70 } },
                           Case { false, 15, 40, 60, { 5, 70 }, { 5, 41 } },
                           Case { true, 15, 40, 60, { 7, 70 }, { 7, 20 } } })
    {
        juce::Image image (juce::Image::ARGB, 15, 200, true);
        juce::Graphics g (image);
        auto& look = c.track ? (PresetManagerLookAndFeel&) rounded : thin;
        look.drawScrollbar (g, bar, 0, 0, c.width, 200, true, c.thumbStart, c.thumbSize, false,
                            false);

        // The two looks take the thumb from different entries of different palettes: 6 of the
        // browser palette, 5 of the default one.
        const auto thumb = c.track ? rounded.palette[6] : thin.palette[5];
        EXPECT_EQ (image.getPixelAt (c.inside.x, c.inside.y), thumb);
        EXPECT_NE (image.getPixelAt (c.outside.x, c.outside.y), thumb);
        if (c.track)
        {
            EXPECT_EQ (image.getPixelAt (c.outside.x, c.outside.y), rounded.palette[12]);
        }
    }

    // A thumb of 4 has no height left; a bar 3 wide has no width left.
    for (const auto& [width, size] : { std::pair { 15, 4 }, std::pair { 3, 60 } })
    {
        juce::Image image (juce::Image::ARGB, 15, 200, true);
        juce::Graphics g (image);
        thin.drawScrollbar (g, bar, 0, 0, width, 200, true, 40, size, false, false);
        // All 3000 pixels must stay clear, so a thumb without room is left out instead of being
        // drawn with a negative size.
        EXPECT_EQ (countColour (image, juce::Colours::transparentBlack), 15 * 200);
    }
}

TEST (BrowserLook, TheEmptySwatchIsAFramedSquareWithASlash)
{
    PresetManagerLookAndFeel look;
    // The frame is grey only when the swatch is dim and not highlighted; being highlighted or not
    // dim is each enough to make it white.
    for (const auto& [highlighted, dim, frame] :
         { std::tuple { false, true, juce::Colour (0xff8b8b8b) },
           std::tuple { true, true, juce::Colours::white },
           std::tuple { false, false, juce::Colours::white } })
    {
        juce::Image image (juce::Image::ARGB, 28, 28, true);
        juce::Graphics g (image);
        look.drawEmptySwatch (g, { 0, 0, 28, 28 }, highlighted, dim);
        EXPECT_EQ (image.getPixelAt (1, 14), frame);
        EXPECT_EQ (image.getPixelAt (7, 7), juce::Colours::black);
        // The centre lies on the slash, whose soft edges need the tolerance of 40, while (7, 7)
        // misses it and shows the plain black fill.
        EXPECT_TRUE (near (image.getPixelAt (14, 14), frame, 40));
    }
}

} // namespace zr5
