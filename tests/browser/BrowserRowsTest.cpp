/*
 * Checks the one row component that serves as pack tile, pack header and preset row, using files
 * made in the fixture's library folders. The list mode and the file together decide the kind, and
 * the kind decides the layout and painting. Pictures reach a row through a thumbnail cache shared
 * between rows, and tags are stored outside the row, so several tests look at that shared state as
 * well as at pixels. Clicks are made by calling the handlers directly.
 */
#include "editor/browser/FileItemP.h"

#include "presets/ColourTags.h"

#include "BrowserTestSupport.h"

namespace zr5
{

namespace
{
struct BrowserRowsTest
    : ::testing::Test
    , LibraryFixture
{
    BrowserRowsTest()
    {
        look.palette = makeBrowserPalette();
        // The cache is shared by its holders, so pictures kept from elsewhere are dropped before a
        // test loads its own.
        juce::SharedResourcePointer<ThumbnailCache>()->clear();
    }

    std::unique_ptr<FileItemP> row (const juce::File& file, int w, int h, bool presetMode)
    {
        auto item = std::make_unique<FileItemP> (folders);
        item->setLookAndFeel (&look);
        // Mode before file: the kind of row depends on both, so setFile should already find the
        // right mode.
        item->presetListMode = presetMode;
        item->setFile (file);
        item->setBounds (0, 0, w, h);
        return item;
    }

    // Rows only point to the look and do not own it, so each test takes it off its rows before
    // they go.
    PresetManagerLookAndFeel look;
};
} // namespace

TEST_F (BrowserRowsTest, LayoutByKindAndSize)
{
    using namespace BrowserRowLayout;
    const auto pack = folder ("presets/Pads");
    const auto preset = file ("presets/Pads/Soft.kivo");

    // A folder is a pack or, in preset mode, a header. Any other path is a preset row in preset
    // mode, even for a file that is gone, and has no kind outside it.
    EXPECT_EQ (kindOf (pack, false), Kind::pack);
    EXPECT_EQ (kindOf (pack, true), Kind::packHeader);
    EXPECT_EQ (kindOf (preset, true), Kind::presetFile);
    EXPECT_EQ (kindOf (at ("presets/Pads/Gone.kivo"), true), Kind::presetFile);
    EXPECT_EQ (kindOf (preset, false), Kind::none);

    const auto p = packRow (225, 210, true);
    // The two edit buttons share one spot, x 154 to 172 and 155 to 171, as one opens the panel and
    // the other closes it.
    EXPECT_EQ (p.editButton, juce::Rectangle<int> (154, 183, 18, 15));
    EXPECT_EQ (p.closeEditButton, juce::Rectangle<int> (155, 183, 16, 15));
    EXPECT_EQ (p.editPanel, juce::Rectangle<int> (0, 25, 225, 160));
    EXPECT_EQ (p.eyeButton, juce::Rectangle<int> (41, 27, 32, 25));
    EXPECT_EQ (p.name, juce::Rectangle<int> (55, 172, 97, 36));
    EXPECT_EQ (p.frame.getHeight(), 180.0f);
    EXPECT_EQ (packRow (225, 210, false).frame.getHeight(), 181.0f);

    const auto r = presetRow (807, 35);
    // The tag button covers x 766 to 785 and y 8 to 27, so later tests probe its middle at (775,
    // 17). The colour panel ends at 760, leaving a gap of 6.
    EXPECT_EQ (r.tagButton, juce::Rectangle<int> (766, 8, 19, 19));
    EXPECT_EQ (r.colourPanel, juce::Rectangle<int> (644, 0, 116, 35));

    // The leading "00 " is dropped for the INIT file in the settings folder but kept for the
    // similar name among the presets.
    EXPECT_EQ (presetRowText (at ("settings/00 INIT.kivo")), "  INIT");
    EXPECT_EQ (presetRowText (at ("presets/Pads/00 INIT 2.kivo")), "  00 INIT 2");
    EXPECT_EQ (presetRowText (preset), "  Soft");

    // A reused row shows only the parts of its new kind.
    auto item = row (pack, 225, 210, false);
    item->resized();
    EXPECT_EQ (item->getComponentID(), "goto");
    EXPECT_TRUE (item->eyeButton.isVisible());
    EXPECT_TRUE (item->tagButton.getBounds().isEmpty());
    item->presetListMode = true;
    item->setFile (preset);
    item->setBounds (0, 0, 807, 35);
    item->resized();
    // Parts of the former kind lose their bounds, so they neither show nor take clicks in the
    // reused row.
    EXPECT_TRUE (item->editButton.getBounds().isEmpty());
    EXPECT_TRUE (item->eyeButton.getBounds().isEmpty());
    EXPECT_EQ (item->tagButton.getBounds(), r.tagButton);
    // Swatch 1 gets no room while swatch 2 does, so an index here is not a position in the panel.
    EXPECT_EQ (item->colourPanel.swatches[1].getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (item->colourPanel.swatches[2].getBounds(), juce::Rectangle<int> (32, 8, 20, 20));
    item->setLookAndFeel (nullptr);
}

TEST_F (BrowserRowsTest, PackRowShowsTheCentredSquareDimmedUntilSelected)
{
    const auto pack = folder ("presets/Pads");
    // At 300 by 200 the centred square drops 50 columns on each side. A squeezed picture would
    // bring the outer stripes into view near the edges probed below.
    stripedPicture (at ("settings/thumbnails/Pads.png"), 300, 200);

    auto item = row (pack, 225, 210, false);
    EXPECT_EQ (item->thumbnailPath, at ("settings/thumbnails/Pads.png").getFullPathName());

    // The square cut keeps only the green middle; unselected, it is dimmed.
    const int x0 = BrowserRowLayout::packLeft (225);
    auto dimmed = render (*item);
    const auto middle = dimmed.getPixelAt (x0 + 72, 100);
    // Green 0x59 is 89 of 255, so an unselected picture keeps about 35 percent of its brightness.
    EXPECT_TRUE (near (middle, juce::Colour (0xff005900), 4)) << middle.toString();
    EXPECT_TRUE (near (dimmed.getPixelAt (x0 + 4, 100), middle, 4));
    EXPECT_TRUE (near (dimmed.getPixelAt (x0 + 140, 100), middle, 4));

    item->setSelected (true);
    auto selected = render (*item);
    EXPECT_TRUE (near (selected.getPixelAt (x0 + 72, 100), juce::Colours::lime, 4));
    EXPECT_EQ (argbAt (selected, x0, 100), 0xffffffffu); // the white frame
    EXPECT_EQ (argbAt (selected, 5, 100), 0u);           // outside the frame
    writeScreenshot (selected, "browser-pack-row-selected");

    // The edit panel darkens the picture.
    item->editButton.onClick();
    // The row is painted afresh while its panel is open and buffered again once it closes.
    EXPECT_EQ (item->getCachedComponentImage(), nullptr);
    const auto editing = render (*item);
    // The panel starts at y = 25, so y = 30 lies within it; the selected picture would otherwise
    // be close to full green there.
    EXPECT_LT (editing.getPixelAt (x0 + 72, 30).getGreen(), 60);
    writeScreenshot (editing, "browser-pack-row-editing");
    item->closeEditButton.onClick();
    EXPECT_NE (item->getCachedComponentImage(), nullptr);

    // Without any picture, "_DEFAULT.png"; without that, a black frame.
    at ("settings/thumbnails/Pads.png").deleteFile();
    // Setting the same pack again must repeat the picture search instead of stopping at an
    // unchanged path.
    item->setFile (pack);
    // The path names the default picture even though there is none to load, hence the invalid
    // thumbnail.
    EXPECT_EQ (item->thumbnailPath, at ("settings/thumbnails/_DEFAULT.png").getFullPathName());
    EXPECT_FALSE (item->thumbnail.isValid());
    EXPECT_EQ (argbAt (render (*item), x0 + 72, 100), 0xff000000u);
    item->setLookAndFeel (nullptr);
}

TEST_F (BrowserRowsTest, PresetRowShowsNameSelectionAndTag)
{
    const auto preset = file ("presets/Pads/Soft.kivo");
    auto item = row (preset, 807, 35, true);
    item->resized();

    auto idle = render (*item);
    EXPECT_EQ (argbAt (idle, 2, 2), 0xff000000u);
    EXPECT_EQ (argbAt (idle, 775, 17), ColourTags::untaggedColour);

    item->writeTag ("o");
    // Read back through ColourTags, which shows that the tag was stored and not just kept in the
    // row.
    EXPECT_EQ (ColourTags::readTag (preset, folders.tags()), "o");
    item->setSelected (true);
    auto selected = render (*item);
    EXPECT_EQ (argbAt (selected, 2, 2), 0xff4d4d4du);
    EXPECT_EQ (argbAt (selected, 775, 17), 0xfff2822eu);
    writeScreenshot (selected, "browser-preset-row-selected");

    // The swatch panel writes the tag and closes.
    item->colourPanel.setVisible (true);
    writeScreenshot (render (*item), "browser-preset-row-tag-panel");
    // Swatch 4 stands for the tag "r", and its click has to replace the "o" written before.
    item->colourPanel.swatches[4].onClick();
    EXPECT_EQ (ColourTags::readTag (preset, folders.tags()), "r");
    EXPECT_FALSE (item->colourPanel.isVisible());
    EXPECT_EQ (argbAt (render (*item), 775, 17), 0xffeb3535u);
    item->setLookAndFeel (nullptr);
}

TEST_F (BrowserRowsTest, HeaderRowShowsABandOfThePictureUnderItsName)
{
    const auto pack = folder ("presets/Pads");
    // The picture lies in the custom folder this time, not in the thumbnails folder as for the
    // pack tile.
    stripedPicture (at ("settings/custom/Pads.jpg"), 400, 100);
    auto item = row (pack, 807, 35, true);

    const auto image = render (*item);
    EXPECT_TRUE (near (image.getPixelAt (1, 30), juce::Colours::black)); // the shade starts black
    EXPECT_GT (image.getPixelAt (800, 2).getRed(), 40); // the band's red end shows through
    EXPECT_EQ (argbAt (image, 806, 17), 0u);            // the last sliver stays clear
    writeScreenshot (image, "browser-pack-header-row");
    item->setLookAndFeel (nullptr);
}

TEST_F (BrowserRowsTest, ReloadingThumbnailsReadsAReplacedPictureAgain)
{
    const auto pack = folder ("presets/Pads");
    const auto picture = at ("settings/custom/Pads.png");
    stripedPicture (picture, 100, 100);
    // Two rows on one pack: the second shows whether a change has reached the shared cache or only
    // the first row.
    auto item = row (pack, 225, 210, false);
    auto other = row (pack, 225, 210, false);
    ASSERT_EQ (item->thumbnail.getPixelAt (50, 50), juce::Colours::lime);

    // A new picture written within the same second keeps its time stamp: only a reload shows it.
    const auto stamp = picture.getLastModificationTime();
    juce::Image red (juce::Image::RGB, 100, 100, true);
    red.clear (red.getBounds(), juce::Colours::red);
    // A FileOutputStream on an existing file appends to it, so the old picture has to go first.
    picture.deleteFile();
    {
        // The inner scope closes the stream before the time stamp is set back; a later write would
        // change the stamp again.
        juce::FileOutputStream out (picture);
        juce::PNGImageFormat().writeImageToStream (red, out);
    }
    picture.setLastModificationTime (stamp);
    other->setFile (pack);
    // With path and time stamp unchanged, the cache still answers with the old green picture.
    EXPECT_EQ (other->thumbnail.getPixelAt (50, 50), juce::Colours::lime);

    item->reloadThumbnail (picture);
    EXPECT_EQ (item->thumbnail.getPixelAt (50, 50), juce::Colours::red);
    // The reload went through one row, yet the other gets the red picture as soon as its file is
    // set again.
    other->setFile (pack);
    EXPECT_EQ (other->thumbnail.getPixelAt (50, 50), juce::Colours::red);
    item->setLookAndFeel (nullptr);
    other->setLookAndFeel (nullptr);
}

TEST_F (BrowserRowsTest, MouseDownTogglesOnlyUnlistedPacksAndGoesToThem)
{
    const auto pack = folder ("presets/Pads");
    auto item = row (pack, 225, 210, false);
    juce::StringArray calls;
    item->onClick = [&] (const juce::File&) { calls.add ("toggle"); };
    item->onGoTo = [&] (const juce::File&) { calls.add ("goto"); };

    // The first press finds the pack unselected and both toggles it and goes to it. The callback
    // leaves the selection alone, so it is set by hand, after which a press only goes there.
    item->mouseDown (mouseEventOn (*item));
    item->setSelected (true);
    item->mouseDown (mouseEventOn (*item));
    EXPECT_EQ (calls, juce::StringArray ({ "toggle", "goto", "goto" }));

    // The eye deselects and then shows the row's state.
    item->onClick = [&] (const juce::File&) { item->setSelected (false); };
    // The callback deselects the row during the click, so the eye must take its state from the row
    // afterwards.
    item->eyeButton.onClick();
    EXPECT_FALSE (item->eyeButton.on);
    item->setLookAndFeel (nullptr);
}

} // namespace zr5
