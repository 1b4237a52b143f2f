/*
 * Feeds the pack table: refreshPacks() fills the list and refreshComponentForCell binds a row to
 * each pack. Toggling and going to a pack are passed outward; this model only reads the selection,
 * through a reference that must outlive it, so a changed selection shows once the rows are
 * refreshed.
 */
#include "editor/browser/FileTableDirectories.h"

#include "presets/PresetListing.h"

namespace zr5
{

FileTableDirectories::FileTableDirectories (const LibraryFolders& libraryFolders,
                                            const PackSelection& packSelection)
    : BrowserTableModel (libraryFolders)
    , selection (packSelection)
{
}

void FileTableDirectories::refreshPacks()
{
    packs = PresetListing::buildPackList (folders);
}

juce::Component* FileTableDirectories::refreshComponentForCell (int row, int, bool,
                                                                juce::Component* existing)
{
    bool created = false;
    auto* item = reuseOrCreateRow (existing, created);

    if (created)
    {
        item->onClick = [this] (const juce::File& pack)
        {
            if (onTogglePack)
                onTogglePack (pack);
        };
        item->onGoTo = [this] (const juce::File& pack)
        {
            if (onGoToPack)
                onGoToPack (pack);
        };

        // action is captured by reference to the model's member, so a handler assigned after the
        // row was made is still called.
        const auto wireEdit = [this, item] (juce::Button& button, std::function<void()>& action)
        {
            button.onClick = [this, item, &action]
            {
                // Set before the action, which takes no argument, so editedPack already names the
                // pack while it runs.
                editedPack = item->getFile().getFullPathName();
                if (action)
                    action();
                item->editPanel.setVisible (false);
                item->closeEditButton.setVisible (false);
                item->editButton.setVisible (true);
            };
        };
        wireEdit (item->editPanel.rename, onRenamePack);
        wireEdit (item->editPanel.deletePack, onDeletePack);
        wireEdit (item->editPanel.image, onChangePackImage);
        wireEdit (item->editPanel.exportPack, onExportPack);

        // Replaced by each new row, so it reaches the newest one; SafePointer turns null if the
        // table has deleted that row.
        onReloadThumbnail =
            [newest = juce::Component::SafePointer<FileItemP> (item)] (const juce::File& image)
        {
            if (newest != nullptr && newest->reloadThumbnail)
                newest->reloadThumbnail (image);
        };
    }

    const auto pack = packs[row];
    item->setFile (pack);
    item->setSelected (selection.isSelected (pack));
    item->resized();
    return item;
}

} // namespace zr5
