/*
 * Drives the browser's confirmation prompt and its save dialog without a window: each test sets a
 * mode, texts or a file name, calls the handlers directly and reads back lines, visibility or
 * rendered pixels. The fixture lays out a library with two factory packs and five user packs,
 * which the save dialog reads through `folders`. Tests that draw lend the fixture's look to the
 * panel and take it away before they end. The save dialog looks at the disk when it is refreshed
 * or a folder is chosen, so tests that change files or the preset name do one of the two before
 * checking.
 */
#include "editor/browser/ConfirmActionPanel.h"
#include "editor/browser/ConfirmActionPanel2.h"

#include "BrowserTestSupport.h"

namespace zr5
{

namespace
{
struct ConfirmActionPanelTest
    : ::testing::Test
    , LibraryFixture
{
    // The user packs are made out of order and in mixed case, so that the grid test can tell a
    // sort that ignores case from the order of creation.
    ConfirmActionPanelTest()
    {
        look.palette = makeBrowserPalette();
        folders.factoryPacks = { at ("presets/01 BRASS + STRINGS"), at ("presets/02 BASS") };
        for (const auto* pack :
             { "01 BRASS + STRINGS", "02 BASS", "Echo", "alpha", "Delta", "Bravo", "Charlie" })
            folder (juce::String ("presets/") + pack);
        // Lower case on purpose: the overwrite test saves "Dark Pad.kivo" and expects this file to
        // count as the same name.
        file ("presets/Delta/dark pad.kivo");
    }

    // As a fixture member it outlives the panels declared in the test bodies, which refer to it
    // while they draw.
    PresetManagerLookAndFeel look;
};
} // namespace

TEST_F (ConfirmActionPanelTest, ModesSetTheirLinesFieldAndButtons)
{
    struct Case
    {
        int mode;
        const char* subject;
        const char* detail;
        const char* lineOne;
        const char* lineTwo;
        bool field, buttons;
    };
    // One panel runs through all rows in this order, so a row also shows that the mode before it
    // left nothing behind: the field shown by mode 0 must go in mode 1 and return in mode 6. Line
    // two is made from the detail, in mode 1 " to " plus "file to select".
    const Case cases[] = {
        { 0, "Pads", "", "Rename pack Pads to ", "", true, true },
        { 1, "Pads", " to ", "Change image of pack Pads", " to file to select", false, true },
        { 3, "Pads", "are you sure you want to delete this pack?", "Delete pack Pads",
          "are you sure you want to delete this pack?", false, true },
        { 5, "Soft", "are you sure you want to delete this preset?", "Delete preset Soft",
          "are you sure you want to delete this preset?", false, true },
        { 6, ", please type the name", "", "Save preset, please type the name", "", true, true },
        { 2, "Pads", "", "Export pack Pads", "", false, false },
    };

    ConfirmActionPanel panel;
    for (const auto& c : cases)
    {
        // The mode comes first because setting one can empty the texts, as mode 4 does below.
        panel.setMode (c.mode);
        panel.setTexts (c.subject, c.detail);
        EXPECT_EQ (panel.lineOne(), c.lineOne) << c.mode;
        EXPECT_EQ (panel.lineTwo(), c.lineTwo) << c.mode;
        EXPECT_EQ (panel.textEditor.isVisible(), c.field) << c.mode;
        EXPECT_EQ (panel.confirmButton.isVisible(), c.buttons) << c.mode;
    }

    // Creating a pack empties the texts; an unknown mode changes nothing.
    panel.setTexts ("old", "old");
    panel.setMode (4);
    EXPECT_EQ (panel.lineOne(), "Create new pack, enter name:");
    EXPECT_EQ (panel.lineTwo(), "");
    // 7 and -1 lie just outside the modes 0 to 6 used here; the panel has to stay in mode 4.
    panel.setMode (7);
    panel.setMode (-1);
    EXPECT_EQ (panel.lineOne(), "Create new pack, enter name:");
    EXPECT_TRUE (panel.textEditor.isVisible());
}

TEST_F (ConfirmActionPanelTest, TypedNamesTakeOnlyFileNameCharactersUpTo33)
{
    ConfirmActionPanel panel;
    panel.setMode (ConfirmActionPanel::createPack);
    auto& field = panel.textEditor;

    // insertTextAtCaret passes the field's input filter, as typing does. The nine forbidden
    // characters drop out and the spaces stay, hence the trailing space that stood before the
    // asterisk.
    field.insertTextAtCaret ("My/Pack: \"Night\" *?<>|\\");
    EXPECT_EQ (field.getText(), "MyPack Night ");

    field.setText ({});
    // An insertion that is too long is cut to what fits, 33 of 40, rather than refused whole; the
    // full field then takes no further character.
    field.insertTextAtCaret (juce::String::repeatedString ("x", 40));
    EXPECT_EQ (field.getText().length(), 33);
    field.insertTextAtCaret ("y");
    EXPECT_EQ (field.getText(), juce::String::repeatedString ("x", 33));

    // Cancel clears the field and hides the panel.
    panel.setVisible (true);
    panel.cancelButton.onClick();
    EXPECT_TRUE (field.isEmpty());
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (ConfirmActionPanelTest, PromptDrawsItsBoxOnlyUnderTheBrowsersLook)
{
    ConfirmActionPanel panel;
    panel.setBounds (0, 0, 1100, 700);
    panel.setMode (ConfirmActionPanel::deletePack);
    panel.setTexts ("Pads", "are you sure you want to delete this pack?");

    const auto plain = render (panel, juce::Colours::white);
    // White seen through the veil is about 0x59 in each channel; near() allows for rounding in the
    // blend.
    EXPECT_TRUE (near (plain.getPixelAt (10, 10), juce::Colour (0xff595959)));

    panel.setLookAndFeel (&look);
    const auto image = render (panel, juce::Colours::white);
    // The box is opaque, so its colour can be compared exactly. The two points after it, right of
    // the box and below it, must still show the veil.
    EXPECT_EQ (argbAt (image, 10, 10), 0xff242424u);
    EXPECT_TRUE (near (image.getPixelAt (1090, 10), juce::Colour (0xff595959)));
    EXPECT_TRUE (near (image.getPixelAt (10, 300), juce::Colour (0xff595959)));
    // The veil dims the white background and the box covers it, so exactly white pixels in this
    // strip come from the text.
    EXPECT_GT (countColour (image, juce::Colours::white, { 300, 20, 500, 40 }), 50);
    writeScreenshot (image.getClippedImage ({ 0, 0, 1100, 160 }), "browser-confirm-delete-pack");

    // 30 wide or less: the veil alone.
    panel.setBounds (0, 0, 30, 200);
    EXPECT_EQ (countColour (render (panel, juce::Colours::white), juce::Colour (0xff242424)), 0);
    panel.setLookAndFeel (nullptr);
}

TEST_F (ConfirmActionPanelTest, AReasonBesideTheNameFieldIsDrawnWhereTheFieldLeavesItReadable)
{
    ConfirmActionPanel panel;
    panel.setLookAndFeel (&look);
    panel.setBounds (0, 0, 846, 658);
    panel.setMode (ConfirmActionPanel::savePreset);
    panel.textEditor.setText ("$$");

    // The same strip, y from 135 to 175, is counted without a reason and then with one, so the
    // white found the second time belongs to the reason.
    const juce::Rectangle<int> belowButtons { 0, 135, 816, 40 };
    panel.setTexts (", please type the name", {});
    EXPECT_EQ (countColour (render (panel), juce::Colours::white, belowButtons), 0);

    panel.setTexts (", please type the name", "nothing of this name is left");
    const auto refused = render (panel, juce::Colour (0xff303030));
    EXPECT_GT (countColour (refused, juce::Colours::white, belowButtons), 50);
    writeScreenshot (refused.getClippedImage ({ 0, 0, 846, 200 }), "browser-name-prompt-refused");
    panel.setLookAndFeel (nullptr);
}

TEST_F (ConfirmActionPanelTest, SaveGridOffersUserPacksFourToARow)
{
    ConfirmActionPanel2 dialog (folders);
    const auto& grid = dialog.gridModel.getGrid();
    ASSERT_EQ (grid.size(), 2u);
    EXPECT_EQ (relative ({ grid[0][0], grid[0][1], grid[0][2], grid[0][3] }),
               Names ({ "presets/alpha", "presets/Bravo", "presets/Charlie", "presets/Delta" }));
    // Five user packs make two rows; the last is filled up to four with empty files. The factory
    // packs do not appear.
    EXPECT_EQ (relative ({ grid[1][0], grid[1][1], grid[1][2], grid[1][3] }),
               Names ({ "presets/Echo", "", "", "" }));

    at ("presets/Echo").deleteRecursively();
    dialog.refresh();
    EXPECT_EQ (dialog.gridModel.getGrid().size(), 1u);
    // No packs give no rows at all, not one row of empty cells.
    EXPECT_EQ (FileTableDir2::gridOf ({}).size(), 0u);
}

TEST_F (ConfirmActionPanelTest, OverwriteQuestionIsCheckedAtEveryOpeningAndEveryChoice)
{
    ConfirmActionPanel2 dialog (folders);
    dialog.setLookAndFeel (&look);
    dialog.setBounds (0, 0, 1100, 700);
    // The name has to be set before refresh(), which compares it with the files in the selected
    // folder.
    dialog.presetFileName = "Dark Pad.kivo";
    dialog.refresh();
    EXPECT_EQ (dialog.lineOne(), "select where to save your preset");

    dialog.onFolderChosen (at ("presets/Delta"));
    EXPECT_TRUE (dialog.overwrite);
    EXPECT_EQ (dialog.lineOne(), "are you sure you want to overwrite Dark Pad?");
    EXPECT_EQ (dialog.lineTwo(), "Delta");
    EXPECT_EQ (dialog.gridModel.selectedFolder, at ("presets/Delta"));
    writeScreenshot (render (dialog, juce::Colour (0xff303030)), "browser-save-dialog");

    // Another folder withdraws the question; so does another name at the next opening.
    dialog.onFolderChosen (at ("presets/Bravo"));
    EXPECT_FALSE (dialog.overwrite);
    EXPECT_EQ (dialog.lineOne(), "select where to save your preset");

    dialog.onFolderChosen (at ("presets/Delta"));
    dialog.presetFileName = "Bright Pad.kivo";
    // Delta is still selected from the line before, but holds no "Bright Pad.kivo" yet.
    dialog.refresh();
    EXPECT_FALSE (dialog.overwrite);

    // A file that appears while the dialog is closed is found at the next opening.
    file ("presets/Delta/Bright Pad.kivo");
    dialog.refresh();
    EXPECT_TRUE (dialog.overwrite);
    dialog.setLookAndFeel (nullptr);
}

} // namespace zr5
