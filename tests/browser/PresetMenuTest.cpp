/*
 * Exercises a preset browser against a small library of real files: which packs are listed, where
 * the list scrolls, which preset is current and what a click loads. A fixture writes the library
 * to disk and builds a fresh menu over it for each test. The tests then call the menu's methods or
 * its rows' handlers directly and read the results back from the row model, the viewport position
 * and the callbacks. Row numbers follow one layout: the INIT preset is row 0, then each listed
 * pack adds a header and its presets, six rows for an untouched pack. Rows are 35 pixels high, so
 * scroll positions are worked out from row numbers.
 */
#include "editor/browser/PresetMenu.h"

#include "presets/ColourTags.h"

#include "BrowserTestSupport.h"

namespace zr5
{

namespace
{
/** Eight packs of five presets each, the first two of them factory packs. */
struct PresetMenuTest
    : ::testing::Test
    , LibraryFixture
{
    PresetMenuTest()
    {
        folders.factoryPacks = { at ("presets/01 BRASS + STRINGS"), at ("presets/02 BASS") };
        for (const auto* pack : { "01 BRASS + STRINGS", "02 BASS", "Alpha", "Beta", "Gamma",
                                  "Delta", "Epsilon", "Zeta" })
            for (int i = 1; i <= 5; ++i)
                file (juce::String ("presets/") + pack + "/" + pack + " " + juce::String (i)
                      + ".kivo");
        // This preset supplies row 0 of a built list, the leading 1 in the row counts below.
        file ("settings/00 INIT.kivo");

        menu = std::make_unique<PresetMenu> (folders);
        // The scroll expectations depend on this size: it leaves 658 pixels for the preset list,
        // which is 18 full rows and 28 pixels of another.
        menu->setBounds (0, 0, 1100, 700);
        menu->lookAndFeel.palette = makeBrowserPalette();
    }

    juce::File pack (const char* name) const { return at (juce::String ("presets/") + name); }
    int presetScroll() const { return menu->presetTable.getViewport()->getViewPositionY(); }

    // Destroyed before the LibraryFixture base, as derived members go first, so the library
    // outlives the menu.
    std::unique_ptr<PresetMenu> menu;
};
} // namespace

TEST_F (PresetMenuTest, TogglingListsPacksAndTheSelectionFollowsPathsNotPositions)
{
    juce::Array<juce::File> reported;
    menu->onPacksChanged = [&] (const juce::Array<juce::File>& packs) { reported = packs; };

    menu->togglePack (pack ("Delta"));
    menu->togglePack (pack ("02 BASS"));
    EXPECT_EQ (relative (reported), Names ({ "presets/02 BASS", "presets/Delta" }));
    EXPECT_EQ (menu->presetModel.getRows().size(), 1 + 6 + 6);
    // INIT is row 0 and 02 BASS fills rows 1 to 6, so Delta's header is row 7 although Delta was
    // toggled first: rows follow list order, not click order.
    EXPECT_EQ (menu->presetModel.getRows()[7], pack ("Delta"));

    // A pack folder made outside the program before Delta moves nothing.
    folder ("presets/Aardvark");
    // A path that is no pack must leave the selection as it was.
    menu->togglePack (pack ("Nowhere"));
    EXPECT_EQ (relative (menu->getSelectedPacks()), Names ({ "presets/02 BASS", "presets/Delta" }));

    menu->togglePack (pack ("Delta"));
    EXPECT_EQ (relative (reported), Names ({ "presets/02 BASS" }));
    EXPECT_EQ (presetScroll(), 0);

    // Rebuilding selects every pack on disk, whatever was selected before: the fixture's eight
    // plus the empty Aardvark make nine.
    menu->rebuildPresetList();
    EXPECT_EQ (menu->getSelectedPacks().size(), 9);
    EXPECT_EQ (menu->getSelectedPacks()[0], pack ("01 BRASS + STRINGS"));
}

TEST_F (PresetMenuTest, GoingToAPackPutsItsHeaderAtTheTop)
{
    menu->rebuildPresetList();
    const auto rows = menu->presetModel.getRows();
    // INIT takes one row and the two factory packs six each, so Alpha's header is row 1 + 6 + 6 =
    // 13.
    ASSERT_EQ (rows.indexOf (pack ("Alpha")), 13);

    menu->goToPack (pack ("Alpha"));
    // Row 13 + 18 ends at the bottom edge of the 658-pixel list.
    EXPECT_EQ (presetScroll(), (13 + 18 + 1) * 35 - 658);
    // The same 462 pixels seen from the top: the header starts at 455, so its upper 7 pixels are
    // cut off, because 658 is not a whole number of rows.
    EXPECT_EQ (presetScroll(), 13 * 35 + 7);

    // The first pack's header follows the INIT row: row 1 + 18 ends at the bottom edge.
    menu->goToPack (pack ("01 BRASS + STRINGS"));
    // This gives 42 pixels, again 7 past the header's top at 35, although the list now moves up
    // from 462.
    EXPECT_EQ (presetScroll(), (1 + 18 + 1) * 35 - 658);

    menu->goToPack (pack ("Zeta"));
    // All packs are selected after the rebuild, so this toggle removes Zeta. Going to a pack that
    // has no header must end at the top of the list.
    menu->togglePack (pack ("Zeta"));
    menu->goToPack (pack ("Zeta"));
    EXPECT_EQ (presetScroll(), 0);
}

TEST_F (PresetMenuTest, ArrowKeysStepAndBringTheCurrentPresetIntoView)
{
    menu->rebuildPresetList();
    const auto rows = menu->presetModel.getRows();
    juce::StringArray steps;
    menu->presetTable.onPreviousKey = [&]
    {
        steps.add ("back");
        menu->presetModel.selectedFile = rows[3];
    };
    menu->presetTable.onNextKey = [&]
    {
        steps.add ("forward");
        menu->presetModel.selectedFile = rows[40];
    };

    using K = juce::KeyPress;
    const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier);
    // Down and right step forward, up and left step back; a modifier or a letter does nothing.
    // Even the keys that step report false, so the event stays available to other handlers.
    for (const auto& key :
         { K (K::downKey, none, 0), K (K::rightKey, none, 0), K (K::upKey, none, 0),
           K (K::leftKey, none, 0), K (K::downKey, shift, 0), K ('a', none, 'a'),
           K (K::upKey, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), 0) })
        EXPECT_FALSE (menu->presetTable.keyPressed (key));

    EXPECT_EQ (steps, juce::StringArray ({ "forward", "forward", "back", "back" }));

    menu->presetTable.keyPressed (K (K::downKey, none, 0));
    // The last step back left row 3 current, so row 40 has to come in from below: its bottom edge
    // at 1435 meets the list's, giving 777.
    EXPECT_EQ (presetScroll(), 41 * 35 - 658);
}

TEST_F (PresetMenuTest, FirstPaintScrollsToTheCurrentPreset)
{
    menu->rebuildPresetList();
    // Set on the model directly, which does not scroll, so the move to 427 pixels has to come from
    // the first paint.
    menu->presetModel.selectedFile = menu->presetModel.getRows()[30];
    ASSERT_TRUE (menu->initialScrollPending);

    render (*menu);
    EXPECT_FALSE (menu->initialScrollPending);
    EXPECT_EQ (presetScroll(), 31 * 35 - 658);
}

TEST_F (PresetMenuTest, PackRowsShowTheProductsOwnPictures)
{
    // The count is of files written, the default picture and six generic ones; a second call finds
    // them all in place and writes none.
    EXPECT_EQ (BrowserArt::installPictures (folders), 7);
    EXPECT_EQ (BrowserArt::installPictures (folders), 0);
    ASSERT_TRUE (folders.thumbnails().getChildFile ("_DEFAULT.png").existsAsFile());
    const auto generic =
        PresetListing::listFolder (folders.genericImages(), juce::File::findFiles, "*.png");
    ASSERT_EQ (generic.size(), 6);

    // A picture the user replaced is never overwritten.
    generic[0].replaceWithText ("mine");
    EXPECT_EQ (BrowserArt::installPictures (folders), 0);
    EXPECT_EQ (generic[0].loadFileAsString(), "mine");
    // Only a missing file is written again, so deleting the replaced picture brings back exactly
    // one.
    generic[0].deleteFile();
    EXPECT_EQ (BrowserArt::installPictures (folders), 1);

    // Factory packs get a picture each; the rest show the default one.
    generic[1].copyFileTo (folders.thumbnails().getChildFile ("01 BRASS + STRINGS.png"));
    // A pack's picture is matched by name: the pack folder's name plus .png.
    generic[3].copyFileTo (folders.thumbnails().getChildFile ("02 BASS.png"));
    menu->togglePack (pack ("02 BASS"));
    menu->togglePack (pack ("Alpha"));
    menu->packTable.updateContent();
    menu->presetModel.selectedFile = at ("presets/Alpha/Alpha 2.kivo");

    const auto image = render (*menu, juce::Colour (0xff111111));
    // Pack rows are 210 pixels high and start at y = 25, so the sampled points lie at y = 125, 335
    // and 545, one in each of the first three rows.
    for (const int rowTop : { 25, 25 + 210, 25 + 420 })
    {
        const auto centre = image.getPixelAt (117, rowTop + 100);
        EXPECT_GT (centre.getBrightness(), 0.04f) << rowTop;
    }
    writeScreenshot (image, "browser-preset-menu");
}

TEST_F (PresetMenuTest, OneColourPanelAtATimeEvenForPresetsOfTheSameName)
{
    file ("presets/Alpha/Same.kivo");
    file ("presets/Beta/Same.kivo");
    menu->togglePack (pack ("Alpha"));
    menu->togglePack (pack ("Beta"));
    // The table must learn of the new row count before it has cell components to look up. The 1 +
    // 7 + 7 = 15 rows take 525 pixels, so both presets are in view without scrolling.
    menu->presetTable.updateContent();

    // Finds a row by full path, as the file name alone would match both presets. It looks the
    // component up again for each check because a table refresh may replace it.
    const auto rowFor = [&] (const juce::File& preset)
    {
        const int index = menu->presetModel.getRows().indexOf (preset);
        return dynamic_cast<FileItemP*> (menu->presetTable.getCellComponent (1, index));
    };
    auto* upper = rowFor (at ("presets/Alpha/Same.kivo"));
    auto* lower = rowFor (at ("presets/Beta/Same.kivo"));
    ASSERT_TRUE (upper != nullptr && lower != nullptr);

    lower->onTagButtonClicked();
    EXPECT_TRUE (rowFor (at ("presets/Beta/Same.kivo"))->colourPanel.isVisible());
    EXPECT_FALSE (rowFor (at ("presets/Alpha/Same.kivo"))->colourPanel.isVisible());

    upper->onTagButtonClicked();
    EXPECT_TRUE (rowFor (at ("presets/Alpha/Same.kivo"))->colourPanel.isVisible());
    EXPECT_FALSE (rowFor (at ("presets/Beta/Same.kivo"))->colourPanel.isVisible());

    // A second click on the same row's button closes its panel.
    rowFor (at ("presets/Alpha/Same.kivo"))->onTagButtonClicked();
    EXPECT_FALSE (rowFor (at ("presets/Alpha/Same.kivo"))->colourPanel.isVisible());
}

TEST_F (PresetMenuTest, TheCurrentPresetIsShownWithItsFolderUntilTheNextBuild)
{
    const auto current = at ("presets/Gamma/Gamma 3.kivo");
    menu->setCurrentFile (current);
    EXPECT_EQ (menu->presetModel.selectedFile, current);
    // Only the folder's five presets are listed, without INIT or a header, so Gamma 3 is at index
    // 2.
    EXPECT_EQ (menu->presetModel.getRows().size(), 5);
    EXPECT_EQ (menu->presetModel.getRows()[2], current);

    // Showing the folder did not select the pack, so this toggle adds Gamma and builds the usual
    // list of INIT, header and five presets.
    menu->togglePack (pack ("Gamma"));
    EXPECT_EQ (menu->presetModel.getRows().size(), 1 + 6);

    menu->setCurrentFile ({});
    EXPECT_EQ (menu->presetModel.selectedFile, juce::File());
}

TEST_F (PresetMenuTest, ChoosingAPresetLoadsOnlyExistingFiles)
{
    juce::Array<juce::File> loaded;
    menu->onPresetChosen = [&] (const juce::File& preset)
    {
        loaded.add (preset);
        return true;
    };
    menu->togglePack (pack ("Alpha"));

    // A folder, which is what a header row holds, and a missing file are both passed over without
    // calling the handler.
    menu->choosePreset (pack ("Alpha"));
    menu->choosePreset (at ("presets/Alpha/Gone.kivo"));
    menu->choosePreset (at ("presets/Alpha/Alpha 2.kivo"));
    EXPECT_EQ (relative (loaded), Names ({ "presets/Alpha/Alpha 2.kivo" }));
    EXPECT_EQ (menu->presetModel.selectedFile, at ("presets/Alpha/Alpha 2.kivo"));

    // A click on a preset row chooses it; a click on a header row does not.
    menu->presetTable.updateContent();
    const int row = menu->presetModel.getRows().indexOf (at ("presets/Alpha/Alpha 4.kivo"));
    auto* item = dynamic_cast<FileItemP*> (menu->presetTable.getCellComponent (1, row));
    ASSERT_NE (item, nullptr);
    item->mouseDown (mouseEventOn (*item));
    EXPECT_EQ (loaded.getLast(), at ("presets/Alpha/Alpha 4.kivo"));
    auto* header = dynamic_cast<FileItemP*> (menu->presetTable.getCellComponent (1, 1));
    ASSERT_NE (header, nullptr);
    header->mouseDown (mouseEventOn (*header));
    // Still two, Alpha 2 and Alpha 4: row 1 is Alpha's header, and clicking it added nothing.
    EXPECT_EQ (loaded.size(), 2);
}

} // namespace zr5
