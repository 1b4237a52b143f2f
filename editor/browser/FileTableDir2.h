#pragma once

#include "editor/browser/BrowserTableModel.h"

#include <vector>

namespace zr5
{

/** The save dialog's grid of the user's packs, four to a row (factory packs are never offered
    as a place to save).
*/
class FileTableDir2 : public BrowserTableModel
{
public:
    explicit FileTableDir2 (const LibraryFolders& folders);

    static constexpr int numColumns = 4;
    using Grid = std::vector<std::array<juce::File, numColumns>>;

    /** Called with the folder of a clicked cell. */
    std::function<void (const juce::File&)> onFolderChosen;

    /** The cell drawn as current. */
    juce::File selectedFolder;

    /** Lists the user's packs again and rebuilds the grid. */
    void refreshGrid();

    /** The packs in rows of four, row by row; cells after the last pack are empty. */
    static Grid gridOf (const juce::Array<juce::File>& packs);

    const Grid& getGrid() const noexcept { return grid; }

    int getNumRows() override { return (int) grid.size(); }
    juce::Component* refreshComponentForCell (int row, int column, bool isRowSelected,
                                              juce::Component* existing) override;

private:
    Grid grid;
};

} // namespace zr5
