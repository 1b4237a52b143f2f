#pragma once

#include "editor/browser/BrowserButtons.h"

namespace zr5
{

/** The browser's general prompt, covering the browser: two centred lines, an optional name field
    and confirm and cancel buttons. Each action puts it in its mode, gives it its texts and shows
    it; cancel clears the field and hides the panel.

    The name field takes only characters valid in a file name, 33 at most. An opened prompt gives
    its field the keyboard with the text selected, so that typing replaces the last name and never
    reaches the synthesizer's computer keyboard.
*/
class ConfirmActionPanel : public juce::Component
{
public:
    enum Mode
    {
        renamePack = 0,
        changePackImage,
        exportPack,
        deletePack,
        createPack,
        deletePreset,
        savePreset
    };

    /** imageFolder: where the image chooser starts, the settings folder's "generic". */
    explicit ConfirmActionPanel (const juce::File& imageFolder = {});

    /** Applies a mode (0 to 6); another number changes nothing. Neither shows nor repaints. */
    void setMode (int mode);

    /** Stores the subject (after the prefix) and the detail (starting line 2). */
    void setTexts (const juce::String& newSubject, const juce::String& newDetail);

    /** Gives the name field the keyboard with its whole text selected (the prompt itself where
        it has no field, for Return and Escape); nothing while the prompt is not on the screen.
        The browser calls it whenever it shows a prompt.
    */
    void focusNameField();

    /** A name field as the prompts show it: the colours, the font, "Type here" while empty, and
        only file-name characters, 33 at most.
    */
    static void setUpNameField (juce::TextEditor& field);

    /** Line 2 while the name field is full: "names stop at 33 characters". */
    static juce::String fullNameFieldText();

    /** Gives a field the keyboard with its whole text selected, if it is on the screen. */
    static void focusField (juce::TextEditor& field);

    /** A prompt's keys: Return answers as its confirm button, Escape as its cancel button, each
        while that button is shown; a notice without a cancel closes on Escape as on Return.
        True when the key was one of them.
    */
    static bool answerKey (const juce::KeyPress& key, juce::Button& confirm, juce::Button& cancel);

    /** Makes a prompt's panel and its name field answer Return and Escape (answerKey). */
    static void takeAnswerKeys (juce::Component& prompt, juce::TextEditor& field,
                                juce::Button& confirm, juce::Button& cancel);

    /** Return and Escape as answerKey; where only cancel is shown (a refusal), both close. */
    bool keyPressed (const juce::KeyPress& key) override;

    juce::String lineOne() const { return prefix + subject + suffix; }
    juce::String lineTwo() const { return detail + trailer; }

    CancelConfirmButton confirmButton { false };
    juce::TextEditor textEditor;
    juce::String prefix, subject, suffix, detail, trailer;
    CancelConfirmButton cancelButton { true };
    juce::FileChooser imageChooser;
    /** Made afresh for each export, to open where the last one was picked. */
    std::unique_ptr<juce::FileChooser> exportChooser;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The look of a prompt: a translucent veil, and under the browser's look-and-feel a dark
        box with two white centred lines (shortened with an ellipsis). Beside a shown name field
        line 2 (a reason the name was refused) goes below the buttons, where the field leaves it
        readable.
    */
    static void paintPrompt (juce::Graphics&, juce::Component& panel, const juce::String& first,
                             const juce::String& second, bool fieldShown);
};

} // namespace zr5
