#pragma once

#include "editor/browser/FileTableDir2.h"

namespace zr5
{

/** The second step of saving a preset: the user's packs as a grid of four columns to pick the
    folder from, with a question when a preset of that name is already there. The question is
    checked again at every opening and every choice of folder, and withdrawn when it no longer
    holds; it speaks of the file the save really writes (presetSaveTarget).

    Where the user has no pack of their own yet (a fresh install holds only factory packs, which
    are never a place to save), the dialog offers to make one: a name field in place of the
    choice, and confirm creates the pack and saves into it.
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

    /** True while there is no user pack to choose: confirm makes the pack named in
        packNameField.
    */
    bool offersNewPack() const { return gridModel.getGrid().empty(); }

    /** Gives the pack name field the keyboard, its text selected, while it is offered (else the
        dialog itself, for Return and Escape). */
    void focusNameField();

    /** The typed preset name the dialog saves (presetFileName without ".kivo"). */
    juce::String presetName() const;

    /** The name a first pack is offered under. */
    static constexpr const char* firstPackName = "My Presets";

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
    juce::String chosenFolder;      ///< full path of the folder chosen last
    juce::TextEditor packNameField; ///< the name of the first pack, shown by offersNewPack
    juce::String refusal;           ///< why the save cannot go where it was asked, shown as line 1

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    const LibraryFolders folders;

    /** Asks presetSaveTarget about the chosen folder: the overwrite question, or the refusal. */
    void checkOverwrite();
};

} // namespace zr5
