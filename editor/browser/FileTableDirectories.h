#pragma once

#include "editor/browser/BrowserTableModel.h"
#include "presets/PackSelection.h"

namespace zr5
{

/** The pack table's model: one row per pack folder, factory packs first (PresetListing). */
class FileTableDirectories : public BrowserTableModel
{
public:
    FileTableDirectories (const LibraryFolders& folders, const PackSelection& selection);

    std::function<void (const juce::File&)> onTogglePack;
    std::function<void()> onDeletePack, onRenamePack, onChangePackImage;
    std::function<void (const juce::File&)> onReloadThumbnail; ///< the newest row's reload
    std::function<void()> onExportPack;
    std::function<void (const juce::File&)> onGoToPack;

    /** The pack whose edit panel button was clicked last. */
    juce::String editedPack;

    /** Lists the packs on disk again; the selection is not touched. */
    void refreshPacks();

    const juce::Array<juce::File>& getPacks() const noexcept { return packs; }

    int getNumRows() override { return packs.size(); }
    juce::Component* refreshComponentForCell (int row, int column, bool isRowSelected,
                                              juce::Component* existing) override;

private:
    const PackSelection& selection;
    juce::Array<juce::File> packs;
};

} // namespace zr5
