/*
 * Builds the save dialog's tiles from the user's packs and dresses a FileItemP for each cell.
 * refreshGrid() must run before the table asks for its row count, since the grid is otherwise
 * empty or stale. A click is passed on through onFolderChosen, and selectedFolder, set from
 * outside, decides which tile is marked.
 */
#include "editor/browser/FileTableDir2.h"

#include "presets/PresetListing.h"

namespace zr5
{

FileTableDir2::FileTableDir2 (const LibraryFolders& libraryFolders)
    : BrowserTableModel (libraryFolders)
{
}

FileTableDir2::Grid FileTableDir2::gridOf (const juce::Array<juce::File>& packs)
{
    // Rounds up to whole rows: 5 packs give (5 + 3) / 4 = 2 rows, the fifth at row 1, column 0. No
    // packs give no rows.
    Grid cells ((size_t) ((packs.size() + numColumns - 1) / numColumns));
    for (int i = 0; i < packs.size(); ++i)
        cells[(size_t) (i / numColumns)][(size_t) (i % numColumns)] = packs[i];
    return cells;
}

void FileTableDir2::refreshGrid()
{
    auto packs = PresetListing::listFolder (folders.presets, juce::File::findDirectories, "*");
    packs.removeIf ([this] (const juce::File& pack)
                    { return folders.factoryPacks.contains (pack); });
    grid = gridOf (packs);
}

juce::Component* FileTableDir2::refreshComponentForCell (int row, int column, bool,
                                                         juce::Component* existing)
{
    bool created = false;
    auto* item = reuseOrCreateRow (existing, created);

    if (created)
    {
        item->onClick = [this] (const juce::File& folder)
        {
            if (onFolderChosen)
                onFolderChosen (folder);
        };
        item->editButton.setVisible (false);
        item->eyeButton.setVisible (false);
        // resized() would show the eye again without this flag.
        item->hideEye = true;
        item->setComponentID ({});
        // A tile is for the pointer: none of its parts takes the keyboard from the dialog, whose
        // Return and Escape answer it.
        std::function<void (juce::Component&)> leaveKeys = [&] (juce::Component& c)
        {
            c.setWantsKeyboardFocus (false);
            for (auto* child : c.getChildren())
                leaveKeys (*child);
        };
        leaveKeys (*item);
    }

    juce::File cell;
    // Table column ids start at 1 and the array at 0. A cell outside the grid keeps the empty File
    // and becomes a blank tile with the normal cursor.
    if (column >= 1 && column <= numColumns && row >= 0 && row < (int) grid.size())
        cell = grid[(size_t) row][(size_t) (column - 1)];

    item->setFile (cell);
    item->setSelected (cell != juce::File() && cell == selectedFolder);
    item->setMouseCursor (cell == juce::File() ? juce::MouseCursor::NormalCursor
                                               : juce::MouseCursor::PointingHandCursor);
    item->resized();
    return item;
}

} // namespace zr5
