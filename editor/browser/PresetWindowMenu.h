#pragma once

#include "editor/browser/BrowserWorker.h"
#include "editor/browser/ConfirmActionPanel.h"
#include "editor/browser/ConfirmActionPanel2.h"
#include "editor/browser/FilterByColourPanel.h"
#include "editor/browser/ImportPanel.h"
#include "editor/browser/PresetMenu.h"
#include "engine/AppDataFolder.h"
#include "presets/PackArchive.h"
#include "presets/PackFilter.h"
#include "presets/PackImages.h"
#include "presets/PackOperations.h"

namespace zr5
{

class TestSynthAudioProcessor;

/** The preset browser: a box that drops down over the synthesizer's panel with the pack and
    preset tables, the search box, the colour filter, the preset and pack actions and their
    prompts. The area around the box darkens the panel; a click there asks to close.

    Every file operation is a function of the preset library; this panel asks, calls and shows.
    File choosers and the shop page go through openers that tests replace.
*/
class PresetWindowMenu
    : public juce::Component
    , private juce::FocusChangeListener
{
public:
    PresetWindowMenu (juce::File& currentPreset, TestSynthAudioProcessor& processor,
                      const LibraryFolders& folders);
    ~PresetWindowMenu() override;

    /** Runs a file chooser with the framework's flags and hands its results on. */
    using ChooserOpener = std::function<void (juce::FileChooser&, int flags,
                                              std::function<void (juce::Array<juce::File>)>)>;
    ChooserOpener openChooser;

    /** Opens a web page in the default browser. */
    std::function<void (const juce::URL&)> openWebPage;

    std::function<void()> onOutsideClick, onCloseRequest;

    // Selection of packs by the search box and the colour filter.
    void setColourFilter (bool on, const juce::String& letter);
    void searchPacks();
    void clearSearch();
    void refreshTables();
    void refreshAfterImport (const juce::Array<juce::File>& packs);

    // Presets.
    void previousPreset();
    void nextPreset();
    void askPresetName();
    void openSaveDialog();
    void savePreset();
    void askDeletePreset();
    void deletePreset();
    void loadRandomPreset();

    // Packs.
    void createPack();
    void askDeletePack();
    void deletePack();
    void askRenamePack();
    void renamePack();
    void askPackImage();
    void checkPackImage (const juce::File& picked);
    void setPackImage();
    void askExportPack();
    void exportPack (const juce::File& destinationFolder);
    void importPacks (const juce::Array<juce::File>& archives);

    /** Gives every preset without a tag the default tag and clears the partial files a crash
        left in the packs, on the worker: both walk the whole library, which may hold tens of
        thousands of presets. A colour filter in force is applied again afterwards.
    */
    void tidyLibrary();

    /** True while a picked picture is read, an archive written or a pack deleted on the
        browser's worker thread, until its result is shown. */
    bool isWorking() const { return worker.isBusy(); }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** The browser box inside the panel; clicks outside it ask to close. */
    static juce::Rectangle<int> boxArea() { return { 531, 3, 1110, 753 }; }

    juce::String heading { "Packs" };
    juce::String filterLetter { PackFilter::anyTag };
    PresetManagerLookAndFeel lookAndFeel;
    PresetMenu menu;
    SaveLoadButton importButton { false };
    CreateNewButton createButton;
    ShopButton shopButton;
    SearchButton searchIcon;
    XButton clearSearchButton, closeFilterButton;
    Save2Button saveButton;
    LeftRightButton previousButton { true }, nextButton { false };
    TrashButton deleteButton;
    RandomPresetButton randomButton;
    ColorPresetButton filterButton;
    FilterByColourPanel filterPanel;
    ConfirmActionPanel renamePrompt, imagePrompt, deletePackPrompt, exportPrompt, presetNamePrompt,
        deletePresetPrompt, createPrompt;
    ConfirmActionPanel2 saveDialog;
    juce::String pendingPresetName;
    juce::File packInQuestion, chosenImage;
    PackImage chosenPicture;     ///< the chosen image, read and made ready when it was picked
    bool readingPicture = false; ///< the picked picture is being read; confirm waits for it
    /** Made afresh for each import, to open where lastPackChoices() says. */
    std::unique_ptr<juce::FileChooser> importChooser;
    juce::TextEditor searchBox;
    PackFilter packFilter;
    juce::Random random;
    juce::TextButton shopLink { "shopBtn" };
    ImportPanel importPanel;

    /** What the pack import and export choosers last returned in this process (message thread
        only): each opens there again while it exists, else in the documents or home folder, as
        the state choosers do.
    */
    struct PackChoices
    {
        juce::File imported, exportedTo;
    };
    static PackChoices& lastPackChoices();

    /** Where the next import and export choosers open. */
    static juce::File importChooserStart() { return chooserStartHere (lastPackChoices().imported); }
    static juce::File exportChooserStart()
    {
        return chooserStartHere (lastPackChoices().exportedTo);
    }

private:
    juce::File& currentPreset;
    TestSynthAudioProcessor& processor;
    const LibraryFolders folders;

    void wireButtons();
    void wirePrompts();
    void showOnly (juce::Component& panel, std::initializer_list<juce::Component*> keep = {});
    void giveKeysTo (juce::Component& panel);
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void selectPacks (const juce::Array<juce::File>& packs);
    void rebuildTables();
    void revealPack (const juce::File& pack);
    void followRenamedPack (const juce::File& before, const juce::File& after);
    void loadPreset (const juce::File& preset);
    void stepTo (const juce::Array<juce::File>& list, int index, int rowToShow);
    juce::File stepBase() const;
    juce::File editedPack() const;
    bool makeFirstPack();
    juce::String whyPresetCannotBeDeleted() const;
    void launch (juce::FileChooser& chooser, int flags,
                 std::function<void (juce::Array<juce::File>)> done);
    void pictureRead (int request, const juce::File& picked, PackImage prepared);
    void showExported (const juce::File& pack, const juce::File& archive,
                       const juce::File& destinationFolder, ExportProblem problem);
    void showDeleted (const juce::File& pack, const PackResult& result);

    juce::File steppedPast;  ///< the last step's preset when it did not read; the next goes on
    juce::File steppedWhile; ///< the current preset of that step
    int pictureRequest = 0;  ///< counts the pictures picked; a result for an older one is dropped
    bool confirmWhenRead = false;

    // Last, so that it goes first: no result of its arrives at a panel half taken down.
    BrowserWorker worker;

    /** The prompt or panel shown last: it keeps the keyboard while it is showing. A chooser's
        window takes the keyboard while it answers, and when it goes the editor's window hands
        the keys back to what held them before (the search box, a button); they come back here.
    */
    juce::Component::SafePointer<juce::Component> keyedPanel;

    /** After a search, the search box's next click selects its text, so typing replaces it. */
    struct SelectOnNextClick : juce::MouseListener
    {
        explicit SelectOnNextClick (juce::TextEditor& box)
            : field (box)
        {
        }
        void mouseUp (const juce::MouseEvent&) override
        {
            if (std::exchange (armed, false))
                field.selectAll();
        }
        juce::TextEditor& field;
        bool armed = false;
    } searchClickSelects { searchBox };
};

} // namespace zr5
