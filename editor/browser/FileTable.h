#pragma once

#include "editor/browser/BrowserTableModel.h"
#include "presets/PresetListing.h"

namespace zr5
{

/** The preset table's model: the selected packs' header rows and presets, narrowed by the
    search text and the colour filter (PresetListing).
*/
class FileTable : public BrowserTableModel
{
public:
    FileTable (const LibraryFolders& folders, const juce::String& fileWildcard);

    std::function<void (const juce::File&)> onFileSelected;
    std::function<void()> onFileDoubleClicked;
    std::function<void()> onDeleteFile, onRenameFile, onChangeFileImage;
    std::function<void (const juce::File&)> onReloadThumbnail;
    std::function<void()> onExportFile;
    std::function<void()> onTagPanelToggled;

    bool tagPanelOpen = false;
    juce::String editedFile;
    bool multiPack = false;
    juce::File tagPanelFile; ///< the preset whose tag button was clicked last

    /** The search text and the colour filter every later build applies. */
    PresetListing::Query query;

    juce::File listedFolder;
    juce::File selectedFile;

    void setSearchText (const juce::String& text) { query.searchText = text; }

    /** Rebuilds the rows from the packs (PresetListing::buildPresetList). */
    void buildPresetList (const juce::Array<juce::File>& packs);

    /** Lists listedFolder alone under the same search and filter. */
    void refreshFiles();

    const juce::Array<juce::File>& getRows() const noexcept { return rows; }
    void setRows (const juce::Array<juce::File>& newRows) { rows = newRows; }

    int getNumRows() override { return rows.size(); }
    juce::Component* refreshComponentForCell (int row, int column, bool isRowSelected,
                                              juce::Component* existing) override;

private:
    const juce::String fileWildcard;
    juce::Array<juce::File> rows;
};

} // namespace zr5
