/*
 * Feeds the preset table: rows are built by PresetListing under the current query, and
 * refreshComponentForCell dresses a new or reused FileItemP for each. Callbacks are wired once,
 * when a row is created; the file, mode, selection and colour panel are set on each call. A tag
 * button click is only noted here and takes effect at the next refresh.
 */
#include "editor/browser/FileTable.h"

namespace zr5
{

FileTable::FileTable (const LibraryFolders& libraryFolders, const juce::String& wildcard)
    : BrowserTableModel (libraryFolders)
    , fileWildcard (wildcard)
{
}

void FileTable::buildPresetList (const juce::Array<juce::File>& packs)
{
    rows = PresetListing::buildPresetList (packs, query, folders);
    multiPack = true;
}

void FileTable::refreshFiles()
{
    rows = PresetListing::listFolderPresets (listedFolder, query, folders);
}

juce::Component* FileTable::refreshComponentForCell (int row, int, bool, juce::Component* existing)
{
    bool created = false;
    auto* item = reuseOrCreateRow (existing, created);

    if (created)
    {
        item->onClick = [this, item] (const juce::File& clicked)
        {
            if (! clicked.isDirectory() && onFileSelected)
                onFileSelected (clicked);
            item->setMouseCursor (juce::MouseCursor::NormalCursor);
        };
        item->onTagButtonClicked = [this, item]
        {
            // Keeps the panel's state from before the click, because setFile() closes the panel
            // during the refresh. A closed panel gives false, and the refresh then opens it.
            tagPanelFile = item->getFile();
            tagPanelOpen = item->colourPanel.isVisible();
            if (onTagPanelToggled)
                onTagPanelToggled();
        };
        item->onDoubleClick = [this]
        {
            if (onFileDoubleClicked)
                onFileDoubleClicked();
        };
        onReloadThumbnail =
            [newest = juce::Component::SafePointer<FileItemP> (item)] (const juce::File& image)
        {
            if (newest != nullptr && newest->reloadThumbnail)
                newest->reloadThumbnail (image);
        };
    }

    // juce::Array gives an empty File for a row out of range, which leaves a blank row.
    const auto file = rows[row];
    item->setFile (file);
    item->presetListMode = multiPack;
    item->setSelected (file != juce::File() && file == selectedFile);

    // One colour panel at a time: the row whose tag button was clicked flips its own. Rows are
    // matched by path, so a preset of the same name in another pack is another row.
    if (file == juce::File() || file != tagPanelFile)
    {
        item->colourPanel.setVisible (false);
    }
    else
    {
        item->colourPanel.setVisible (! tagPanelOpen);
        tagPanelOpen = item->colourPanel.isVisible();
        // The click is spent, so a later refresh closes the panel instead of flipping it again.
        tagPanelFile = juce::File();
    }

    item->resized();
    return item;
}

} // namespace zr5
