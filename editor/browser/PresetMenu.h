#pragma once

#include "editor/browser/FileTableCustom.h"
#include "editor/browser/FileTableDirectories.h"

namespace zr5
{

/** The two-table body of the preset browser: packs on the left (a click lists a pack and scrolls
    to it, its eye hides it again), the selected packs' presets on the right (a click loads one,
    the arrow keys step, a double click closes the browser).
*/
class PresetMenu : public juce::Component
{
public:
    explicit PresetMenu (const LibraryFolders& folders);
    ~PresetMenu() override;

    /** Makes the file the selected preset and calls onPresetChosen. */
    std::function<void (const juce::File&)> onFileClicked;
    std::function<bool (const juce::File&)> onPresetChosen;
    std::function<void (const juce::Array<juce::File>&)> onPacksChanged;
    std::function<void()> onCloseRequest;

    /** The selected packs that are listed, in pack-list order. */
    juce::Array<juce::File> getSelectedPacks() const;

    /** Lists or hides a pack's presets; a pack that is not listed only rebuilds. */
    void togglePack (const juce::File& pack);

    /** Scrolls the preset table to a listed pack's header row, or to the top. */
    void goToPack (const juce::File& pack);

    /** Selects every pack and rebuilds the preset list. */
    void rebuildPresetList();

    /** Rebuilds the preset list of the selected packs and refreshes the preset table. */
    void refreshPresetList();

    /** Selects and loads an existing preset file; a folder or a missing file does nothing. */
    void choosePreset (const juce::File& preset);

    /** Shows the preset as current: its folder listed alone until the next rebuild. */
    void setCurrentFile (const juce::File& preset);

    /** The preset row index the table scrolls to for a pack's header row at index i. */
    static int goToRowFor (int headerIndex) { return headerIndex >= 1 ? headerIndex + 18 : 0; }

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int presetRowHeight = 35;
    static constexpr int packRowHeight = 210;

    using CustomLookAndFeel = TrackScrollbarLookAndFeel;

    EmptyShell cover;
    CustomLookAndFeel lookAndFeel;
    PackSelection selection;
    FileTableDirectories packModel;
    FileTable presetModel;
    juce::TableListBox packTable;
    FileTableCustom presetTable;
    bool initialScrollPending = true;

private:
    const LibraryFolders folders;
};

} // namespace zr5
