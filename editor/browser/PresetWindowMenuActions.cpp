// The preset browser's actions on presets and packs: each asks in its prompt, then calls the
// preset library's file operation and shows the result in the tables.

#include "editor/browser/PresetWindowMenu.h"

#include "presets/ItemNames.h"
#include "presets/PackArchive.h"
#include "presets/PackImages.h"
#include "presets/PackOperations.h"
#include "presets/PresetFileOperations.h"
#include "presets/PresetNavigation.h"
#include "processor/PresetLoading.h"
#include "processor/SharedConstants.h"

namespace zr5
{

void PresetWindowMenu::loadPreset (const juce::File& preset)
{
    menu.choosePreset (preset);
}

juce::File PresetWindowMenu::editedPack() const
{
    const auto& path = menu.packModel.editedPack;
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

//==============================================================================
void PresetWindowMenu::stepTo (const juce::Array<juce::File>& list, int index, int rowToShow)
{
    if (index < 0 || ! list[index].existsAsFile())
        return;

    // One that does not read stays unloaded and unnamed; the next step goes on from it.
    loadPreset (list[index]);
    steppedPast = currentPreset == list[index] ? juce::File() : list[index];
    steppedWhile = currentPreset;
    menu.presetTable.scrollToEnsureRowIsOnscreen (rowToShow);
}

juce::File PresetWindowMenu::stepBase() const
{
    // Only while the preset it was stepped from is still the current one.
    return steppedPast != juce::File() && steppedWhile == currentPreset ? steppedPast
                                                                        : currentPreset;
}

void PresetWindowMenu::previousPreset()
{
    const auto list = navigationList (menu.presetModel.getRows());
    const auto index = previousPresetIndex (list, stepBase());
    stepTo (list, index, previousScrollRow (index));
}

void PresetWindowMenu::nextPreset()
{
    const auto list = navigationList (menu.presetModel.getRows());
    const auto index = nextPresetIndex (list, stepBase());
    stepTo (list, index, nextScrollRow (index, list.size()));
}

void PresetWindowMenu::askPresetName()
{
    presetNamePrompt.setMode (ConfirmActionPanel::savePreset);
    presetNamePrompt.setTexts (", please type the name", {});
    showOnly (presetNamePrompt, { &saveDialog });
}

void PresetWindowMenu::openSaveDialog()
{
    const auto name = presetNameFor (presetNamePrompt.textEditor.getText());
    if (name.fileName.isEmpty())
    {
        presetNamePrompt.setTexts (", please type the name", name.refusal);
        presetNamePrompt.repaint();
        presetNamePrompt.focusNameField();
        return;
    }

    presetNamePrompt.setTexts (", please type the name", {});
    pendingPresetName = name.fileName;
    saveDialog.presetFileName = pendingPresetName;
    saveDialog.refresh();
    showOnly (saveDialog);
    menu.cover.setVisible (true);
}

bool PresetWindowMenu::makeFirstPack()
{
    const auto typed = saveDialog.packNameField.getText();
    const auto result = folders.packNamed (typed).exists()
        ? PackResult { PackResult::Status::exists, {} }
        : zr5::createPack (folders, typed);

    if (result.status != PackResult::Status::done)
    {
        saveDialog.refusal = packResultMessage (result.status);
        saveDialog.repaint();
        saveDialog.focusNameField();
        return false;
    }

    refreshTables();
    saveDialog.refresh();
    saveDialog.onFolderChosen (result.pack);
    return true;
}

void PresetWindowMenu::savePreset()
{
    if (saveDialog.offersNewPack() && ! makeFirstPack())
        return;

    const juce::File pack (juce::File::isAbsolutePath (saveDialog.chosenFolder)
                               ? juce::File (saveDialog.chosenFolder)
                               : juce::File());
    const auto target = presetSaveTarget (folders, pack, saveDialog.presetName());

    switch (target.status)
    {
        case PresetSaveTarget::Status::ready: break;
        case PresetSaveTarget::Status::exists:
            // Replace a preset only after the question was on screen; ask now if it was not.
            if (! saveDialog.overwrite)
            {
                saveDialog.onFolderChosen (pack);
                return;
            }
            break;
        case PresetSaveTarget::Status::invalidName:
        case PresetSaveTarget::Status::invalidPack:
            // No pack chosen, or one that has gone: the grid shows what there is to choose, and
            // the dialog says so.
            saveDialog.refresh();
            saveDialog.refusal = "choose a pack";
            saveDialog.repaint();
            return;
    }

    const auto written = savePresetInto (folders, pack, saveDialog.presetName(),
                                         currentPresetSound (processor), true);
    if (written == juce::File())
    {
        saveDialog.refusal = "the preset could not be written";
        saveDialog.repaint();
        return;
    }

    saveDialog.overwrite = false;
    saveDialog.overwriteQuestion.clear();

    if (! menu.getSelectedPacks().contains (pack))
        menu.togglePack (pack);

    menu.refreshPresetList();
    loadPreset (written);

    saveDialog.setVisible (false);
    menu.cover.setVisible (false);
    menu.packTable.repaint();
    menu.presetTable.repaint();
}

juce::String PresetWindowMenu::whyPresetCannotBeDeleted() const
{
    if (! isDeletablePreset (folders, currentPreset))
        return "this preset cannot be deleted";

    // Only a preset the user sees in the list, never a path that came from a saved state alone.
    if (! menu.presetModel.getRows().contains (currentPreset))
        return "show its pack to delete this preset";

    return {};
}

void PresetWindowMenu::askDeletePreset()
{
    const auto refusal = whyPresetCannotBeDeleted();
    deletePresetPrompt.setMode (ConfirmActionPanel::deletePreset);
    deletePresetPrompt.setTexts (currentPreset.getFileNameWithoutExtension(),
                                 refusal.isEmpty() ? "are you sure you want to delete this preset?"
                                                   : refusal);
    // A refusal has nothing to confirm: it offers only to close.
    deletePresetPrompt.confirmButton.setVisible (refusal.isEmpty());
    showOnly (deletePresetPrompt);
}

void PresetWindowMenu::deletePreset()
{
    // Confirm closes the prompt in every case; one that gave a reason deletes nothing.
    deletePresetPrompt.setVisible (false);
    if (whyPresetCannotBeDeleted().isNotEmpty())
        return;

    const auto rows = menu.presetModel.getRows();
    const auto neighbour = presetAfterDeleting (rows, currentPreset);
    if (! deletePresetFile (folders, currentPreset))
        return;

    menu.refreshPresetList();

    if (neighbour != juce::File())
    {
        loadPreset (neighbour);
        menu.presetTable.selectRow (menu.presetModel.getRows().indexOf (neighbour));
    }
}

void PresetWindowMenu::loadRandomPreset()
{
    menu.rebuildPresetList();
    const auto rows = menu.presetModel.getRows();
    const auto row = randomPresetRow (rows, random);
    if (row < 0)
        return;

    loadPreset (rows[row]);
    menu.presetTable.selectRow (row);
}

//==============================================================================
void PresetWindowMenu::createPack()
{
    const auto result = zr5::createPack (folders, createPrompt.textEditor.getText());
    if (result.status != PackResult::Status::done)
    {
        createPrompt.setTexts ({}, packResultMessage (result.status));
        createPrompt.repaint();
        return;
    }

    createPrompt.textEditor.clear();
    createPrompt.setTexts ({}, {});
    createPrompt.setVisible (false);
    refreshTables();
    revealPack (result.pack);
}

void PresetWindowMenu::askDeletePack()
{
    packInQuestion = editedPack();
    deletePackPrompt.setMode (ConfirmActionPanel::deletePack);
    deletePackPrompt.setTexts (packInQuestion.getFileName(),
                               "are you sure you want to delete this pack?");
    showOnly (deletePackPrompt);
}

void PresetWindowMenu::deletePack()
{
    // A pack of a thousand presets takes a while to delete: the worker does it, and the tables
    // are refreshed once it is gone.
    deletePackPrompt.setVisible (false);
    worker.post (
        [this, pack = packInQuestion, libraryFolders = folders]
        {
            const auto result = zr5::deletePack (libraryFolders, pack);
            return [this, pack, result] { showDeleted (pack, result); };
        });
}

void PresetWindowMenu::showDeleted (const juce::File& pack, const PackResult& result)
{
    refreshTables();

    // Gone, or gone already: the list shows it. Anything else stays, and the prompt says why;
    // its confirm tries again.
    if (result.status == PackResult::Status::done || result.status == PackResult::Status::notAPack)
        return;

    packInQuestion = pack;
    deletePackPrompt.setMode (ConfirmActionPanel::deletePack);
    deletePackPrompt.setTexts (pack.getFileName(),
                               "could not be deleted: " + packResultMessage (result.status));
    if (result.status == PackResult::Status::failed)
        deletePackPrompt.setTexts (pack.getFileName(),
                                   "could not be deleted: some of its files would not go");
    showOnly (deletePackPrompt);
}

void PresetWindowMenu::askRenamePack()
{
    packInQuestion = editedPack();
    renamePrompt.setMode (ConfirmActionPanel::renamePack);
    renamePrompt.setTexts (packInQuestion.getFileName(), {});
    showOnly (renamePrompt);
}

void PresetWindowMenu::renamePack()
{
    const auto typed = renamePrompt.textEditor.getText();
    const auto packsAt = menu.packTable.getViewport()->getViewPosition();
    const auto presetsAt = menu.presetTable.getViewport()->getViewPosition();
    if (typed.isNotEmpty())
    {
        // A pack name keeps no dots or apostrophes. A name that loses some is never renamed
        // unseen: the prompt shows what is left, and a second confirm takes it.
        const auto cleaned = renamedPackName (typed);
        if (cleaned != typed)
        {
            const bool nothingLeft = cleaned.trim().isEmpty();
            if (! nothingLeft)
                renamePrompt.textEditor.setText (cleaned, false);
            renamePrompt.setTexts (
                packInQuestion.getFileName(),
                nothingLeft ? "nothing of this name is left without dots and apostrophes"
                            : "without dots and apostrophes: confirm to rename to " + cleaned);
            renamePrompt.repaint();
            renamePrompt.focusNameField();
            return;
        }

        const auto result = zr5::renamePack (folders, packInQuestion, typed);

        // A pack that has gone (deleted outside the app) has nothing left to rename: the prompt
        // closes and the list shows what is there.
        if (result.status != PackResult::Status::done
            && result.status != PackResult::Status::notAPack)
        {
            // Refused with nothing changed: the prompt stays open and says why.
            renamePrompt.setTexts (packInQuestion.getFileName(), packResultMessage (result.status));
            renamePrompt.repaint();
            return;
        }

        if (result.status == PackResult::Status::done)
            followRenamedPack (packInQuestion, result.pack);
    }

    renamePrompt.textEditor.clear();
    renamePrompt.setVisible (false);
    refreshTables();
    // Both lists stay where they were: following the current preset into its new folder lists
    // that folder alone for a moment, which scrolls the presets to the top.
    menu.packTable.getViewport()->setViewPosition (packsAt);
    menu.presetTable.getViewport()->setViewPosition (presetsAt);
    saveLastPacks (processor, menu.getSelectedPacks());
}

void PresetWindowMenu::followRenamedPack (const juce::File& before, const juce::File& after)
{
    // The pack stays in the list on the right, and the current preset is found in its new place.
    menu.selection.renamed (before, after);

    if (currentPreset.isAChildOf (before))
    {
        currentPreset = after.getChildFile (currentPreset.getRelativePathFrom (before));
        setCurrentPresetFile (processor, currentPreset);
        menu.setCurrentFile (currentPreset);
    }
}

void PresetWindowMenu::askPackImage()
{
    packInQuestion = editedPack();
    chosenImage = juce::File();
    chosenPicture = {};
    imagePrompt.setMode (ConfirmActionPanel::changePackImage);
    imagePrompt.setTexts (packInQuestion.getFileName(), " to ");
    showOnly (imagePrompt);

    launch (imagePrompt.imageChooser,
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            [this] (juce::Array<juce::File> picked) { checkPackImage (picked[0]); });
}

void PresetWindowMenu::checkPackImage (const juce::File& picked)
{
    // A cancelled chooser. Whatever else was picked (a pipe, a device, a link to nowhere) is
    // read on the worker, where it is refused with its reason.
    if (picked == juce::File())
    {
        imagePrompt.setVisible (false);
        return;
    }

    // Read and made ready now, so that a picture that would not show is refused in the prompt
    // before the pack's own is replaced; decoding and scaling a camera picture takes seconds,
    // so it is done on the worker.
    chosenImage = juce::File();
    chosenPicture = {};
    readingPicture = true;
    imagePrompt.trailer = picked.getFileName() + " (reading...)";
    imagePrompt.repaint();

    const int request = ++pictureRequest;
    worker.post (
        [this, request, picked]
        {
            auto prepared = std::make_shared<PackImage> (preparePackImage (picked));
            return [this, request, picked, prepared]
            { pictureRead (request, picked, std::move (*prepared)); };
        });
}

void PresetWindowMenu::pictureRead (int request, const juce::File& picked, PackImage prepared)
{
    if (request != pictureRequest)
        return; // another picture was picked meanwhile

    readingPicture = false;
    chosenPicture = std::move (prepared);
    chosenImage = chosenPicture.isAccepted() ? picked : juce::File();
    imagePrompt.trailer = picked.getFileName()
        + (chosenPicture.check == PackImageCheck::missing
               ? juce::String (" could not be read...")
               : packImageCheckMessage (chosenPicture.check));
    imagePrompt.repaint();

    if (std::exchange (confirmWhenRead, false) && imagePrompt.isVisible())
        setPackImage();
}

void PresetWindowMenu::setPackImage()
{
    if (readingPicture)
    {
        confirmWhenRead = true;
        return;
    }

    // Nothing picked, or a picture refused: the prompt stays open and its second line already
    // says why.
    if (! chosenPicture.isAccepted())
    {
        imagePrompt.repaint();
        return;
    }

    if (folders.isPack (packInQuestion)
        && storePackImage (folders, packInQuestion.getFileName(), chosenPicture))
    {
        imagePrompt.setVisible (false);
        if (menu.packModel.onReloadThumbnail)
            menu.packModel.onReloadThumbnail (packInQuestion);
        menu.packTable.repaint();
        menu.presetTable.repaint();
        return;
    }

    if (! folders.isPack (packInQuestion))
        imagePrompt.setTexts (packInQuestion.getFileName() + ": the pack is no longer there", {});
    else
        imagePrompt.setTexts (packInQuestion.getFileName() + ": the picture could not be saved",
                              "check that " + folders.customImages().getFullPathName()
                                  + " can be written and the disk is not full");
    imagePrompt.trailer.clear();
    imagePrompt.repaint();
}

void PresetWindowMenu::askExportPack()
{
    packInQuestion = editedPack();
    exportPrompt.setMode (ConfirmActionPanel::exportPack);
    // A pack whose archive would not import whole is not exported: the prompt says why, and its
    // confirm button closes it.
    const auto refusal = packExportRefusal (folders, packInQuestion);
    exportPrompt.setTexts (packInQuestion.getFileName(), refusal);
    showOnly (exportPrompt, { &createPrompt });
    if (refusal.isNotEmpty())
    {
        exportPrompt.confirmButton.setVisible (true);
        return;
    }

    exportPrompt.exportChooser = std::make_unique<juce::FileChooser> (
        "Select where to export the pack.", exportChooserStart(), "*", true, true);
    launch (*exportPrompt.exportChooser,
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
            [this] (juce::Array<juce::File> picked)
            {
                if (picked[0].isDirectory())
                    lastPackChoices().exportedTo = picked[0];
                exportPack (picked[0]);
            });
}

void PresetWindowMenu::exportPack (const juce::File& destinationFolder)
{
    // A cancelled chooser.
    if (destinationFolder == juce::File())
    {
        exportPrompt.setVisible (false);
        return;
    }

    // Packing a large pack takes a while: the worker writes the archive. A folder that went
    // away before the answer is the worker's to find, as one that goes while it writes.
    exportPrompt.setTexts (packInQuestion.getFileName(), "writing the archive...");
    exportPrompt.repaint();
    worker.post (
        [this, pack = packInQuestion, destinationFolder, libraryFolders = folders]
        {
            auto problem = ExportProblem::none;
            const auto archive =
                exportPackArchive (libraryFolders, pack, destinationFolder, &problem);
            return [this, pack, archive, destinationFolder, problem]
            { showExported (pack, archive, destinationFolder, problem); };
        });
}

void PresetWindowMenu::showExported (const juce::File& exported, const juce::File& archive,
                                     const juce::File& destinationFolder, ExportProblem problem)
{
    // The prompt says where the archive went, or why there is none, until confirm closes it.
    const auto pack = exported.getFileName();
    const auto folder = destinationFolder.getFullPathName();
    const auto notWritten = pack + ": the archive could not be written";
    switch (archive != juce::File() ? ExportProblem::none : problem)
    {
        case ExportProblem::none:
            exportPrompt.setTexts (pack,
                                   archive != juce::File()
                                       ? "written to " + archive.getFullPathName()
                                       : juce::String());
            break;
        case ExportProblem::notAPack:
            exportPrompt.setTexts (pack + ": the pack is no longer there", {});
            break;
        case ExportProblem::refused:
            exportPrompt.setTexts (pack, packExportRefusal (folders, exported));
            break;
        case ExportProblem::folderGone:
            exportPrompt.setTexts (notWritten, folder + " is no longer there");
            break;
        case ExportProblem::readOnly:
            exportPrompt.setTexts (notWritten, folder + " cannot be written");
            break;
        case ExportProblem::diskFull:
            exportPrompt.setTexts (notWritten, "the disk of " + folder + " is full");
            break;
        case ExportProblem::notWritten:
            exportPrompt.setTexts (
                notWritten, "check that " + folder + " can be written and the disk is not full");
            break;
    }

    exportPrompt.confirmButton.setVisible (true);
    exportPrompt.repaint();
}

void PresetWindowMenu::importPacks (const juce::Array<juce::File>& archives)
{
    // A cancelled chooser imports nothing; the tables are brought up to date all the same.
    if (archives.isEmpty())
    {
        refreshAfterImport ({});
        return;
    }

    // The archives are read on a thread of their own; the panel shows how far it is and, at the
    // end, what came in. It covers the browser box meanwhile, so no second import starts.
    if (importPanel.isImporting())
        return;

    showOnly (importPanel);
    importPanel.start (folders, archives);
}

} // namespace zr5
