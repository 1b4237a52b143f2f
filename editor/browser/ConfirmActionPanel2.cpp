/*
 * Asks where a preset is to be saved and keeps the answer in step with what is on disk. The caller
 * sets presetFileName and then calls refresh; a click on a tile arrives through the grid model's
 * callback in onFolderChosen. Both end in checkOverwrite, which sets overwrite, overwriteQuestion
 * and refusal, and the two lines are worked out from these at each paint. An empty grid switches
 * the dialog to naming a first pack, using the same field set-up and answer keys as the general
 * prompt.
 */
#include "editor/browser/ConfirmActionPanel2.h"

#include "editor/browser/ConfirmActionPanel.h"
#include "presets/PresetFileOperations.h"

namespace zr5
{

ConfirmActionPanel2::ConfirmActionPanel2 (const LibraryFolders& libraryFolders)
    : gridModel (libraryFolders)
    , folders (libraryFolders)
{
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (confirmButton);
    ConfirmActionPanel::setUpNameField (packNameField);
    ConfirmActionPanel::takeAnswerKeys (*this, packNameField, confirmButton, cancelButton);
    addChildComponent (packNameField);
    gridModel.refreshGrid();

    gridTable.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    gridTable.setModel (&gridModel);
    // Column ids start at 1 because JUCE does not allow 0 as an id.
    for (int id = 1; id <= FileTableDir2::numColumns; ++id)
        gridTable.getHeader().addColumn (id == 1 ? juce::String ("Dir") : "Dir" + juce::String (id),
                                         id, 183);
    gridTable.setHeaderHeight (0);
    gridTable.setRowHeight (210);
    gridTable.updateContent();
    // A click on a tile leaves the keyboard with the dialog, so Return and Escape still answer
    // it (the grid would take Return for its rows; the tiles' parts take none, FileTableDir2).
    gridTable.setWantsKeyboardFocus (false);
    addAndMakeVisible (gridTable);

    gridModel.onFolderChosen = [this] (const juce::File& folder) { onFolderChosen (folder); };
    gridTable.setLookAndFeel (&lookAndFeel);
}

ConfirmActionPanel2::~ConfirmActionPanel2()
{
    // The table points to both lookAndFeel and gridModel. They are declared before it and so
    // destroyed after it, an order to keep when members are moved.
    gridTable.setLookAndFeel (nullptr);
}

void ConfirmActionPanel2::refresh()
{
    // Comes first, since offersNewPack further down reads the rebuilt grid.
    gridModel.refreshGrid();

    // A pack chosen at an earlier opening that has gone since is no choice any more.
    if (chosenFolder.isNotEmpty() && ! folders.isPack (juce::File (chosenFolder)))
    {
        chosenFolder.clear();
        gridModel.selectedFolder = juce::File();
    }

    gridTable.updateContent();
    packNameField.setVisible (offersNewPack());
    // Only an empty field is filled, so a name typed at an earlier opening stays. The false sets
    // the text without a change message.
    if (offersNewPack() && packNameField.isEmpty())
        packNameField.setText (firstPackName, false);

    // Has to follow the test of the chosen folder, or the question could speak of a pack that has
    // gone.
    checkOverwrite();
    repaint();
}

void ConfirmActionPanel2::focusNameField()
{
    if (packNameField.isVisible())
        ConfirmActionPanel::focusField (packNameField);
    else if (isShowing())
        grabKeyboardFocus();
}

bool ConfirmActionPanel2::keyPressed (const juce::KeyPress& key)
{
    return ConfirmActionPanel::answerKey (key, confirmButton, cancelButton);
}

juce::String ConfirmActionPanel2::presetName() const
{
    // ".kivo" is five characters: "Bass.kivo" gives "Bass". The comparison minds case, so
    // "Bass.KIVO" is returned whole.
    return presetFileName.endsWith (".kivo") ? presetFileName.dropLastCharacters (5)
                                             : presetFileName;
}

void ConfirmActionPanel2::onFolderChosen (const juce::File& folder)
{
    gridModel.selectedFolder = folder;
    chosenFolder = folder.getFullPathName();
    gridTable.updateContent();
    checkOverwrite();
    repaint();
}

void ConfirmActionPanel2::checkOverwrite()
{
    // Both answers are dropped first, so one about an earlier folder or name does not linger when
    // the test below is not reached.
    overwrite = false;
    refusal.clear();

    // Before a folder is chosen there is no path to ask about, and juce::File expects an absolute
    // one.
    if (juce::File::isAbsolutePath (chosenFolder) && presetFileName.isNotEmpty())
    {
        const auto target = presetSaveTarget (folders, juce::File (chosenFolder), presetName());
        overwrite = target.status == PresetSaveTarget::Status::exists;
        if (target.status == PresetSaveTarget::Status::invalidName)
            refusal = target.reason;
    }

    overwriteQuestion =
        overwrite ? questionPrefix + presetFileName.replace (".kivo", "") + "?" : juce::String();
}

juce::String ConfirmActionPanel2::lineOne() const
{
    // The order is the priority: a refusal hides the offer of a new pack, and that offer hides the
    // overwrite question.
    if (refusal.isNotEmpty())
        return refusal;
    if (offersNewPack())
        return "you have no pack of your own yet: name one to save into";
    return overwrite ? overwriteQuestion : juce::String ("select where to save your preset");
}

juce::String ConfirmActionPanel2::lineTwo() const
{
    if (offersNewPack())
        return {};
    // Shows the folder's own name: a path ending in "Packs/Bass" gives "Bass" where the separator
    // is a slash.
    return chosenFolder.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
}

void ConfirmActionPanel2::resized()
{
    cancelButton.setBounds (280, 100, 80, 30);
    confirmButton.setBounds (440, 100, 88, 30);
    packNameField.setBounds (getWidth() / 2 - 120, 60, 200, 30);
    // The grid starts at 207, clear of the prompt box, which ends at 180 at most. Two rows of 206
    // take 412 of the 440, so the top of a third shows.
    gridTable.setBounds (51, 207, 932, 440);
    gridTable.setRowHeight (206);
    gridTable.getViewport()->setScrollBarThickness (15);
    gridTable.getViewport()->setScrollBarsShown (true, false, true, false);
}

void ConfirmActionPanel2::paint (juce::Graphics& g)
{
    // While a new pack is offered lineTwo is empty, so the box keeps its lower height even with
    // the field shown.
    ConfirmActionPanel::paintPrompt (g, *this, lineOne(), lineTwo(), packNameField.isVisible());
}

} // namespace zr5
