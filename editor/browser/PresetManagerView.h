#pragma once

#include "editor/browser/PresetWindowMenu.h"

namespace zr5
{

/** The preset bar at the top of the synthesizer's panel: the current preset's name, the buttons
    that open and close the browser, save, and step to the previous or next preset. It owns the
    browser but lays it over the whole panel (attachBrowserTo).

    A 100 ms timer shows the preset of a state restored while the bar is open. While the
    browser is open, it also writes the help text of the control under the mouse
    through showHelpText; the bar's own buttons write theirs on hover.
*/
class PresetManagerView
    : public juce::Component
    , private juce::Timer
{
public:
    PresetManagerView (TestSynthAudioProcessor& processor, const LibraryFolders& folders);
    ~PresetManagerView() override;

    /** Where help texts go (the editor's display); the text comes upper-cased. */
    std::function<void (const juce::String&)> showHelpText;
    /** Called when the mouse leaves one of the bar's buttons: the display drops their text. */
    std::function<void()> hideHelpText;

    void setLookAndFeelColours();
    void attachBrowserTo (juce::Component& parent);

    /** Makes the INIT preset current and loads it; the panel's RESET calls it. */
    void loadInitPreset();

    /** A preset chosen in the browser: loads it and names it in the bar; false, changing
        nothing, for a file that does not read as a preset. */
    bool onPresetChosen (const juce::File& preset);

    void openBrowser();
    void closeBrowser();
    bool isBrowserOpen() const { return browser.isVisible(); }

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The preset name as the bar shows it in the font over width pixels: whole where it fits,
        else cut with an ellipsis ("..."). */
    static juce::String fittedName (const juce::String& name, const juce::Font& font, float width);

    TestSynthAudioProcessor& processor;
    PresetManagerLookAndFeel lookAndFeel;
    juce::File currentFile;
    CloseButton2 closeButton;
    IconMenuButton2 openButton;
    LeftRightButton2 previousButton { true };
    PresetWindowMenu browser;
    LeftRightButton2 nextButton { false };
    juce::TextButton nameButton { "presetNameBtn" };
    SaverButton saveButton;

    /** The help text the timer writes for the component under the mouse. */
    void writeHelpTextUnderMouse();
    /** The help text of a component (the empty text for one without a known ID). */
    void writeHelpTextFor (const juce::Component* component);

private:
    const LibraryFolders folders;

    juce::uint32 shownPresetChanges = 0;

    /** Shows the processor's current preset, as a state or the default preset made it. */
    void showStoredPreset();
    void timerCallback() override;
    void writeHelpText (const juce::String& text);
};

} // namespace zr5
