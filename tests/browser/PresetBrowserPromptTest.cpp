// The browser's prompts answer every confirm: a save with no pack chosen asks for one, a search
// says when it found nothing and a click into its box selects the last search, and a pack name
// that loses characters shows what is left before anything is renamed.

#include "PresetBrowserFixture.h"

#include "processor/SharedConstants.h"

namespace zr5
{

namespace
{
juce::MouseEvent clickOn (juce::Component& component, juce::Point<int> position)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return { source, position.toFloat(), {},  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
             now,    position.toFloat(), now, 1,    false };
}

/** How many pixels of the area are nearly white. */
int whitePixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
    return count;
}
} // namespace

TEST_F (PresetBrowser, ASaveWithNoPackChosenAsksForOne)
{
    // The factory packs the processor installed take no saves: the dialog offers the three.
    folders.factoryPacks = factoryPresetFolders();
    build();
    auto& b = browser();
    click (bar->saveButton);
    b.presetNamePrompt.textEditor.setText ("Fresh");
    click (b.presetNamePrompt.confirmButton);
    ASSERT_TRUE (b.saveDialog.isVisible());
    ASSERT_FALSE (b.saveDialog.offersNewPack());

    click (b.saveDialog.confirmButton);
    EXPECT_TRUE (b.saveDialog.isVisible());
    EXPECT_EQ (b.saveDialog.lineOne(), "choose a pack");
    writeScreenshot (render (b).getClippedImage (PresetWindowMenu::boxArea()),
                     "browser-save-choose-a-pack");
    for (auto* pack : { "Bass", "Keys", "Pads" })
        EXPECT_FALSE (packFolder (pack).getChildFile ("Fresh.kivo").exists()) << pack;

    b.saveDialog.onFolderChosen (packFolder ("Pads"));
    EXPECT_EQ (b.saveDialog.lineOne(), "select where to save your preset");
    click (b.saveDialog.confirmButton);
    EXPECT_FALSE (b.saveDialog.isVisible());
    EXPECT_TRUE (packFolder ("Pads/Fresh.kivo").existsAsFile());
}

TEST_F (PresetBrowser, TheSearchBoxSelectsItsLastSearchAndSaysWhenNothingIsFound)
{
    auto& b = browser();
    auto& box = b.searchBox;
    auto& table = b.menu.presetTable;
    click (bar->openButton);

    box.setText ("bass 2", false);
    box.onReturnKey();
    EXPECT_EQ (table.emptyListText(), "");

    // A click into the box from elsewhere: the last search is selected, and typing replaces it.
    const auto inBox = box.getLocalBounds().getCentre().withX (20);
    box.focusGained (juce::Component::focusChangedByMouseClick);
    box.mouseDown (clickOn (box, inBox));
    box.mouseUp (clickOn (box, inBox));
    EXPECT_EQ (box.getHighlightedRegion(), juce::Range<int> (0, 6));
    box.insertTextAtCaret ("zzz");
    EXPECT_EQ (box.getText(), "zzz");

    const auto listArea = panel.getLocalArea (&table, table.getLocalBounds().withHeight (120));
    box.onReturnKey();
    EXPECT_EQ (table.emptyListText(), "no presets found");
    const auto nothingFound = render (panel, juce::Colours::darkgrey);
    writeScreenshot (render (b).getClippedImage (PresetWindowMenu::boxArea()),
                     "browser-search-nothing-found");
    EXPECT_GT (whitePixels (nothingFound, listArea), 100);

    click (b.clearSearchButton);
    EXPECT_EQ (table.emptyListText(), "");
}

TEST_F (PresetBrowser, APackNameThatLosesCharactersShowsWhatIsLeftOrSaysWhy)
{
    auto& b = browser();
    auto& prompt = b.renamePrompt;
    b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
    const auto before = snapshot();

    struct Case
    {
        const char* typed;
        bool throughTheField; ///< typed (the field keeps file-name characters only) or set
        const char* reason;
    };
    const Case refused[] = {
        { "...'", true, "nothing of this name is left without dots and apostrophes" },
        { "../../evil", false, "this name cannot be used for a pack" },
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.typed);
        b.menu.packModel.onRenamePack();
        prompt.textEditor.clear();
        if (c.throughTheField)
            prompt.textEditor.insertTextAtCaret (c.typed);
        else
            prompt.textEditor.setText (c.typed);

        click (prompt.confirmButton);
        click (prompt.confirmButton);
        EXPECT_TRUE (prompt.isVisible());
        EXPECT_EQ (prompt.lineTwo(), c.reason);
        EXPECT_EQ (snapshot(), before);
        click (prompt.cancelButton);
    }

    // Typed, the slashes never reach the field; the dots go, and the prompt says so first.
    b.menu.packModel.onRenamePack();
    prompt.textEditor.insertTextAtCaret ("../../evil");
    click (prompt.confirmButton);
    EXPECT_TRUE (prompt.isVisible());
    EXPECT_EQ (prompt.textEditor.getText(), "evil");
    EXPECT_EQ (prompt.lineTwo(), "without dots and apostrophes: confirm to rename to evil");
    writeScreenshot (render (b).getClippedImage (PresetWindowMenu::boxArea()),
                     "browser-rename-without-dots");
    EXPECT_EQ (snapshot(), before);

    click (prompt.confirmButton);
    EXPECT_FALSE (prompt.isVisible());
    EXPECT_TRUE (packFolder ("evil/Keys 1.kivo").existsAsFile());
    EXPECT_FALSE (packFolder ("Keys").exists());
    EXPECT_FALSE (root.getChildFile ("evil").exists());
}

} // namespace zr5
