/*
 * Builds the browser box around PresetMenu and connects its buttons, search, colour filter and
 * prompts to the actions behind them. A pack or preset action first shows a prompt through
 * showOnly(), which closes the others and hands over the keyboard; the prompt's confirm button
 * then runs the action. Search and filter both set the query of menu.presetModel and end in
 * selectPacks(), which replaces the shared selection and rebuilds both tables. Slow library work
 * goes to the worker, whose result comes back as a function that updates the panel.
 */
#include "editor/browser/PresetWindowMenu.h"

#include "editor/widgets/BrowserLaunch.h"
#include "presets/DefaultTags.h"
#include "presets/QuickFileWrites.h"
#include "processor/PresetLoading.h"
#include "processor/SharedConstants.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

namespace
{
constexpr juce::uint32 textColour = 0xffb8b8b8;
const juce::Rectangle<int> searchIconArea { 819, 23, 23, 23 };
const juce::Rectangle<int> filterButtonArea { 1431, 20, 28, 28 };

// Centres a 16 pixel square in the area, rounding down: the search icon's 23 pixels leave 7, so
// the cross starts 3 further in, at 822, 26.
juce::Rectangle<int> crossIn (juce::Rectangle<int> area)
{
    return { area.getX() + (area.getWidth() - 16) / 2, area.getY() + (area.getHeight() - 16) / 2,
             16, 16 };
}
} // namespace

PresetWindowMenu::PresetWindowMenu (juce::File& currentPresetFile,
                                    TestSynthAudioProcessor& synthProcessor,
                                    const LibraryFolders& libraryFolders)
    : menu (libraryFolders)
    , renamePrompt (libraryFolders.genericImages())
    , imagePrompt (libraryFolders.genericImages())
    , deletePackPrompt (libraryFolders.genericImages())
    , exportPrompt (libraryFolders.genericImages())
    , presetNamePrompt (libraryFolders.genericImages())
    , deletePresetPrompt (libraryFolders.genericImages())
    , createPrompt (libraryFolders.genericImages())
    , saveDialog (libraryFolders)
    , currentPreset (currentPresetFile)
    , processor (synthProcessor)
    , folders (libraryFolders)
{
    // A cancelled chooser reports an empty array. The dialog runs asynchronously, so the chooser
    // must stay alive until done is called, which is why the import one is a member.
    openChooser = [] (juce::FileChooser& chooser, int flags,
                      std::function<void (juce::Array<juce::File>)> done)
    {
        chooser.launchAsync (
            flags, [done] (const juce::FileChooser& closed) { done (closed.getResults()); });
    };
    openWebPage = [] (const juce::URL& page) { openInBrowser (page); };
    juce::Desktop::getInstance().addFocusChangeListener (this);

    addAndMakeVisible (menu);
    menu.lookAndFeel.palette = makeBrowserPalette();
    menu.repaint();

    for (auto* button : std::initializer_list<juce::Component*> {
             &importButton, &createButton, &shopButton, &searchIcon, &saveButton, &deleteButton,
             &randomButton, &filterButton, &previousButton, &nextButton })
    {
        button->setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (button);
    }
    for (auto* hidden :
         std::initializer_list<juce::Component*> { &clearSearchButton, &closeFilterButton })
    {
        hidden->setLookAndFeel (&lookAndFeel);
        addChildComponent (hidden);
    }

    addAndMakeVisible (shopLink);
    // Fully transparent but still clickable: it lies over the "More Packs" text that paint()
    // draws. It is also in front of most of shopButton, so its click is passed on to that button's
    // handler.
    shopLink.setAlpha (0.0f);
    shopLink.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    lookAndFeel.palette = makeBrowserPalette();

    addAndMakeVisible (searchBox);
    addChildComponent (filterPanel);
    filterButton.hasColour = false;

    for (auto* prompt : { &renamePrompt, &imagePrompt, &deletePackPrompt, &exportPrompt,
                          &createPrompt, &presetNamePrompt, &deletePresetPrompt })
    {
        prompt->setLookAndFeel (&lookAndFeel);
        addChildComponent (prompt);
    }
    addChildComponent (saveDialog);
    importPanel.setLookAndFeel (&lookAndFeel);
    addChildComponent (importPanel);
    createPrompt.setMode (ConfirmActionPanel::createPack);
    setLookAndFeel (&lookAndFeel);

    // A prompt that closes with the keyboard hands it to its parent: the browser keeps it then
    // (rather than the search box taking it), and the keys it does not use go on to the panel's
    // computer keyboard, as before the prompt opened.
    setWantsKeyboardFocus (true);

    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    searchBox.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff808080));
    searchBox.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    searchBox.setTextToShowWhenEmpty ("Search by name", juce::Colour (0xff808080));
    searchBox.setFont (browserFont().withHeight (35.0f));
    // A click into the box selects the last search, so that typing replaces it.
    searchBox.setSelectAllWhenFocused (true);

    wireButtons();
    wirePrompts();

    importButton.setComponentID ("presetImportB");
    createButton.setComponentID ("presetCreateB");
    saveButton.setComponentID ("presetSaveB");
    previousButton.setComponentID ("presetLefty");
    nextButton.setComponentID ("presetRighty");
    deleteButton.setComponentID ("presetDeleteB");
    randomButton.setComponentID ("presetRandomB");
    filterButton.setComponentID ("presetFilterByC");
    shopLink.setComponentID ("presetFakeShop");

    menu.onCloseRequest = [this]
    {
        if (onCloseRequest)
            onCloseRequest();
    };
    // Packs toggled by hand are remembered this way. selectPacks() does not call onPacksChanged,
    // so a selection made by a search or a colour filter is not saved.
    menu.onPacksChanged = [this] (const juce::Array<juce::File>& packs)
    { saveLastPacks (processor, packs); };
}

PresetWindowMenu::~PresetWindowMenu()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    // searchClickSelects is the last member and is destroyed before searchBox, so the box must
    // drop it here.
    searchBox.removeMouseListener (&searchClickSelects);
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void PresetWindowMenu::wireButtons()
{
    importButton.onClick = [this]
    {
        importChooser = std::make_unique<juce::FileChooser> (
            "Select the packs to import (*.zkivo files).", importChooserStart(), "*.zkivo");
        launch (*importChooser,
                juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::canSelectMultipleItems,
                [this] (juce::Array<juce::File> archives)
                {
                    // A cancelled chooser keeps the earlier folder. The choice is remembered
                    // before the import runs, whatever its outcome.
                    if (! archives.isEmpty())
                        lastPackChoices().imported = archives.getFirst();
                    importPacks (archives);
                });
    };
    shopButton.onClick = [this]
    {
        if (openWebPage)
            openWebPage (juce::URL (expansionPacksPage()));
    };
    shopLink.onClick = [this] { shopButton.onClick(); };

    createButton.onClick = [this]
    {
        // A second press closes the prompt again. keyedPanel still points to it then, but
        // globalFocusChanged() ignores a panel that is not showing.
        if (createPrompt.isVisible())
            createPrompt.setVisible (false);
        else
            showOnly (createPrompt);
    };

    searchBox.onReturnKey = [this]
    {
        searchPacks();
        // The box keeps the keyboard after Return, so its own select-on-focus would not run:
        // the next click selects the search as a click from outside does.
        searchClickSelects.armed = true;
    };
    searchBox.addMouseListener (&searchClickSelects, false);
    // Typing only swaps the search icon for the cross, which share one place; the search itself
    // waits for Return.
    searchBox.onTextChange = [this]
    {
        const bool empty = searchBox.isEmpty();
        clearSearchButton.setVisible (! empty);
        searchIcon.setVisible (empty);
    };
    clearSearchButton.onClick = [this] { clearSearch(); };

    previousButton.onClick = [this] { previousPreset(); };
    nextButton.onClick = [this] { nextPreset(); };
    randomButton.onClick = [this] { loadRandomPreset(); };
    saveButton.onClick = [this] { askPresetName(); };
    deleteButton.onClick = [this] { askDeletePreset(); };

    filterButton.onClick = [this]
    {
        filterButton.setVisible (false);
        closeFilterButton.setVisible (true);
        filterPanel.setVisible (true);
    };
    // Closes only the colour panel: a chosen filter stays in force until noColour is clicked.
    closeFilterButton.onClick = [this]
    {
        filterButton.setVisible (true);
        closeFilterButton.setVisible (false);
        filterPanel.setVisible (false);
    };

    // The colour and letter are captured by value because the handler runs long after this helper
    // has returned. The yellow swatch, for example, tints the filter button 0xffdfe648 and filters
    // by "y".
    const auto swatch = [this] (juce::Button& button, juce::uint32 colour, const char* letter)
    {
        button.onClick = [this, colour, letter]
        {
            filterButton.hasColour = true;
            filterButton.colour = juce::Colour (colour);
            filterButton.repaint();
            filterLetter = letter;
            setColourFilter (true, filterLetter);
        };
    };
    swatch (filterPanel.grey, 0xff404040, "g");
    swatch (filterPanel.white, 0xffffffff, "w");
    swatch (filterPanel.yellow, 0xffdfe648, "y");
    swatch (filterPanel.orange, 0xfff2822e, "o");
    swatch (filterPanel.red, 0xffeb3535, "r");
    filterPanel.noColour.onClick = [this]
    {
        filterButton.hasColour = false;
        filterButton.repaint();
        filterLetter = PackFilter::anyTag;
        setColourFilter (false, filterLetter);
    };
}

// The pack rows' requests only ask; the work starts from the confirm buttons. Export differs: its
// confirm button merely closes the prompt.
void PresetWindowMenu::wirePrompts()
{
    renamePrompt.confirmButton.onClick = [this] { renamePack(); };
    imagePrompt.confirmButton.onClick = [this] { setPackImage(); };
    deletePackPrompt.confirmButton.onClick = [this] { deletePack(); };
    exportPrompt.confirmButton.onClick = [this] { exportPrompt.setVisible (false); };
    presetNamePrompt.confirmButton.onClick = [this] { openSaveDialog(); };
    deletePresetPrompt.confirmButton.onClick = [this] { deletePreset(); };
    createPrompt.confirmButton.onClick = [this] { createPack(); };
    saveDialog.confirmButton.onClick = [this] { savePreset(); };
    saveDialog.cancelButton.onClick = [this]
    {
        saveDialog.setVisible (false);
        menu.cover.setVisible (false);
    };

    menu.packModel.onDeletePack = [this] { askDeletePack(); };
    menu.packModel.onRenamePack = [this] { askRenamePack(); };
    menu.packModel.onChangePackImage = [this] { askPackImage(); };
    menu.packModel.onExportPack = [this] { askExportPack(); };

    importPanel.onImported = [this] (const std::vector<PackImport>& imports)
    { refreshAfterImport (importedPacks (imports)); };
}

// Panels named in keep stay open beside the new one. The panel is made visible before
// giveKeysTo(), since JUCE gives the keyboard only to a component that is showing. toFront (false)
// takes no focus itself, so that giveKeysTo() can choose the field that gets it.
void PresetWindowMenu::showOnly (juce::Component& panel,
                                 std::initializer_list<juce::Component*> keep)
{
    for (auto* other : std::initializer_list<juce::Component*> {
             &renamePrompt, &imagePrompt, &deletePackPrompt, &exportPrompt, &presetNamePrompt,
             &deletePresetPrompt, &createPrompt, &saveDialog })
        if (other != &panel && std::find (keep.begin(), keep.end(), other) == keep.end())
            other->setVisible (false);

    // A report gives way to the next question; a running import stays until it is over.
    if (&panel != &importPanel && ! importPanel.isImporting())
        importPanel.setVisible (false);

    panel.setVisible (true);
    panel.toFront (false);
    keyedPanel = &panel;
    giveKeysTo (panel);
}

// A panel that is in none of these checks gets no keyboard focus.
void PresetWindowMenu::giveKeysTo (juce::Component& panel)
{
    // An opened prompt takes the keyboard, so that typing goes into its name field (and Return
    // and Escape answer a prompt without one).
    for (auto* prompt : { &renamePrompt, &imagePrompt, &deletePackPrompt, &exportPrompt,
                          &presetNamePrompt, &deletePresetPrompt, &createPrompt })
        if (&panel == prompt)
            prompt->focusNameField();
    if (&panel == &saveDialog)
        saveDialog.focusNameField();
    if (&panel == &importPanel && importPanel.isShowing())
        importPanel.grabKeyboardFocus();
}

// Returns the keyboard to the open prompt when something else in this window takes it. A null
// focused means that no component of this program has the keyboard, and then nothing is grabbed.
// Once the prompt or one of its children holds the focus, the early return ends the exchange.
void PresetWindowMenu::globalFocusChanged (juce::Component* focused)
{
    if (keyedPanel == nullptr || ! keyedPanel->isShowing() || focused == nullptr
        || keyedPanel->hasKeyboardFocus (true))
        return;

    // Only the keys of this editor's window: another window (a chooser) keeps its own.
    auto* window = getTopLevelComponent();
    if (focused == window || window->isParentOf (focused))
        giveKeysTo (*keyedPanel);
}

PresetWindowMenu::PackChoices& PresetWindowMenu::lastPackChoices()
{
    // Created on first use and kept until the process ends, so the choice outlives this panel and
    // is shared by all its instances.
    static PackChoices choices;
    return choices;
}

void PresetWindowMenu::launch (juce::FileChooser& chooser, int flags,
                               std::function<void (juce::Array<juce::File>)> done)
{
    // Without an opener nothing happens and done is never called.
    if (openChooser)
        openChooser (chooser, flags, std::move (done));
}

//==============================================================================
void PresetWindowMenu::selectPacks (const juce::Array<juce::File>& packs)
{
    // Replaces the whole selection rather than adding to it. The packs are read first because
    // rebuildTables() lists only selected packs that packModel knows.
    menu.packModel.refreshPacks();
    menu.selection.setSelectedPacks (packs);
    rebuildTables();
}

void PresetWindowMenu::rebuildTables()
{
    menu.packTable.updateContent();
    menu.packTable.repaint();
    menu.refreshPresetList();
}

void PresetWindowMenu::setColourFilter (bool on, const juce::String& letter)
{
    // The query and search text must be in place before selectPacks(), which builds the preset
    // list. The text comes from packFilter, not from the box, so words typed but not yet searched
    // for have no effect.
    menu.presetModel.query.colourFilterOn = on;
    menu.presetModel.query.filterLetter = letter;
    menu.presetModel.setSearchText (packFilter.getSearchText());
    selectPacks (packFilter.colourFilter (folders, letter));
}

void PresetWindowMenu::searchPacks()
{
    const auto found = packFilter.search (folders, searchBox.getText(), menu.getSelectedPacks());
    // Read after search() has run, so that the preset list gets the text packFilter now holds.
    menu.presetModel.setSearchText (packFilter.getSearchText());
    selectPacks (found);
}

void PresetWindowMenu::clearSearch()
{
    // TextEditor::clear() sends no text change, so the icons are swapped here as well.
    clearSearchButton.setVisible (false);
    searchIcon.setVisible (true);
    searchBox.clear();

    menu.packModel.refreshPacks();
    bool rememberedAll = false;
    const auto packs = packFilter.clearSearch (menu.packModel.getPacks(), rememberedAll);
    // selectPacks() saves nothing, so this selection has to be saved here.
    if (rememberedAll)
        saveLastPacks (processor, packs);

    menu.presetModel.setSearchText ({});
    selectPacks (packs);
}

void PresetWindowMenu::tidyLibrary()
{
    // The job works on its own copy of the folders and leaves the panel alone; tables are touched
    // only in the function it returns. That function reads the filter when it runs, so a colour
    // picked or cleared meanwhile counts. The filter is applied again only if tags were written,
    // as these can change what matches.
    worker.post (
        [this, libraryFolders = folders]
        {
            const bool tagged = writeDefaultTags (libraryFolders) > 0;
            removeLeftoverPartials (libraryFolders);
            return [this, tagged]
            {
                const auto& query = menu.presetModel.query;
                if (tagged && query.colourFilterOn)
                    setColourFilter (true, query.filterLetter);
            };
        });
}

void PresetWindowMenu::refreshTables()
{
    // The selection is kept by path, so packs that still exist keep it and new ones start off.
    menu.packModel.refreshPacks();
    rebuildTables();
}

// Both tables scroll from the top, so that the row asked for becomes the last visible one. The
// pack table shows nearly three rows of 210 in its 626 pixels: for pack 5, row 7 is requested and
// pack 5 lands near the top. A first or unlisted pack gives row 0.
void PresetWindowMenu::revealPack (const juce::File& pack)
{
    menu.togglePack (pack);
    menu.goToPack (pack);

    const auto q = menu.packModel.getPacks().indexOf (pack);
    menu.packTable.scrollToEnsureRowIsOnscreen (0);
    menu.packTable.scrollToEnsureRowIsOnscreen (q >= 1 ? q + 2 : 0);
}

void PresetWindowMenu::refreshAfterImport (const juce::Array<juce::File>& packs)
{
    if (packs.isEmpty())
    {
        refreshTables();
        return;
    }

    // Each reveal lists the presets again, so the pack list alone is brought up to date first:
    // a preset listing here would be replaced before anyone saw it, and a large pack takes time.
    menu.packModel.refreshPacks();
    menu.packTable.updateContent();
    // With several packs, the last one decides where both tables end up.
    for (const auto& pack : packs)
        revealPack (pack);
}

//==============================================================================
void PresetWindowMenu::mouseDown (const juce::MouseEvent& event)
{
    // Clicks on child components do not arrive here, and those on bare parts of the box are
    // ignored.
    const auto position = event.getPosition();
    if (! boxArea().contains (position) && onOutsideClick)
        onOutsideClick();
}

void PresetWindowMenu::paint (juce::Graphics& g)
{
    const auto& palette = lookAndFeel.palette;

    g.fillAll (juce::Colour (0xbf000000));
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (boxArea().withWidth (1109).withHeight (751).toFloat(), 12.0f);

    g.setColour (palette[13]);
    g.drawRect (juce::Rectangle<float> (1357.0f, 25.0f, 2.0f, 18.0f), 1.0f);

    g.setColour (juce::Colour (textColour));
    g.setFont (browserFont().withHeight (35.0f));
    g.drawFittedText (heading, { 565, 10, 82, 51 }, juce::Justification::centred, 1, 0.9f);
    g.setFont (browserFont().withHeight (24.0f));
    g.drawFittedText ("More Packs", { 557, 698, 162, 51 }, juce::Justification::centred, 1, 0.9f);

    g.setColour (palette[15]);
    g.drawRect (juce::Rectangle<float> (1409.0f, 3.0f, 2.0f, 59.0f), 1.0f);
}

void PresetWindowMenu::paintOverChildren (juce::Graphics& g)
{
    // These lines cross the area of menu, so drawn in paint() they would lie beneath it. The
    // upright one at 777 runs between the pack table, which ends at 769, and the preset table,
    // which starts at 803.
    g.setColour (lookAndFeel.palette[15]);
    for (const auto& line : { juce::Rectangle<float> (777.0f, 3.0f, 2.0f, 751.0f),
                              juce::Rectangle<float> (530.0f, 60.0f, 1112.0f, 2.0f),
                              juce::Rectangle<float> (530.0f, 694.0f, 248.0f, 2.0f) })
        g.drawRect (line, 1.0f);
    g.drawRoundedRectangle (boxArea().toFloat(), 6.0f, 6.8f);

    g.setColour (juce::Colour (textColour));
    // Separators in the gaps between the filter, random, save and delete buttons.
    for (const auto x : { 1470.0f, 1524.0f, 1581.0f })
        g.drawRect (juce::Rectangle<float> (x, 27.0f, 2.0f, 18.0f), 1.0f);
}

void PresetWindowMenu::resized()
{
    // All positions are fixed in the panel's own coordinates and do not follow its size; boxArea()
    // uses the same ones.
    menu.setBounds (534, 42, 1107, 694);
    importButton.setBounds (665, 23, 23, 23);
    createButton.setBounds (702, 23, 23, 23);
    shopButton.setBounds (703, 711, 23, 23);
    searchIcon.setBounds (searchIconArea);
    clearSearchButton.setBounds (crossIn (searchIconArea));
    searchBox.setBounds (864, 10, 440, 51);
    // While open, this panel covers the end of the search box and both step buttons; it was added
    // after them and so lies in front.
    filterPanel.setBounds (1236, 10, 189, 49);
    previousButton.setBounds (1324, 23, 23, 23);
    nextButton.setBounds (1370, 23, 23, 23);
    filterButton.setBounds (filterButtonArea);
    closeFilterButton.setBounds (crossIn (filterButtonArea));
    randomButton.setBounds (1484, 20, 30, 30);
    saveButton.setBounds (1541, 20, 28, 28);
    deleteButton.setBounds (1590, 20, 28, 28);

    // The prompts cover the preset table, with the same top (42 + 33 = 75) and height (658), and
    // leave the pack table in view.
    for (auto* prompt : std::initializer_list<juce::Component*> {
             &renamePrompt, &imagePrompt, &deletePackPrompt, &exportPrompt, &presetNamePrompt,
             &deletePresetPrompt, &createPrompt, &saveDialog })
        prompt->setBounds (788, 75, 846, 658);

    shopLink.setBounds (557, 698, 162, 51);
    importPanel.setBounds (boxArea());
}

} // namespace zr5
