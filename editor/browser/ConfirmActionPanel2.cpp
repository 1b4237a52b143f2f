#include "editor/browser/ConfirmActionPanel2.h"

#include "editor/browser/ConfirmActionPanel.h"

namespace zr5
{

ConfirmActionPanel2::ConfirmActionPanel2 (const LibraryFolders& folders)
    : gridModel (folders)
{
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (confirmButton);
    gridModel.refresh();

    gridTable.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    gridTable.setModel (&gridModel);
    for (int id = 1; id <= FileTableDir2::numColumns; ++id)
        gridTable.getHeader().addColumn (id == 1 ? juce::String ("Dir") : "Dir" + juce::String (id),
                                         id, 183);
    gridTable.setHeaderHeight (0);
    gridTable.setRowHeight (210);
    gridTable.updateContent();
    addAndMakeVisible (gridTable);

    gridModel.onFolderChosen = [this] (const juce::File& folder) { onFolderChosen (folder); };
    gridTable.setLookAndFeel (&lookAndFeel);
}

ConfirmActionPanel2::~ConfirmActionPanel2()
{
    gridTable.setLookAndFeel (nullptr);
}

void ConfirmActionPanel2::refresh()
{
    gridModel.refresh();
    gridTable.updateContent();
    checkOverwrite();
    repaint();
}

void ConfirmActionPanel2::onFolderChosen (const juce::File& folder)
{
    gridModel.selectedFolder = folder;
    chosenFolder = folder.getFullPathName();
    gridTable.updateContent();
    checkOverwrite();
    repaint();
}

bool ConfirmActionPanel2::wouldOverwrite() const
{
    if (chosenFolder.isEmpty() || presetFileName.isEmpty())
        return false;

    const juce::File folder (chosenFolder);
    for (const auto& existing : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (existing.getFileName().equalsIgnoreCase (presetFileName))
            return true;

    return false;
}

void ConfirmActionPanel2::checkOverwrite()
{
    overwrite = wouldOverwrite();
    overwriteQuestion =
        overwrite ? questionPrefix + presetFileName.replace (".kivo", "") + "?" : juce::String();
}

juce::String ConfirmActionPanel2::lineOne() const
{
    return overwrite ? overwriteQuestion : juce::String ("select where to save your preset");
}

juce::String ConfirmActionPanel2::lineTwo() const
{
    return chosenFolder.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
}

void ConfirmActionPanel2::resized()
{
    cancelButton.setBounds (280, 100, 80, 30);
    confirmButton.setBounds (440, 100, 88, 30);
    gridTable.setBounds (51, 207, 932, 440);
    gridTable.setRowHeight (206);
    gridTable.getViewport()->setScrollBarThickness (15);
    gridTable.getViewport()->setScrollBarsShown (true, false, true, false);
}

void ConfirmActionPanel2::paint (juce::Graphics& g)
{
    ConfirmActionPanel::paintPrompt (g, *this, lineOne(), lineTwo());
}

} // namespace zr5
