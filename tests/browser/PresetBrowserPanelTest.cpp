/*
 * Drives the preset browser panel through its buttons, prompts, lists and callbacks, then checks
 * the result on screen, on disk and in the processor. The tests are built on the PresetBrowser
 * fixture, whose bar, browser, folders and recorded lists of choosers, pages and help texts they
 * read. A typical test clicks a button, fills in the prompt that opens, confirms it and compares
 * the files with the rows listed. File choosers are answered by hand through pendingChooser, after
 * which the test pumps messages until the panel's work has ended. Callbacks for a pack row act on
 * editedPack, so a test sets that before it calls one.
 */
#include "editor/browser/PresetBarTexts.h"
#include "editor/browser/PresetManagerView.h"
#include "presets/ColourTags.h"
#include "presets/PackArchive.h"
#include "presets/PackOperations.h"
#include "presets/PresetFileOperations.h"
#include "presets/ThumbnailCache.h"
#include "processor/PresetLoading.h"
#include "processor/TestSynthAudioProcessor.h"

#include "PresetBrowserFixture.h"
#include "tests/presets/CraftedPictures.h"
#include "tests/support/ManyPresetsArchive.h"
#include "tests/support/MessagePump.h"

namespace zr5
{

// Both ways of opening are covered: the open button, which gives way to the close button, and the
// name button, which opens and closes in turn.
TEST_F (PresetBrowser, OpensClosesAndClosesOnAClickOutsideTheBox)
{
    EXPECT_FALSE (browser().isVisible());
    EXPECT_TRUE (bar->openButton.isVisible());

    click (bar->openButton);
    EXPECT_TRUE (browser().isVisible());
    EXPECT_TRUE (bar->closeButton.isVisible());
    EXPECT_FALSE (bar->openButton.isVisible());

    // With the browser open, (540, 30) lies in the strip of the bar, which the screenshot check
    // below finds undarkened at the same height. A click there must not count as outside the box,
    // while (100, 400), to the left of the box, must close it.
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
    // Going 0.75 of the way to black leaves a quarter: darkgrey's 85 per channel becomes about 21.
    // That is far enough from both 0 and 85 for a margin of 4 to tell the three areas apart.
    EXPECT_TRUE (near (open.getPixelAt (100, 468), darkened, 4));
    EXPECT_TRUE (near (open.getPixelAt (550, 68 + 400), juce::Colours::black, 4));
    EXPECT_TRUE (near (open.getPixelAt (100, 30), juce::Colours::darkgrey, 4));
}

// Keys is selected first so that the search, which moves the selection to Bass, has something
// different to give back when it is cleared.
TEST_F (PresetBrowser, TheSearchRemembersTheSelectionFromBeforeIt)
{
    auto& menu = browser().menu;
    menu.selection.setSelectedPacks ({ packFolder ("Keys") });

    // Passing false sets the text without a change notification, so the handler is called by hand
    // on the next line.
    browser().searchBox.setText ("bass 2", false);
    browser().searchBox.onTextChange();
    EXPECT_TRUE (browser().clearSearchButton.isVisible());
    EXPECT_FALSE (browser().searchIcon.isVisible());
    browser().searchBox.onReturnKey();
    // The query works on two levels: it selects the pack that holds a match and narrows the rows
    // to the matching presets. With \"bass 2\", Bass is selected and Bass 2 listed, but Bass 1 is
    // not.
    EXPECT_EQ (menu.getSelectedPacks(), juce::Array<juce::File> { packFolder ("Bass") });
    EXPECT_TRUE (menu.presetModel.getRows().contains (packFolder ("Bass/Bass 2.kivo")));
    EXPECT_FALSE (menu.presetModel.getRows().contains (packFolder ("Bass/Bass 1.kivo")));

    click (browser().clearSearchButton);
    // The selection goes back to Keys, not to the Bass pack the search had chosen and not to all
    // packs.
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
    // A pack's folder is itself a row, placed above its presets. Keys 2 is the preset tagged
    // \"r\", while Keys 1 carries \"g\" and so drops out although its pack is selected.
    EXPECT_EQ (b.menu.presetModel.getRows(),
               (juce::Array<juce::File> { packFolder ("Keys"), packFolder ("Keys/Keys 2.kivo") }));

    click (b.filterPanel.noColour);
    EXPECT_FALSE (b.filterButton.hasColour);
    // Taking the colour away selects the whole library and doesn't keep the narrower selection the
    // filter made.
    EXPECT_EQ (b.menu.getSelectedPacks(), b.menu.packModel.getPacks());

    click (b.closeFilterButton);
    EXPECT_FALSE (b.filterPanel.isVisible());
    EXPECT_TRUE (b.filterButton.isVisible());
}

TEST_F (PresetBrowser, ANameFieldThatIsFullSaysNamesStopAt33Characters)
{
    auto& b = browser();
    click (bar->saveButton);
    auto& field = b.presetNamePrompt.textEditor;
    field.setText ({});
    // insertTextAtCaret passes through the editor's input filter as typing does, which setText
    // would bypass. The editor reports the change by a posted message, hence the wait for the note
    // on the next line.
    field.insertTextAtCaret ("A name of forty characters, typed whole");
    ASSERT_TRUE (test::pumpUntil ([&] { return b.presetNamePrompt.lineTwo().isNotEmpty(); }));
    // The cut comes after exactly 33 characters, which ends the text at \"typed\" and drops the
    // space and \"whole\".
    EXPECT_EQ (field.getText(), "A name of forty characters, typed");
    EXPECT_EQ (b.presetNamePrompt.lineTwo(), "names stop at 33 characters");

    // A character less, and the note goes; a refusal's reason is never overwritten by it.
    field.moveCaretToEnd();
    // One backspace leaves 32 characters, so the field is no longer full.
    field.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    ASSERT_TRUE (test::pumpUntil ([&] { return b.presetNamePrompt.lineTwo().isEmpty(); }));
    b.presetNamePrompt.detail = "a reason";
    // This letter fills the field to 33 again, the state that brought up the note before. Since
    // the line is expected not to change, there is no condition to wait for, so pending messages
    // are simply run.
    field.insertTextAtCaret ("d");
    test::pumpPending();
    EXPECT_EQ (b.presetNamePrompt.lineTwo(), "a reason");
}

// Saving takes two steps: the name prompt hands over to the save dialog, which covers the menu and
// asks for a pack. Only the dialog's confirm writes the file.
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

    // Calls the dialog's callback directly, in place of a click on a pack in its grid.
    b.saveDialog.onFolderChosen (packFolder ("Pads"));
    click (b.saveDialog.confirmButton);
    const auto fresh = packFolder ("Pads/Fresh.kivo");
    ASSERT_TRUE (fresh.existsAsFile());
    EXPECT_EQ (bar->currentFile, fresh);
    // A newly saved preset gets the tag \"g\" at once, without waiting for the browser to be
    // opened anew.
    EXPECT_EQ (ColourTags::readTag (fresh, folders.tags()), "g");
    EXPECT_FALSE (b.saveDialog.isVisible());

    // The same name again: the first confirm only asks, the second replaces.
    fresh.replaceWithText ("old");
    click (bar->saveButton);
    // Nothing is typed this time, so the prompt has to offer Fresh by itself for the dialog to run
    // into the existing file.
    click (b.presetNamePrompt.confirmButton);
    // Setting the fields directly skips onFolderChosen, which would already ask about the existing
    // file. That leaves the asking to the first confirm: it sets overwrite and leaves \"old\" on
    // disk, and the second one writes.
    b.saveDialog.chosenFolder = packFolder ("Pads").getFullPathName();
    b.saveDialog.overwrite = false;
    click (b.saveDialog.confirmButton);
    EXPECT_EQ (fresh.loadFileAsString(), "old");
    EXPECT_TRUE (b.saveDialog.overwrite);
    click (b.saveDialog.confirmButton);
    EXPECT_NE (fresh.loadFileAsString(), "old");
}

// After a deletion the preset that followed the deleted one becomes current, here Bass 3 after
// Bass 2, and the selected row has to move along with it.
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
    // The row index and the loaded file are changed separately from the list itself, so this
    // catches a selection that still points at the old position once a row has gone.
    EXPECT_EQ (b.menu.presetModel.getRows()[b.menu.presetTable.getSelectedRow()], bar->currentFile)
        << "the row shown is the preset loaded";

    // The INIT preset is never deleted.
    bar->loadInitPreset();
    click (b.deleteButton);
    // The prompt hides this button for the INIT preset, as the test of refused deletions shows.
    // Clicking it regardless checks that the file doesn't depend on the button being hidden.
    click (b.deletePresetPrompt.confirmButton);
    EXPECT_TRUE (folders.initPreset().existsAsFile());
}

// Stepping follows the order of the list across packs and passes over the folder rows: after Bass
// 3 comes Keys 1, not the row of the Keys pack.
TEST_F (PresetBrowser, ArrowsStepThroughTheListedPresets)
{
    auto& b = browser();
    b.menu.selection.setSelectedPacks ({ packFolder ("Bass"), packFolder ("Keys") });
    b.menu.refreshPresetList();
    b.menu.choosePreset (packFolder ("Bass/Bass 3.kivo"));

    click (bar->nextButton);
    EXPECT_EQ (bar->currentFile, packFolder ("Keys/Keys 1.kivo"));
    // Two steps back from Keys 1 go to Bass 3 and then to Bass 2, so the folder row is passed over
    // in this direction too.
    click (bar->previousButton);
    click (bar->previousButton);
    EXPECT_EQ (bar->currentFile, packFolder ("Bass/Bass 2.kivo"));

    // The seed makes the run repeatable. The checks hold for whichever preset is drawn: all packs
    // become selected, and the row shown is the file loaded.
    b.random.setSeed (5);
    click (b.randomButton);
    EXPECT_EQ (b.menu.getSelectedPacks(), b.menu.packModel.getPacks());
    EXPECT_TRUE (bar->currentFile.existsAsFile());
    EXPECT_EQ (b.menu.presetModel.getRows()[b.menu.presetTable.getSelectedRow()], bar->currentFile);
}

TEST_F (PresetBrowser, ChoosersAndTheShopGoThroughTheirOpeners)
{
    auto& b = browser();
    click (b.shopLink);
    EXPECT_EQ (pages.size(), 1);

    const auto archive = root.getChildFile ("downloads/Warm.zkivo");
    archive.getParentDirectory().createDirectory();
    // Presets that set a parameter: an import leaves out files that hold none.
    for (const auto& file : packFolder ("Pads").findChildFiles (juce::File::findFiles, false))
        file.replaceWithText (test::presetText (file.getFileName()));
    // The export names its archive after the pack, Pads.zkivo, and returns an empty File when it
    // fails.
    ASSERT_NE (exportPackArchive (folders, packFolder ("Pads"), archive.getParentDirectory()),
               juce::File());
    // Renaming the archive tells apart the two possible sources of a pack's name: the import has
    // to make a pack called Warm, after the archive file, that holds the presets of Pads.
    archive.getSiblingFile ("Pads.zkivo").moveFileTo (archive);

    click (b.importButton);
    ASSERT_EQ (choosers.getLast(), b.importChooser.get());
    EXPECT_EQ (chooserFlags.getLast(), 21);
    pendingChooser ({ archive });
    // The import goes on after the chooser has been answered, so the files may be looked for only
    // once isImporting() has turned false.
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.importPanel.isImporting(); }));
    EXPECT_TRUE (packFolder ("Warm/Pads 1.kivo").existsAsFile());
    EXPECT_TRUE (b.menu.getSelectedPacks().contains (packFolder ("Warm")));

    // Export acts on the pack named here, whatever is selected in the list.
    b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
    b.menu.packModel.onExportPack();
    EXPECT_TRUE (b.exportPrompt.isVisible());
    EXPECT_EQ (choosers.getLast(), b.exportPrompt.exportChooser.get());
    EXPECT_EQ (chooserFlags.getLast(), 9);
    const auto exports = root.getChildFile ("exports");
    exports.createDirectory();
    pendingChooser ({ exports });
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.isWorking(); }));
    // The archive exists before the prompt is confirmed: picking the folder starts the export, and
    // the confirm that follows only closes the prompt.
    EXPECT_TRUE (exports.getChildFile ("Keys.zkivo").existsAsFile());
    click (b.exportPrompt.confirmButton);
    EXPECT_FALSE (b.exportPrompt.isVisible());
}

// The import chooser remembers the archive picked and the export chooser the folder picked, each
// by itself. Either one falls back to the documents folder, or to the home folder where there is
// none.
TEST_F (PresetBrowser, PackChoosersOpenWhereTheLastOnePickedWhileItExists)
{
    auto& b = browser();
    auto& last = PresetWindowMenu::lastPackChoices();
    // lastPackChoices() gives a reference to state that outlives a single panel. It is cleared
    // here and again at the end, so that picks don't leak between tests.
    last = {};
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto fallback = documents.isDirectory()
        ? documents
        : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (PresetWindowMenu::importChooserStart(), fallback);
    EXPECT_EQ (PresetWindowMenu::exportChooserStart(), fallback);
    // Makes sure the comparisons above can't pass merely because both sides came out as the
    // working directory.
    EXPECT_NE (fallback, juce::File::getCurrentWorkingDirectory());

    const auto downloads = root.getChildFile ("downloads");
    const auto archive = downloads.getChildFile ("Gone.zkivo"); // no archive: the pick counts
    ASSERT_TRUE (downloads.createDirectory());
    const auto exports = root.getChildFile ("out/exports");
    ASSERT_TRUE (exports.createDirectory());

    click (b.importButton);
    ASSERT_EQ (choosers.getLast(), b.importChooser.get());
    pendingChooser ({ archive });
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.importPanel.isImporting(); }));
    // The archive was never written, yet it is offered again, because what has to exist is the
    // folder it lies in. Compare the end of this test, where that folder is deleted.
    EXPECT_EQ (PresetWindowMenu::importChooserStart(), archive);

    b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
    b.menu.packModel.onExportPack();
    pendingChooser ({ exports });
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.isWorking(); }));
    EXPECT_EQ (PresetWindowMenu::exportChooserStart(), exports);
    EXPECT_EQ (PresetWindowMenu::importChooserStart(), archive) << "each chooser keeps its own";

    // A cancelled chooser forgets nothing; a folder that has gone is not offered.
    b.menu.packModel.onExportPack();
    // An empty result stands for a cancelled chooser.
    pendingChooser ({});
    EXPECT_EQ (PresetWindowMenu::exportChooserStart(), exports);
    ASSERT_TRUE (downloads.deleteRecursively());
    // Deletes the parent \"out\" along with the exports folder. The root above still exists, so
    // the fallback expected below also shows that the nearest surviving folder is not offered
    // instead.
    ASSERT_TRUE (exports.getParentDirectory().deleteRecursively());
    EXPECT_EQ (PresetWindowMenu::importChooserStart(), fallback);
    EXPECT_EQ (PresetWindowMenu::exportChooserStart(), fallback);
    last = {};
}

// A refused rename keeps the prompt open with its reason and leaves the pack's files where they
// were, so that another name can be typed straight away, as the second half does.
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

// Tags, the saved list of packs, the bar and the processor all refer to presets by path, so a
// rename has to update each of them. Missing one would leave it pointing into a folder that no
// longer exists.
TEST_F (PresetBrowser, ARenamedPackKeepsItsTagsItsPlaceInTheListAndTheCurrentPreset)
{
    auto& b = browser();
    // Returns true when the prompt has closed, which means the rename was accepted; a refused name
    // would keep it open.
    const auto rename = [&] (const char* pack, const char* typed)
    {
        b.menu.packModel.editedPack = packFolder (pack).getFullPathName();
        b.menu.packModel.onRenamePack();
        b.renamePrompt.textEditor.setText (typed);
        click (b.renamePrompt.confirmButton);
        return ! b.renamePrompt.isVisible();
    };

    b.menu.choosePreset (packFolder ("Keys/Keys 2.kivo"));
    ASSERT_TRUE (b.menu.getSelectedPacks().contains (packFolder ("Keys")));
    ASSERT_TRUE (rename ("Keys", "Organs"));

    const auto moved = packFolder ("Organs/Keys 2.kivo");
    // The \"r\" is the telling value here: presets saved anew get \"g\", so a tag that was lost
    // and then given afresh would not read \"r\".
    EXPECT_EQ (ColourTags::readTag (moved, folders.tags()), "r");
    EXPECT_EQ (ColourTags::readTag (packFolder ("Organs/Keys 1.kivo"), folders.tags()), "g");
    EXPECT_TRUE (b.menu.getSelectedPacks().contains (packFolder ("Organs")));
    EXPECT_TRUE (b.menu.presetModel.getRows().contains (moved));
    EXPECT_TRUE (loadLastPacks (*processor).contains (packFolder ("Organs")));
    EXPECT_EQ (bar->currentFile, moved);
    EXPECT_EQ (presetFileFor (*processor), moved);

    // A pack that was not listed stays out of the list under its new name.
    b.menu.togglePack (packFolder ("Pads"));
    ASSERT_FALSE (b.menu.getSelectedPacks().contains (packFolder ("Pads")));
    ASSERT_TRUE (rename ("Pads", "Strings"));
    EXPECT_FALSE (b.menu.getSelectedPacks().contains (packFolder ("Strings")));
    // Renaming a pack that doesn't hold the current preset must leave the current file alone.
    EXPECT_EQ (bar->currentFile, moved);
}

// Adds 20 packs of 6 presets each, 120 in all, so that both tables are taller than their views.
// The numbers are padded to two digits so that the packs sort in numeric order.
TEST_F (PresetBrowser, ARenameKeepsBothListsWhereTheyWere)
{
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 6; ++j)
            preset ("Pack " + juce::String (i).paddedLeft ('0', 2),
                    "P" + juce::String (i) + "-" + juce::String (j) + ".kivo", "<ZRSY01/>");
    // Has to come after the files are written and before browser() is asked, so that the lists
    // worked on below include the new packs.
    build();
    auto& b = browser();
    b.menu.rebuildPresetList(); // every pack listed, so both tables scroll
    b.menu.choosePreset (packFolder ("Pack 18/P18-3.kivo")); // the current preset moves too
    auto& packs = b.menu.packTable;
    auto& presets = b.menu.presetTable;
    packs.scrollToEnsureRowIsOnscreen (packs.getNumRows() - 1);
    presets.scrollToEnsureRowIsOnscreen (presets.getNumRows() / 2);
    const auto packsY = packs.getViewport()->getViewPositionY();
    const auto presetsY = presets.getViewport()->getViewPositionY();
    // At position 0 the comparisons at the end would hold even if the rename had thrown the lists
    // back to the top.
    ASSERT_GT (packsY, 0);
    ASSERT_GT (presetsY, 0);

    b.menu.packModel.editedPack = packFolder ("Pack 18").getFullPathName();
    b.menu.packModel.onRenamePack();
    // \"Pack 18b\" sorts between Pack 18 and Pack 19, so the renamed pack keeps its row and the
    // same scroll position still shows the same rows.
    b.renamePrompt.textEditor.setText ("Pack 18b");
    click (b.renamePrompt.confirmButton);
    ASSERT_TRUE (packFolder ("Pack 18b").isDirectory());
    ASSERT_EQ (bar->currentFile, packFolder ("Pack 18b/P18-3.kivo"));
    EXPECT_EQ (packs.getViewport()->getViewPositionY(), packsY);
    EXPECT_EQ (presets.getViewport()->getViewPositionY(), presetsY);
}

// The host may restore a state at any time. The bar follows once messages have run, so each
// restore is followed by a wait and not by an immediate check.
TEST_F (PresetBrowser, TheBarShowsThePresetOfAStateRestoredWhileItIsOpen)
{
    // A second processor writes the state, so the one under test learns of the path through the
    // restore alone.
    const auto stateNaming = [this] (const juce::String& presetPath)
    {
        TestSynthAudioProcessor other;
        other.setCurrentPresetPath (presetPath);
        juce::MemoryBlock state;
        other.getStateInformation (state);
        return state;
    };
    const auto restore = [this] (const juce::MemoryBlock& state)
    { processor->setStateInformation (state.getData(), (int) state.getSize()); };

    browser().menu.choosePreset (packFolder ("Pads/Pads 1.kivo"));
    ASSERT_EQ (bar->currentFile, packFolder ("Pads/Pads 1.kivo"));

    const auto keys3 = packFolder ("Keys/Keys 3.kivo");
    restore (stateNaming (keys3.getFullPathName()));
    EXPECT_TRUE (::test::pumpUntil ([&] { return bar->currentFile == keys3; }, 3000))
        << bar->currentFile.getFullPathName();
    // The list's own idea of the selected file has to follow too, not only the name in the bar.
    EXPECT_EQ (browser().menu.presetModel.selectedFile, keys3);

    // A state saved where the library lay elsewhere (another user, another machine) finds the
    // preset of the same pack and name in this one.
    restore (stateNaming ("/home/someone/.config/KIVO Audio/presets/ZR-5/Bass/Bass 2.kivo"));
    EXPECT_TRUE (::test::pumpUntil (
        [&] { return bar->currentFile == packFolder ("Bass/Bass 2.kivo"); }, 3000))
        << bar->currentFile.getFullPathName();

    // One that names no preset leaves the bar without a name rather than with the last one's.
    restore (stateNaming ({}));
    EXPECT_TRUE (::test::pumpUntil ([&] { return bar->currentFile == juce::File(); }, 3000))
        << bar->currentFile.getFullPathName();
}

// Ids without a help text give an empty string. A display name drops only the last extension, so
// My.Lead.kivo becomes My.Lead, and an empty file has an empty name.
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
    // Comparing the joined list shows both the text and that hovering sent it exactly once.
    EXPECT_EQ (helpTexts.joinIntoString ("|"), "OPEN PRESET BROWSER");
}

// Nothing is clicked: the checks read what starting the panel has left behind. Untagged presets
// get \"g\", an existing \"r\" such as that of Keys 2 is kept, and with no packs remembered all of
// them are selected and stored.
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
    // As a path \"..\" would mean the parent of the presets folder, so it has to be refused before
    // a folder is made from it.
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
        // The inner block closes the stream, so the whole file is on disk before it is picked.
        juce::FileOutputStream out (big);
        // One byte over the limit is the smallest size that must be refused. The zeros are no
        // picture either, so the message about size shows that size is judged first.
        out.writeRepeatedByte (0, (size_t) maxPackImageBytes + 1);
    }
    pendingChooser ({ big });
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.isWorking(); }));
    EXPECT_EQ (b.imagePrompt.lineTwo(), " to big.png is too big...");
    // Confirming after a refusal must neither store anything nor close the prompt.
    click (b.imagePrompt.confirmButton);
    EXPECT_TRUE (b.imagePrompt.isVisible());
    EXPECT_EQ (b.imagePrompt.lineTwo(), " to big.png is too big...");
    EXPECT_FALSE (folders.customImages().getChildFile ("Mine.png").exists());

    const auto picture = stripedPicture (root.getChildFile ("pictures/cover.png"), 40, 20);
    // editedPack still names Mine, so the chooser opens for the same pack and the new pick takes
    // the place of the refused one.
    b.menu.packModel.onChangePackImage();
    pendingChooser ({ picture });
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.isWorking(); }));
    click (b.imagePrompt.confirmButton);
    EXPECT_FALSE (b.imagePrompt.isVisible());
    // The picture is stored under the pack's name with the extension of the file picked, not as
    // cover.png.
    EXPECT_TRUE (folders.customImages().getChildFile ("Mine.png").existsAsFile());
}

// Each typed name goes through the name prompt and then either stops there with a reason or
// reaches the save dialog. Two presets holding \"old\" are put in place first, so that a replaced
// file can be told from one left alone.
TEST_F (PresetBrowser, EveryTypedNameSavesOrIsRefusedWithAReason)
{
    auto& b = browser();
    const auto pads = packFolder ("Pads");
    preset ("Pads", "RandB.kivo", "old");
    preset ("Pads", "Lead.kivo", "old");

    // Built from its code point because juce::String expects plain char literals to be ASCII.
    const auto pound = juce::String::charToString ((juce::juce_wchar) 0xa3);
    const auto nothingLeft = "nothing of this name is left without $, " + pound + " and quotes";
    // One typed name and what should come of it. When refusal is set, question and written stay
    // empty and are not looked at.
    struct Case
    {
        juce::String typed;
        juce::String refusal; ///< empty: the name saves
        // The first line of the save dialog once a pack is chosen: a question when the file
        // exists, the general prompt when it doesn't.
        juce::String question;
        // Name of the file expected in Pads, in the spelling it has on disk.
        juce::String written;
    };
    // \"R&B\" is written as RandB and so meets the existing file. \"lead\" matches Lead.kivo
    // regardless of case: the question repeats the typed spelling, but the file written is the one
    // that exists. \"Night $hift\" loses its $, which leaves \"Night hift\".
    const Case cases[] = {
        { "R&B", {}, "are you sure you want to overwrite RandB?", "RandB.kivo" },
        { "lead", {}, "are you sure you want to overwrite lead?", "Lead.kivo" },
        { "Night $hift", {}, "select where to save your preset", "Night hift.kivo" },
        { "$", nothingLeft, {}, {} },
        { "$$", nothingLeft, {}, {} },
        { pound, nothingLeft, {}, {} },
        { "   ", "please type a name", {}, {} },
        { ".hidden", "a name cannot start with a dot", {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Taken before each case, so that a refusal can be shown to have added or removed no file.
        const auto before = sortedFilesIn (pads);
        click (b.saveButton);
        ASSERT_TRUE (b.presetNamePrompt.isVisible());
        b.presetNamePrompt.textEditor.setText (c.typed);
        click (b.presetNamePrompt.confirmButton);

        if (c.refusal.isNotEmpty())
        {
            EXPECT_TRUE (b.presetNamePrompt.isVisible());
            EXPECT_FALSE (b.saveDialog.isVisible());
            EXPECT_EQ (b.presetNamePrompt.lineTwo(), c.refusal);
            EXPECT_EQ (sortedFilesIn (pads), before);
            // Closes the refused prompt, so the next case starts from the save button again.
            click (b.presetNamePrompt.cancelButton);
            continue;
        }

        ASSERT_TRUE (b.saveDialog.isVisible());
        // Choosing through the callback makes the dialog check for the file at once and ask, so
        // the confirm below counts as the answer.
        b.saveDialog.onFolderChosen (pads);
        EXPECT_EQ (b.saveDialog.lineOne(), c.question);

        // One confirm after the question saves, into the file the question was about.
        click (b.saveDialog.confirmButton);
        EXPECT_FALSE (b.saveDialog.isVisible());
        const auto written = pads.getChildFile (c.written);
        EXPECT_EQ (bar->currentFile, written);
        // Holds for a new file as well as a replaced one, since saved content is never the marker
        // \"old\".
        EXPECT_NE (written.loadFileAsString(), "old");
        EXPECT_TRUE (b.menu.presetModel.getRows().contains (written));
    }

    // Replacing never leaves a second file beside the one replaced.
    juce::StringArray names;
    for (const auto& file : sortedFilesIn (pads))
        names.add (file.getFileName());
    // Three presets were there from the start and three come from the cases. On a file system that
    // tells case apart, a separate lead.kivo would show up here as a seventh name.
    EXPECT_EQ (names.joinIntoString ("|"),
               "Lead.kivo|Night hift.kivo|Pads 1.kivo|Pads 2.kivo|Pads 3.kivo|RandB.kivo");
}

TEST_F (PresetBrowser, AFirstSaveWithoutAPackOfOnesOwnMakesOneInPlace)
{
    // A fresh install: the factory packs alone, which are never a place to save.
    for (auto* name : { "Bass", "Keys", "Pads" })
        packFolder (name).deleteRecursively();
    // The folders are read again after the packs have gone, and the panel is built from them
    // afterwards. In another order it would still know the deleted packs.
    folders = libraryFolders();
    build();
    const auto factory = folders.factoryPacks[0];
    ASSERT_TRUE (factory.isDirectory());

    auto& b = browser();
    click (bar->saveButton);
    b.presetNamePrompt.textEditor.setText ("My Drone");
    click (b.presetNamePrompt.confirmButton);

    auto& dialog = b.saveDialog;
    ASSERT_TRUE (dialog.isVisible());
    // With no pack to choose from, the dialog shows a name field in place of a choice, filled in
    // with a default.
    EXPECT_TRUE (dialog.offersNewPack());
    EXPECT_TRUE (dialog.packNameField.isVisible());
    EXPECT_EQ (dialog.packNameField.getText(), "My Presets");
    EXPECT_EQ (dialog.lineOne(), "you have no pack of your own yet: name one to save into");
    writeScreenshot (render (dialog, juce::Colour (0xff303030)), "browser-save-dialog-first-pack");

    // The name of a pack that exists (a factory pack) is refused in place.
    dialog.packNameField.setText (factory.getFileName());
    click (dialog.confirmButton);
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.lineOne(), "a pack of this name exists already");
    EXPECT_FALSE (factory.getChildFile ("My Drone.kivo").exists());

    dialog.packNameField.setText ("My Presets");
    click (dialog.confirmButton);
    // One confirm makes the pack and saves into it; the new pack is then selected, the preset
    // listed and tagged as with any other save.
    const auto drone = folders.presets.getChildFile ("My Presets/My Drone.kivo");
    ASSERT_TRUE (drone.existsAsFile());
    EXPECT_EQ (bar->currentFile, drone);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (b.menu.getSelectedPacks().contains (drone.getParentDirectory()));
    EXPECT_TRUE (b.menu.presetModel.getRows().contains (drone));
    EXPECT_EQ (ColourTags::readTag (drone, folders.tags()), "g");

    // From now on the dialog offers the user's packs as always.
    click (bar->saveButton);
    b.presetNamePrompt.textEditor.setText ("Second");
    click (b.presetNamePrompt.confirmButton);
    EXPECT_FALSE (dialog.offersNewPack());
    EXPECT_FALSE (dialog.packNameField.isVisible());
    EXPECT_EQ (dialog.lineOne(), "select where to save your preset");
    // Asserted and not merely expected, because the next line indexes the first row of the grid
    // and would read past the end of an empty one.
    ASSERT_EQ (dialog.gridModel.getGrid().size(), 1u);
    EXPECT_EQ (dialog.gridModel.getGrid()[0][0], drone.getParentDirectory());
}

// When nothing can be deleted, the prompt still opens but gives the reason and leaves only its
// cancel button, so there is no confirm that would do nothing.
TEST_F (PresetBrowser, ADeletePromptThatCannotDeleteSaysWhyAndCloses)
{
    auto& b = browser();
    const auto bass2 = packFolder ("Bass/Bass 2.kivo");
    // arrange brings about the state at the moment its case runs, since the cases follow one
    // another in the same browser. kept is the preset the prompt names and that must survive.
    struct Case
    {
        std::function<void()> arrange;
        const char* reason;
        juce::File kept;
    };
    // In the first case the preset is chosen before its pack is hidden, so it stays current while
    // its row is gone. togglePack flips, hence the test for whether the pack is listed; without it
    // a hidden pack would be shown.
    const Case cases[] = {
        { [&]
          {
              b.menu.choosePreset (bass2);
              if (b.menu.getSelectedPacks().contains (packFolder ("Bass")))
                  b.menu.togglePack (packFolder ("Bass")); // its pack hidden
          },
          "show its pack to delete this preset", bass2 },
        { [&] { bar->loadInitPreset(); }, "this preset cannot be deleted", folders.initPreset() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reason);
        c.arrange();
        click (b.deleteButton);
        ASSERT_TRUE (b.deletePresetPrompt.isVisible());
        EXPECT_EQ (b.deletePresetPrompt.lineOne(),
                   "Delete preset " + c.kept.getFileNameWithoutExtension());
        EXPECT_EQ (b.deletePresetPrompt.lineTwo(), c.reason);
        // Nothing to confirm: the one button closes.
        EXPECT_FALSE (b.deletePresetPrompt.confirmButton.isVisible());
        ASSERT_TRUE (b.deletePresetPrompt.cancelButton.isVisible());
        click (b.deletePresetPrompt.cancelButton);
        EXPECT_FALSE (b.deletePresetPrompt.isVisible());
        EXPECT_TRUE (c.kept.existsAsFile());
    }

    // A preset that can go asks again, with its confirm.
    if (! b.menu.getSelectedPacks().contains (packFolder ("Keys")))
        b.menu.togglePack (packFolder ("Keys"));
    b.menu.choosePreset (packFolder ("Keys/Keys 1.kivo"));
    click (b.deleteButton);
    // The refusals before this hid the button in the same prompt, so this shows that it is brought
    // back for the next preset.
    EXPECT_TRUE (b.deletePresetPrompt.confirmButton.isVisible());
}

// When the pack itself has gone, another name wouldn't help, so the prompt closes where it would
// otherwise stay open with a reason. The list drops the pack, and no empty folder appears under
// the new name.
TEST_F (PresetBrowser, RenamingAPackThatHasGoneClosesThePromptAndRefreshes)
{
    auto& b = browser();
    b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
    b.menu.packModel.onRenamePack();
    ASSERT_TRUE (b.renamePrompt.isVisible());

    packFolder ("Keys").deleteRecursively(); // outside the app, the browser open
    b.renamePrompt.textEditor.setText ("Organs");
    click (b.renamePrompt.confirmButton);
    EXPECT_FALSE (b.renamePrompt.isVisible());
    EXPECT_FALSE (b.menu.packModel.getPacks().contains (packFolder ("Keys")));
    EXPECT_FALSE (packFolder ("Organs").exists());
}

TEST_F (PresetBrowser, PackImagePromptRefusesPicturesThatWouldNotShowBeforeReplacingAny)
{
    auto& b = browser();
    b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
    // Gives the pack a picture of its own first, so the test can see whether a refused pick
    // touches it.
    const auto own = stripedPicture (folders.customImages().getChildFile ("Keys.png"), 40, 20);
    const auto ownBefore = own.loadFileAsString();

    // The name ends in png but the content is text, so the refusal has to come from reading the
    // file and not from its extension.
    const auto notes = file ("pictures/notes.png", "my notes, not a picture");
    b.menu.packModel.onChangePackImage();
    pendingChooser ({ notes });
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.isWorking(); }));
    EXPECT_TRUE (b.imagePrompt.isVisible());
    EXPECT_EQ (b.imagePrompt.lineTwo(), " to notes.png is not a png or jpeg picture...");
    writeScreenshot (render (b).getClippedImage (PresetWindowMenu::boxArea()),
                     "browser-pack-image-refused");
    click (b.imagePrompt.confirmButton);
    EXPECT_EQ (b.imagePrompt.lineTwo(), " to notes.png is not a png or jpeg picture...");
    // The refused confirm has left the earlier picture as it was, byte for byte as far as its text
    // form shows.
    EXPECT_EQ (own.loadFileAsString(), ownBefore);

    // A camera picture is scaled down to what the rows draw, so that it shows.
    const auto camera = at ("pictures/camera.jpg");
    const auto bytes = CraftedPictures::written (6000, 4000, true);
    camera.replaceWithData (bytes.getData(), bytes.getSize());
    b.menu.packModel.onChangePackImage();
    pendingChooser ({ camera });
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.isWorking(); }));
    EXPECT_EQ (b.imagePrompt.lineTwo(), " to camera.jpg");
    click (b.imagePrompt.confirmButton);
    EXPECT_FALSE (b.imagePrompt.isVisible());
    // The new picture is stored as Keys.jpg, so writing it doesn't overwrite Keys.png. The old
    // file has to be removed separately, or the pack would have two pictures.
    EXPECT_FALSE (own.exists());
    // The proportions are kept: 6000 by 4000 is 3 to 2, and 1634 wide gives 1634 * 2 / 3, about
    // 1089.3, so 1089 high.
    EXPECT_EQ (ThumbnailCache().get (folders.customImages().getChildFile ("Keys.jpg")).getBounds(),
               juce::Rectangle<int> (1634, 1089));
}

} // namespace zr5
