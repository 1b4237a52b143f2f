/*
 * Keeps the preset browser's two tables in step with one shared pack selection. Pack clicks come
 * from packModel, change that selection and rebuild presetModel's rows from the packs that are
 * both listed and selected. Preset clicks go through choosePreset() to onFileClicked, where
 * onPresetChosen may refuse the file. Models are refreshed before updateContent(), because the
 * tables take their row counts from them.
 */
#include "editor/browser/PresetMenu.h"

#include "presets/Thumbnails.h"

namespace zr5
{

namespace
{
constexpr int presetColumnWidth = 817;

// Pack images are stored at the size the rows draw them.
static_assert (presetColumnWidth == Thumbnails::headerRowWidth);
static_assert (PresetMenu::presetRowHeight == Thumbnails::headerRowHeight);

// One column without a header on a transparent ground, scrolled a row at a time.
void setUpTable (juce::TableListBox& table, juce::TableListBoxModel& model, int columnWidth,
                 int rowHeight)
{
    table.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    table.setModel (&model);
    table.getHeader().addColumn ("Dir", 1, columnWidth);
    table.setHeaderHeight (0);
    table.setRowHeight (rowHeight);
    table.getViewport()->setSingleStepSizes (20, rowHeight);
}
} // namespace

PresetMenu::PresetMenu (const LibraryFolders& libraryFolders)
    : packModel (libraryFolders, selection)
    , presetModel (libraryFolders, "*.kivo")
    , folders (libraryFolders)
{
    setLookAndFeel (&lookAndFeel);
    packModel.refreshPacks();

    setUpTable (packTable, packModel, 233, packRowHeight);
    addAndMakeVisible (packTable);

    presetModel.onFileDoubleClicked = [this]
    {
        if (onCloseRequest)
            onCloseRequest();
    };
    packModel.onGoToPack = [this] (const juce::File& pack) { goToPack (pack); };
    packModel.onTogglePack = [this] (const juce::File& pack) { togglePack (pack); };

    addAndMakeVisible (presetTable);
    setUpTable (presetTable, presetModel, presetColumnWidth, presetRowHeight);
    presetTable.setRowSelectedOnMouseDown (false);

    onFileClicked = [this] (const juce::File& preset)
    {
        // A file that does not read as a preset leaves the current one chosen.
        if (onPresetChosen && ! onPresetChosen (preset))
            return;
        presetModel.selectedFile = preset;
    };
    presetModel.onFileSelected = [this] (const juce::File& preset) { choosePreset (preset); };
    presetModel.multiPack = true;

    addChildComponent (cover);

    presetModel.onTagPanelToggled = [this]
    {
        presetTable.updateContent();
        presetTable.repaint();
    };
}

PresetMenu::~PresetMenu()
{
    // The Component base outlives the lookAndFeel member, so it has to let go of it first.
    setLookAndFeel (nullptr);
}

juce::Array<juce::File> PresetMenu::getSelectedPacks() const
{
    return selection.selectedIn (packModel.getPacks());
}

void PresetMenu::refreshPresetList()
{
    presetModel.buildPresetList (getSelectedPacks());
    presetTable.updateContent();
    presetTable.repaint();
}

// The packs are read again first, so that one no longer listed is not toggled. Such a pack, like
// one just switched off, leaves nowSelected false and sends the preset table to the top; after
// switching a pack on, scrolling is left to the caller.
void PresetMenu::togglePack (const juce::File& pack)
{
    packModel.refreshPacks();
    packTable.updateContent();

    bool nowSelected = false;
    if (packModel.getPacks().contains (pack))
        nowSelected = selection.toggle (pack);

    packTable.updateContent();
    packTable.repaint();
    refreshPresetList();

    if (onPacksChanged)
        onPacksChanged (getSelectedPacks());

    if (! nowSelected)
        presetTable.scrollToEnsureRowIsOnscreen (0);
}

// Starting from the top matters: the table then scrolls down only until the requested row is the
// last one visible. A header at index 40 asks for row 58, and as the table shows about 18 rows,
// the header ends up near the top edge.
void PresetMenu::goToPack (const juce::File& pack)
{
    presetTable.scrollToEnsureRowIsOnscreen (0);

    if (! packModel.getPacks().contains (pack) || ! selection.isSelected (pack))
        return;

    presetTable.scrollToEnsureRowIsOnscreen (goToRowFor (presetModel.getRows().indexOf (pack)));
}

void PresetMenu::rebuildPresetList()
{
    packModel.refreshPacks();
    packTable.updateContent();
    selection.selectAll (packModel.getPacks());
    packTable.updateContent();
    packTable.repaint();
    refreshPresetList();
}

void PresetMenu::choosePreset (const juce::File& preset)
{
    if (preset == juce::File() || ! preset.existsAsFile())
        return;

    if (onFileClicked)
        onFileClicked (preset);

    refreshPresetList();
}

// Only marks the file as current: onPresetChosen is not called. An empty file clears the mark and
// leaves listedFolder as it was.
void PresetMenu::setCurrentFile (const juce::File& preset)
{
    if (preset != juce::File())
    {
        presetModel.listedFolder = preset.getParentDirectory();
        presetModel.refreshFiles();
        presetModel.selectedFile = preset;
    }
    else
    {
        presetModel.selectedFile = juce::File();
    }

    packModel.refreshPacks();
    packTable.updateContent();
    presetModel.refreshFiles();
    presetTable.updateContent();
}

void PresetMenu::paint (juce::Graphics&)
{
    // Draws nothing; the first paint with a visible pack table serves to scroll once to the
    // selected preset, when the view has its height.
    if (! initialScrollPending || ! packTable.isVisible())
        return;

    packTable.updateContent();
    presetModel.buildPresetList (getSelectedPacks());
    presetTable.updateContent();

    const int index = presetModel.getRows().indexOf (presetModel.selectedFile);
    const int visible = presetTable.getViewport()->getViewHeight();
    // Puts the selected row at the bottom of the view: row 30 in a view 658 high gives 31 * 35 -
    // 658 = 427. Early rows, and a preset that is not listed (index -1), give a negative number
    // and stay at 0.
    presetTable.getViewport()->setViewPosition (
        presetTable.getViewport()->getViewPositionX(),
        juce::jmax (0, (index + 1) * presetRowHeight - visible));
    initialScrollPending = false;
}

void PresetMenu::resized()
{
    packTable.setBounds (0, 25, 235, 626);
    packTable.getHeader().setColumnWidth (1, packTable.getWidth() - 10);
    presetTable.setBounds (269, 33, 827, 658);
    presetTable.getHeader().setColumnWidth (1, presetTable.getWidth() - 20);

    for (auto* table : { (juce::TableListBox*) &packTable, (juce::TableListBox*) &presetTable })
    {
        // The header tells its table of new widths later; the content width is wanted now.
        table->setMinimumContentWidth (table->getHeader().getTotalWidth());
        table->getViewport()->setScrollBarThickness (15);
    }
    // The column of 225 and the scroll bar of 15 exceed the table's 235, which would otherwise
    // bring up a horizontal bar.
    packTable.getViewport()->setScrollBarsShown (true, false);

    cover.setBounds (packTable.getBounds());
}

} // namespace zr5
