/*
 * Builds the browser's prompt from a mode and two texts, and holds the static helpers that let
 * another prompt look and answer the same way. setMode picks the fixed words and the field's
 * visibility, setTexts fills in the variable ones, and paint joins them through lineOne and
 * lineTwo. Return and Escape reach answerKey by two routes, from the name field's callbacks or
 * from the panel's keyPressed, and end in the same onClick handlers as a mouse click.
 */
#include "editor/browser/ConfirmActionPanel.h"

#include "presets/ItemNames.h"

namespace zr5
{

namespace
{
// Indexed by Mode, so the order must match the enum: deletePack is 3 and takes "Delete pack ".
const char* const prefixes[] = { "Rename pack ", "Change image of pack ",        "Export pack ",
                                 "Delete pack ", "Create new pack, enter name:", "Delete preset ",
                                 "Save preset" };

struct NameFilter : juce::TextEditor::InputFilter
{
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
    {
        // Selected characters are about to be replaced, so they don't count towards the length:
        // with 33 in the field and 5 selected, 28 are kept.
        const int kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
        return typedNameInput (newInput, kept);
    }
};
} // namespace

void ConfirmActionPanel::setUpNameField (juce::TextEditor& field)
{
    static NameFilter nameFilter; // keeps no state of its own: one serves every field

    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff808080));
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    field.setTextToShowWhenEmpty ("Type here", juce::Colour (0xff808080));
    // The false leaves ownership here; the field must not delete a static object.
    field.setInputFilter (&nameFilter, false);

    // Set once: setting it from paint would repaint the panel again and again.
    field.setFont (browserFont().withHeight (24.0f));
}

void ConfirmActionPanel::focusField (juce::TextEditor& field)
{
    // JUCE expects a component to be showing when it grabs the keyboard.
    if (! field.isShowing())
        return;

    field.grabKeyboardFocus();
    field.selectAll();
}

void ConfirmActionPanel::focusNameField()
{
    if (textEditor.isVisible())
        focusField (textEditor);
    else if (isShowing())
        grabKeyboardFocus();
}

bool ConfirmActionPanel::answerKey (const juce::KeyPress& key, juce::Button& confirm,
                                    juce::Button& cancel)
{
    // Any other key gives no button and is returned as unused, so it can travel on to the parent
    // components.
    auto* button = key == juce::KeyPress::returnKey ? &confirm
        : key == juce::KeyPress::escapeKey          ? &cancel
                                                    : nullptr;
    if (button == nullptr)
        return false;
    // A notice that offers no cancel (a report, an export's result) closes on Escape too, as
    // its one button closes it.
    if (button == &cancel && ! cancel.isVisible())
        button = &confirm;
    if (button->isVisible() && button->isEnabled() && button->onClick)
        button->onClick();
    // The key counts as used even when the button is hidden, disabled or without a handler, so
    // Return and Escape never pass through an open prompt.
    return true;
}

void ConfirmActionPanel::takeAnswerKeys (juce::Component& prompt, juce::TextEditor& field,
                                         juce::Button& confirm, juce::Button& cancel)
{
    prompt.setWantsKeyboardFocus (true);
    // The two callbacks hold references to the buttons, not copies, so both buttons must exist for
    // as long as the field can call them.
    field.onReturnKey = [&]
    { answerKey (juce::KeyPress (juce::KeyPress::returnKey), confirm, cancel); };
    field.onEscapeKey = [&]
    { answerKey (juce::KeyPress (juce::KeyPress::escapeKey), confirm, cancel); };
}

bool ConfirmActionPanel::keyPressed (const juce::KeyPress& key)
{
    // A refusal shows only cancel, its one way out: Return takes it as Escape does.
    if (key == juce::KeyPress::returnKey && ! confirmButton.isVisible() && cancelButton.isVisible())
        return answerKey (juce::KeyPress (juce::KeyPress::escapeKey), confirmButton, cancelButton);
    return answerKey (key, confirmButton, cancelButton);
}

ConfirmActionPanel::ConfirmActionPanel (const juce::File& imageFolder)
    : imageChooser ("Select a png or jpeg image.", imageFolder, "*.png; *.jpeg; *.jpg", true)
{
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (confirmButton);
    addChildComponent (textEditor);

    cancelButton.onClick = [this]
    {
        textEditor.clear();
        setVisible (false);
    };

    setUpNameField (textEditor);
    takeAnswerKeys (*this, textEditor, confirmButton, cancelButton);

    // A full field takes no more characters: line 2 says so instead of dropping them unseen.
    textEditor.onTextChange = [this]
    {
        const bool full = textEditor.getTotalNumChars() >= maxTypedNameLength;
        if (full && detail.isEmpty())
            detail = fullNameFieldText();
        else if (! full && detail == fullNameFieldText())
            detail.clear();
        else
            return;
        repaint();
    };
}

juce::String ConfirmActionPanel::fullNameFieldText()
{
    return "names stop at " + juce::String (maxTypedNameLength) + " characters";
}

void ConfirmActionPanel::setMode (int mode)
{
    // Guards the array access below, as mode arrives as a plain int.
    if (mode < renamePack || mode > savePreset)
        return;

    prefix = prefixes[mode];
    // With the subject "Bass", renaming reads "Rename pack Bass to ".
    suffix = mode == renamePack ? " to " : "";
    trailer = mode == changePackImage ? "file to select" : "";
    textEditor.setVisible (mode == renamePack || mode == createPack || mode == savePreset);

    if (mode == exportPack)
    {
        // No mode shows the buttons again, so whoever moves on from an export has to do it.
        confirmButton.setVisible (false);
        cancelButton.setVisible (false);
    }

    // Wipes the texts of the last action, so setTexts has to come after setMode if a new pack's
    // prompt is to carry any. The other modes leave both texts as they were.
    if (mode == createPack)
        subject = detail = {};
}

void ConfirmActionPanel::setTexts (const juce::String& newSubject, const juce::String& newDetail)
{
    subject = newSubject;
    detail = newDetail;
}

void ConfirmActionPanel::resized()
{
    cancelButton.setBounds (280, 100, 80, 30);
    confirmButton.setBounds (440, 100, 88, 30);
    textEditor.setBounds (getWidth() / 2 - 120, 60, 200, 30);
}

void ConfirmActionPanel::paint (juce::Graphics& g)
{
    paintPrompt (g, *this, lineOne(), lineTwo(), textEditor.isVisible());
}

void ConfirmActionPanel::paintPrompt (juce::Graphics& g, juce::Component& panel,
                                      const juce::String& first, const juce::String& second,
                                      bool fieldShown)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xa6));

    auto* look = PresetManagerLookAndFeel::of (panel);
    if (look == nullptr)
        return;

    // Line 2 lies where the name field is: beside a field it moves below the buttons.
    const bool secondBelow = fieldShown && second.isNotEmpty();
    // The box stops 30 short of the panel's right edge and both lines are centred in the box, not
    // in the panel. The clamp keeps a panel narrower than 30 from giving a negative width.
    const int w = juce::jmax (panel.getWidth() - 30, 0);
    g.setColour (look->palette[19]);
    g.fillRect (0, 0, w, secondBelow ? 180 : 150);

    g.setColour (juce::Colours::white);
    g.setFont (browserFont().withHeight (28.0f));
    g.drawText (first, 0, 0, w, 75, juce::Justification::centred, true);
    g.setFont (browserFont().withHeight (24.0f));
    if (secondBelow)
        g.drawText (second, 0, 135, w, 40, juce::Justification::centred, true);
    else
        g.drawText (second, 0, 0, w, 150, juce::Justification::centred, true);
}

} // namespace zr5
