#pragma once

#include "editor/browser/FileTableDir2.h"

namespace zr5
{

/** The second step of saving a preset: the user's packs as a grid of four columns to pick the
    folder from, with a question when a preset of that name is already there. The question is
    checked again at every opening and every choice of folder, and withdrawn when it no longer
    holds.
*/
class ConfirmActionPanel2 : public juce::Component
{
public:
    explicit ConfirmActionPanel2 (const LibraryFolders& folders);
    ~ConfirmActionPanel2() override;

    using CustomLookAndFeel = TrackScrollbarLookAndFeel;

    /** Rebuilds the grid and checks the question again; the save action calls it at every
        opening, after setting presetFileName.
    */
    void refresh();

    /** Called by the grid when a cell is clicked. */
    void onFolderChosen (const juce::File& folder);

    /** Whether a preset named presetFileName lies in the chosen folder (letter case ignored). */
    bool wouldOverwrite() const;

    juce::String lineOne() const;
    juce::String lineTwo() const;

    CancelConfirmButton confirmButton { false }, cancelButton { true };
    bool overwrite = false;
    juce::String presetFileName; ///< with its ".kivo" extension
    const juce::String questionPrefix { "are you sure you want to overwrite " };
    juce::String overwriteQuestion;
    CustomLookAndFeel lookAndFeel;
    FileTableDir2 gridModel;
    juce::TableListBox gridTable;
    juce::String chosenFolder; ///< full path of the folder chosen last

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void checkOverwrite();
};

} // namespace zr5
