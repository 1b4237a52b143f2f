/*
 * Runs the preset bar and keeps three things in step: the bar's name, the browser's selection and
 * the processor's current preset. A choice in the browser comes in through onPresetChosen, which
 * loads the file before naming it; a state restored in the processor comes in through the timer,
 * which compares a change counter and calls showStoredPreset. Save and the step buttons pass their
 * clicks to the browser's own buttons. The browser is owned here but shown in another component,
 * so attachBrowserTo has to be called before opening it can show anything.
 */
#include "editor/browser/PresetManagerView.h"

#include "editor/browser/BrowserArt.h"
#include "editor/browser/PresetBarTexts.h"
#include "editor/widgets/TextFit.h"
#include "processor/PresetLoading.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

PresetManagerView::PresetManagerView (TestSynthAudioProcessor& synthProcessor,
                                      const LibraryFolders& libraryFolders)
    : processor (synthProcessor)
    , browser (currentFile, synthProcessor, libraryFolders)
    , folders (libraryFolders)
{
    startTimer (100);

    // A marker of this version's library; nothing reads it.
    const auto marker = folders.settings.getChildFile ("migr.kivo");
    // Written only when missing, and only once its folder exists.
    if (! marker.existsAsFile() && marker.getParentDirectory().createDirectory().wasOk())
        marker.replaceWithText ("0");
    if (marker.existsAsFile() && ! marker.hasWriteAccess())
        marker.setReadOnly (false);

    // The pictures a new pack takes its own from, and the one a pack without any shows.
    BrowserArt::installPictures (folders);
    browser.tidyLibrary();

    for (auto* button : std::initializer_list<juce::Button*> {
             &closeButton, &openButton, &previousButton, &nextButton, &saveButton })
    {
        // These buttons point at a member of this class; the destructor clears the pointers again.
        button->setLookAndFeel (&lookAndFeel);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    openButton.onClick = [this] { openBrowser(); };
    closeButton.onClick = [this] { closeBrowser(); };
    // The name works as a switch: a click closes an open browser, otherwise opens it and scrolls
    // to the selected preset. Opening comes first because it may refresh the tables, and the row
    // is looked up after that.
    nameButton.onClick = [this]
    {
        if (isBrowserOpen())
            return closeBrowser();

        openBrowser();
        const auto& model = browser.menu.presetModel;
        browser.menu.presetTable.scrollToEnsureRowIsOnscreen (
            model.getRows().indexOf (model.selectedFile));
    };
    saveButton.onClick = [this]
    {
        openBrowser();
        // Calls the handler directly, as the step buttons below do, so the browser's buttons must
        // have their onClick set: an empty std::function throws when called.
        browser.saveButton.onClick();
    };
    previousButton.onClick = [this] { browser.previousButton.onClick(); };
    nextButton.onClick = [this] { browser.nextButton.onClick(); };

    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (openButton);
    addAndMakeVisible (nameButton);
    addChildComponent (closeButton);
    // Fully transparent but still clickable: paint() draws the name, and this button only takes
    // the mouse.
    nameButton.setAlpha (0.0f);
    nameButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // The current preset and the remembered packs come back from the processor.
    showStoredPreset();

    auto& menu = browser.menu;
    // The packs must be listed before getPacks() is asked for them below.
    menu.packModel.refreshPacks();
    auto packs = loadLastPacks (processor);
    // With nothing remembered, all listed packs become the selection and are stored as such. If
    // there are none either, the stored list stays empty and this branch runs again next time.
    if (packs.isEmpty())
    {
        packs = menu.packModel.getPacks();
        saveLastPacks (processor, packs);
    }
    menu.selection.setSelectedPacks (packs);
    menu.packTable.updateContent();
    menu.refreshPresetList();

    // Attached after the stored preset and packs are restored, so selecting them above can't reach
    // onPresetChosen and load a file over the processor's sound.
    menu.onPresetChosen = [this] (const juce::File& preset) { return onPresetChosen (preset); };
    setLookAndFeel (&lookAndFeel);
    browser.onOutsideClick = [this] { closeBrowser(); };
    browser.onCloseRequest = [this] { closeBrowser(); };
    addAndMakeVisible (saveButton);

    // These IDs are the keys of helpTextFor: "presetLefty" gives "GO TO PREVIOUS PRESET". A
    // changed ID loses its text unless the table changes too.
    previousButton.setComponentID ("presetLefty");
    nextButton.setComponentID ("presetRighty");
    closeButton.setComponentID ("close");
    saveButton.setComponentID ("presetSaveB");
    openButton.setComponentID ("show");

    // The arrow handlers go through the bar's buttons, so a key and a click take the same path
    // into the browser.
    menu.presetTable.onPreviousKey = [this] { previousButton.onClick(); };
    menu.presetTable.onNextKey = [this] { nextButton.onClick(); };

    for (auto* button : std::initializer_list<BrowserIconButton*> {
             &openButton, &closeButton, &saveButton, &previousButton, &nextButton })
    {
        // The ID and the callbacks are read at hover time, so showHelpText and hideHelpText may be
        // set after construction.
        button->onHover = [this, button]
        { writeHelpText (PresetBarTexts::helpTextFor (button->getComponentID())); };
        button->onLeave = [this]
        {
            if (hideHelpText)
                hideHelpText();
        };
    }
}

PresetManagerView::~PresetManagerView()
{
    stopTimer();
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
    // The component base outlives the lookAndFeel member, so its pointer must be dropped here,
    // before the members are destroyed.
    setLookAndFeel (nullptr);
}

void PresetManagerView::setLookAndFeelColours()
{
    lookAndFeel.palette = makeDefaultPalette();
    repaint();
}

void PresetManagerView::attachBrowserTo (juce::Component& parent)
{
    // Added without being shown; openBrowser makes it visible. Moving it to the front does not
    // take the keyboard focus.
    parent.addChildComponent (browser);
    browser.toFront (false);
}

void PresetManagerView::openBrowser()
{
    // What changed on disk while it was closed shows: a pack copied in, presets added. Each
    // listing kept costs one look at its folder's times.
    if (! browser.isVisible())
        browser.refreshTables();

    // The browser keeps the layer attachBrowserTo gave it: what the panel keeps above it (the
    // bypass overlay) stays above it.
    browser.setVisible (true);
    // The open and close buttons share the same bounds, so one must be hidden whenever the other
    // shows.
    closeButton.setVisible (true);
    openButton.setVisible (false);
}

void PresetManagerView::closeBrowser()
{
    browser.setVisible (false);
    openButton.setVisible (true);
    closeButton.setVisible (false);
}

bool PresetManagerView::onPresetChosen (const juce::File& preset)
{
    // One that does not parse (a file placed by hand) leaves the sound and the bar's name as
    // they were.
    if (! loadPresetFile (processor, preset))
        return false;

    // Reached only after a successful load, so the bar and the processor never name a preset from
    // here that failed to load.
    currentFile = preset;
    setCurrentPresetFile (processor, preset);
    repaint();
    return true;
}

void PresetManagerView::loadInitPreset()
{
    currentFile = folders.initPreset();
    browser.menu.choosePreset (currentFile);
    setCurrentPresetFile (processor, currentFile);
    loadPresetFile (processor, currentFile);
    repaint();
}

void PresetManagerView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 191));
    g.drawRoundedRectangle ({ 2.0f, 2.0f, 727.0f, 38.0f }, 12.0f, 1.5f);
    g.drawVerticalLine (685, 12.0f, 32.0f);
    for (const auto x : { 99, 50, 636 })
        g.drawVerticalLine (x, 2.0f, 40.0f);

    // Between the separators at 99 and 636, a few pixels clear of each.
    const auto font = browserFont().withHeight (44.0f * 0.8f);
    // Runs from 108 to 628, so 9 pixels clear of the left separator and 8 of the right. A longer
    // name is cut to these 520 pixels.
    const juce::Rectangle<int> nameArea (108, 0, 520, 44);
    g.setFont (font);
    g.drawText (
        fittedName (PresetBarTexts::displayNameOf (currentFile), font, (float) nameArea.getWidth()),
        nameArea, juce::Justification::centred, false);
}

juce::String PresetManagerView::fittedName (const juce::String& name, const juce::Font& font,
                                            float width)
{
    return TextFit::cutWithEllipsis (name, font, width);
}

void PresetManagerView::resized()
{
    // Positions are fixed rather than taken from the width; they have to match the frame and
    // separators drawn in paint().
    closeButton.setBounds (16, 12, 22, 18);
    openButton.setBounds (16, 12, 22, 18);
    saveButton.setBounds (64, 10, 22, 22);
    nameButton.setBounds (100, 0, 536, 44);
    previousButton.setBounds (652, 10, 22, 22);
    nextButton.setBounds (695, 10, 22, 22);
}

void PresetManagerView::showStoredPreset()
{
    // Read before the preset itself: a change arriving later makes the counter differ again, and
    // the next tick picks it up.
    shownPresetChanges = processor.getOwnPresetChanges();
    const auto stored = presetFileFor (processor);
    // Only a path containing "kivo", in this case, counts as a preset to show; for others the
    // bar's name is empty.
    currentFile = stored.getFullPathName().contains ("kivo") ? stored : juce::File();

    // INIT counts as listed even without a file on disk. An empty currentFile fails both tests.
    const bool listed =
        currentFile.existsAsFile() || currentFile.getFileNameWithoutExtension() == "00 INIT";
    // A preset that isn't listed clears the menu's selection, and with nothing selected there is
    // nothing to clear.
    if (listed || browser.menu.presetModel.selectedFile != juce::File())
        browser.menu.setCurrentFile (listed ? currentFile : juce::File());

    repaint();
}

void PresetManagerView::timerCallback()
{
    // A state restored while the bar is open (a host's, or the app's "Load a saved state...")
    // brings its own preset.
    if (processor.getOwnPresetChanges() != shownPresetChanges)
        showStoredPreset();

    if (isBrowserOpen())
        writeHelpTextUnderMouse();
}

void PresetManagerView::writeHelpTextUnderMouse()
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    // Null when the mouse is over none of this application's components; the last help text then
    // stays.
    if (auto* under = mouse.getComponentUnderMouse())
        writeHelpTextFor (under);
}

void PresetManagerView::writeHelpTextFor (const juce::Component* component)
{
    // An unknown ID still sends the empty text on, so moving onto such a component replaces the
    // previous help.
    if (component != nullptr)
        writeHelpText (PresetBarTexts::helpTextFor (component->getComponentID()));
}

void PresetManagerView::writeHelpText (const juce::String& text)
{
    if (showHelpText)
        showHelpText (text);
}

} // namespace zr5
