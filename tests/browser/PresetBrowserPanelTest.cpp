#include "editor/browser/PresetBarTexts.h"
#include "editor/browser/PresetManagerView.h"
#include "presets/ColourTags.h"
#include "presets/PackArchive.h"
#include "presets/PackOperations.h"
#include "processor/PresetLoading.h"
#include "processor/TestSynthAudioProcessor.h"

#include "BrowserTestSupport.h"
#include "LibraryTree.h"

namespace zr5
{

namespace
{
/** The preset bar on a panel of the design size, its browser laid over the panel, with a
    library of three packs and choosers and the shop page replaced by recorders.
*/
struct PresetBrowser : LibraryTree
{
    PresetBrowser()
    {
        for (auto* name : { "Bass", "Keys", "Pads" })
            for (int i = 1; i <= 3; ++i)
                preset (name, juce::String (name) + " " + juce::String (i) + ".kivo", "<ZRSY01/>");
        ColourTags::writeTag (folders.presets.getChildFile ("Keys/Keys 2.kivo"), "r",
                              folders.tags());
        file ("KIVO Audio/settings/ZR-5/00 INIT.kivo", "<ZRSY01/>");

        processor = std::make_unique<TestSynthAudioProcessor>();
        bar = std::make_unique<PresetManagerView> (*processor, folders);
        panel.setBounds (0, 0, 2174, 836);
        panel.addAndMakeVisible (*bar);
        bar->setBounds (722, 12, 730, 44);
        bar->setLookAndFeelColours();
        bar->attachBrowserTo (panel);
        browser().setBounds (0, 68, 2174, 768);
        bar->showHelpText = [this] (const juce::String& text) { helpTexts.add (text); };

        browser().openChooser = [this] (juce::FileChooser& chooser, int flags,
                                        std::function<void (juce::Array<juce::File>)> done)
        {
            choosers.add (&chooser);
            chooserFlags.add (flags);
            pendingChooser = std::move (done);
        };
        browser().openWebPage = [this] (const juce::URL& page)
        { pages.add (page.toString (true)); };
    }

    PresetWindowMenu& browser() { return bar->browser; }
    juce::File packFolder (const char* name) const { return folders.presets.getChildFile (name); }

    /** A click as the button's own: its action runs at once. */
    static void click (juce::Button& button) { button.onClick(); }

    void mouseDownAt (juce::Point<int> position)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (source, position.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &browser(), &browser(), now, position.toFloat(), now, 1,
                                      false);
        browser().mouseDown (event);
    }

    std::unique_ptr<TestSynthAudioProcessor> processor;
    juce::Component panel;
    std::unique_ptr<PresetManagerView> bar;
    juce::StringArray helpTexts, pages;
    juce::Array<juce::FileChooser*> choosers;
    juce::Array<int> chooserFlags;
    std::function<void (juce::Array<juce::File>)> pendingChooser;
};
} // namespace

TEST_F (PresetBrowser, OpensClosesAndClosesOnAClickOutsideTheBox)
{
    EXPECT_FALSE (browser().isVisible());
    EXPECT_TRUE (bar->openButton.isVisible());

    click (bar->openButton);
    EXPECT_TRUE (browser().isVisible());
    EXPECT_TRUE (bar->closeButton.isVisible());
    EXPECT_FALSE (bar->openButton.isVisible());

    mouseDownAt ({ 540, 30 });
    EXPECT_TRUE (browser().isVisible());
    mouseDownAt ({ 100, 400 });
    EXPECT_FALSE (browser().isVisible());
    EXPECT_TRUE (bar->openButton.isVisible());

    click (bar->nameButton);
    EXPECT_TRUE (browser().isVisible());
    click (bar->nameButton);
    EXPECT_FALSE (browser().isVisible());

    writeScreenshot (render (panel, juce::Colours::darkgrey), "preset-bar-closed");
    click (bar->openButton);
    const auto open = render (panel, juce::Colours::darkgrey);
    writeScreenshot (open, "preset-browser-open");

    // Outside the box the panel is darkened to a quarter; the box itself is black.
    const auto darkened = juce::Colours::darkgrey.interpolatedWith (juce::Colours::black, 0.75f);
    EXPECT_TRUE (near (open.getPixelAt (100, 468), darkened, 4));
    EXPECT_TRUE (near (open.getPixelAt (1000, 68 + 600), juce::Colours::black, 4));
    EXPECT_TRUE (near (open.getPixelAt (100, 30), juce::Colours::darkgrey, 4));
}

TEST_F (PresetBrowser, TheSearchRemembersTheSelectionFromBeforeIt)
{
    auto& menu = browser().menu;
    menu.selection.setSelectedPacks ({ packFolder ("Keys") });

    browser().searchBox.setText ("bass 2", false);
    browser().searchBox.onTextChange();
    EXPECT_TRUE (browser().clearSearchButton.isVisible());
    EXPECT_FALSE (browser().searchIcon.isVisible());
    browser().searchBox.onReturnKey();
    EXPECT_EQ (menu.getSelectedPacks(), juce::Array<juce::File> { packFolder ("Bass") });
    EXPECT_TRUE (menu.presetModel.getRows().contains (packFolder ("Bass/Bass 2.kivo")));
    EXPECT_FALSE (menu.presetModel.getRows().contains (packFolder ("Bass/Bass 1.kivo")));

    click (browser().clearSearchButton);
    EXPECT_EQ (menu.getSelectedPacks(), juce::Array<juce::File> { packFolder ("Keys") });
    EXPECT_TRUE (browser().searchBox.isEmpty());
    EXPECT_TRUE (browser().searchIcon.isVisible());
}

TEST_F (PresetBrowser, TheColourFilterSelectsTaggedPacksAndShowsItsColour)
{
    auto& b = browser();
    click (b.filterButton);
    EXPECT_TRUE (b.filterPanel.isVisible());
    EXPECT_TRUE (b.closeFilterButton.isVisible());

    click (b.filterPanel.red);
    EXPECT_TRUE (b.filterButton.hasColour);
    EXPECT_EQ (b.filterButton.colour, juce::Colour (0xffeb3535));
    EXPECT_EQ (b.menu.getSelectedPacks(), juce::Array<juce::File> { packFolder ("Keys") });
    EXPECT_EQ (b.menu.presetModel.getRows(),
               (juce::Array<juce::File> { packFolder ("Keys"), packFolder ("Keys/Keys 2.kivo") }));

    click (b.filterPanel.noColour);
    EXPECT_FALSE (b.filterButton.hasColour);
    EXPECT_EQ (b.menu.getSelectedPacks(), b.menu.packModel.getPacks());

    click (b.closeFilterButton);
    EXPECT_FALSE (b.filterPanel.isVisible());
    EXPECT_TRUE (b.filterButton.isVisible());
}

TEST_F (PresetBrowser, SavingAsksForANameAPackAndBeforeReplacing)
{
    auto& b = browser();
    click (bar->saveButton);
    EXPECT_TRUE (b.isVisible());
    EXPECT_TRUE (b.presetNamePrompt.isVisible());

    b.presetNamePrompt.textEditor.setText ("Fresh");
    click (b.presetNamePrompt.confirmButton);
    EXPECT_TRUE (b.saveDialog.isVisible());
    EXPECT_TRUE (b.menu.cover.isVisible());

    b.saveDialog.onFolderChosen (packFolder ("Pads"));
    click (b.saveDialog.confirmButton);
    const auto fresh = packFolder ("Pads/Fresh.kivo");
    ASSERT_TRUE (fresh.existsAsFile());
    EXPECT_EQ (bar->currentFile, fresh);
    EXPECT_EQ (ColourTags::readTag (fresh, folders.tags()), "g");
    EXPECT_FALSE (b.saveDialog.isVisible());

    // The same name again: the first confirm only asks, the second replaces.
    fresh.replaceWithText ("old");
    click (bar->saveButton);
    click (b.presetNamePrompt.confirmButton);
    b.saveDialog.chosenFolder = packFolder ("Pads").getFullPathName();
    b.saveDialog.overwrite = false;
    click (b.saveDialog.confirmButton);
    EXPECT_EQ (fresh.loadFileAsString(), "old");
    EXPECT_TRUE (b.saveDialog.overwrite);
    click (b.saveDialog.confirmButton);
    EXPECT_NE (fresh.loadFileAsString(), "old");
}

TEST_F (PresetBrowser, DeletingRemovesTheListedPresetAndShowsTheNextOne)
{
    auto& b = browser();
    b.menu.selection.setSelectedPacks ({ packFolder ("Bass") });
    b.menu.refreshPresetList();
    b.menu.choosePreset (packFolder ("Bass/Bass 2.kivo"));
    ASSERT_EQ (bar->currentFile, packFolder ("Bass/Bass 2.kivo"));

    click (b.deleteButton);
    EXPECT_TRUE (b.deletePresetPrompt.isVisible());
    EXPECT_EQ (b.deletePresetPrompt.lineOne(), "Delete preset Bass 2");
    click (b.deletePresetPrompt.confirmButton);
    EXPECT_FALSE (packFolder ("Bass/Bass 2.kivo").exists());
    EXPECT_EQ (bar->currentFile, packFolder ("Bass/Bass 3.kivo"));

    // The INIT preset is never deleted.
    bar->loadInitPreset();
    click (b.deleteButton);
    click (b.deletePresetPrompt.confirmButton);
    EXPECT_TRUE (folders.initPreset().existsAsFile());
}

TEST_F (PresetBrowser, ArrowsStepThroughTheListedPresets)
{
    auto& b = browser();
    b.menu.selection.setSelectedPacks ({ packFolder ("Bass"), packFolder ("Keys") });
    b.menu.refreshPresetList();
    b.menu.choosePreset (packFolder ("Bass/Bass 3.kivo"));

    click (bar->nextButton);
    EXPECT_EQ (bar->currentFile, packFolder ("Keys/Keys 1.kivo"));
    click (bar->previousButton);
    click (bar->previousButton);
    EXPECT_EQ (bar->currentFile, packFolder ("Bass/Bass 2.kivo"));

    b.random.setSeed (5);
    click (b.randomButton);
    EXPECT_EQ (b.menu.getSelectedPacks(), b.menu.packModel.getPacks());
    EXPECT_TRUE (bar->currentFile.existsAsFile());
}

TEST_F (PresetBrowser, ChoosersAndTheShopGoThroughTheirOpeners)
{
    auto& b = browser();
    click (b.shopLink);
    EXPECT_EQ (pages.size(), 1);

    const auto archive = root.getChildFile ("downloads/Warm.zkivo");
    archive.getParentDirectory().createDirectory();
    ASSERT_NE (exportPackArchive (folders, packFolder ("Pads"), archive.getParentDirectory()),
               juce::File());
    archive.getSiblingFile ("Pads.zkivo").moveFileTo (archive);

    click (b.importButton);
    ASSERT_EQ (choosers.getLast(), &b.importChooser);
    EXPECT_EQ (chooserFlags.getLast(), 21);
    pendingChooser ({ archive });
    EXPECT_TRUE (packFolder ("Warm/Pads 1.kivo").existsAsFile());
    EXPECT_TRUE (b.menu.getSelectedPacks().contains (packFolder ("Warm")));

    b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
    b.menu.packModel.onExportPack();
    EXPECT_TRUE (b.exportPrompt.isVisible());
    EXPECT_EQ (choosers.getLast(), &b.exportPrompt.exportChooser);
    EXPECT_EQ (chooserFlags.getLast(), 9);
    const auto exports = root.getChildFile ("exports");
    exports.createDirectory();
    pendingChooser ({ exports });
    EXPECT_TRUE (exports.getChildFile ("Keys.zkivo").existsAsFile());
    EXPECT_FALSE (b.exportPrompt.isVisible());
}

TEST_F (PresetBrowser, RenamesOntoAnotherPackAreRefusedWithAMessage)
{
    auto& b = browser();
    b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
    b.menu.packModel.onRenamePack();
    b.renamePrompt.textEditor.setText ("Bass");
    click (b.renamePrompt.confirmButton);
    EXPECT_TRUE (b.renamePrompt.isVisible());
    EXPECT_EQ (b.renamePrompt.lineTwo(), "a pack of this name exists already");
    EXPECT_TRUE (packFolder ("Keys/Keys 1.kivo").existsAsFile());

    b.renamePrompt.textEditor.setText ("Organs");
    click (b.renamePrompt.confirmButton);
    EXPECT_FALSE (b.renamePrompt.isVisible());
    EXPECT_TRUE (packFolder ("Organs/Keys 1.kivo").existsAsFile());
}

TEST_F (PresetBrowser, HelpTextsByComponentId)
{
    EXPECT_EQ (PresetBarTexts::helpTextFor ("presetFakeShop"), "SHOP EXPANSION PACKS");
    EXPECT_EQ (PresetBarTexts::helpTextFor ("DARK"), "COLOR: GREY");
    EXPECT_EQ (PresetBarTexts::helpTextFor ("BLACK"), "");
    EXPECT_EQ (PresetBarTexts::helpTextFor (""), "");

    EXPECT_EQ (PresetBarTexts::displayNameOf (folders.initPreset()), "INIT");
    EXPECT_EQ (PresetBarTexts::displayNameOf (juce::File ("/x/My.Lead.kivo")), "My.Lead");
    EXPECT_EQ (PresetBarTexts::displayNameOf (juce::File ("/x/Plain")), "Plain");
    EXPECT_EQ (PresetBarTexts::displayNameOf ({}), "");

    bar->openButton.onHover();
    EXPECT_EQ (helpTexts.joinIntoString ("|"), "OPEN PRESET BROWSER");
}

TEST_F (PresetBrowser, OpeningTagsEveryPresetAndRemembersAllPacksWhenNoneWere)
{
    EXPECT_EQ (ColourTags::readTag (packFolder ("Bass/Bass 1.kivo"), folders.tags()), "g");
    EXPECT_EQ (ColourTags::readTag (packFolder ("Keys/Keys 2.kivo"), folders.tags()), "r");
    EXPECT_EQ (folders.settings.getChildFile ("migr.kivo").loadFileAsString(), "0");
    EXPECT_EQ (loadLastPacks (*processor), browser().menu.packModel.getPacks());
    EXPECT_EQ (browser().menu.getSelectedPacks(), browser().menu.packModel.getPacks());
}

TEST_F (PresetBrowser, PackPromptsCreateAndPictureOrSayWhyNot)
{
    auto& b = browser();
    click (b.createButton);
    EXPECT_TRUE (b.createPrompt.isVisible());
    b.createPrompt.textEditor.setText ("..");
    click (b.createPrompt.confirmButton);
    EXPECT_TRUE (b.createPrompt.isVisible());
    EXPECT_EQ (b.createPrompt.lineTwo(), "this name cannot be used for a pack");

    b.createPrompt.textEditor.setText ("Mine");
    click (b.createPrompt.confirmButton);
    EXPECT_FALSE (b.createPrompt.isVisible());
    EXPECT_TRUE (packFolder ("Mine").isDirectory());
    EXPECT_TRUE (b.menu.getSelectedPacks().contains (packFolder ("Mine")));

    b.menu.packModel.editedPack = packFolder ("Mine").getFullPathName();
    b.menu.packModel.onChangePackImage();
    EXPECT_TRUE (b.imagePrompt.isVisible());
    EXPECT_EQ (choosers.getLast(), &b.imagePrompt.imageChooser);
    EXPECT_EQ (chooserFlags.getLast(), 5);

    const auto big = root.getChildFile ("pictures/big.png");
    big.getParentDirectory().createDirectory();
    {
        juce::FileOutputStream out (big);
        out.writeRepeatedByte (0, (size_t) maxPackImageBytes + 1);
    }
    pendingChooser ({ big });
    EXPECT_EQ (b.imagePrompt.lineTwo(), " to big.png is too big...");
    click (b.imagePrompt.confirmButton);
    EXPECT_TRUE (b.imagePrompt.lineOne().endsWith (": something went wrong"));
    EXPECT_FALSE (folders.customImages().getChildFile ("Mine.png").exists());

    const auto picture = stripedPicture (root.getChildFile ("pictures/cover.png"), 40, 20);
    b.menu.packModel.onChangePackImage();
    pendingChooser ({ picture });
    click (b.imagePrompt.confirmButton);
    EXPECT_FALSE (b.imagePrompt.isVisible());
    EXPECT_TRUE (folders.customImages().getChildFile ("Mine.png").existsAsFile());
}

} // namespace zr5
