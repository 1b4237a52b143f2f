/*
 * Adds arrow-key stepping and an empty-search message to the preset table. Both look at the model
 * as a FileTable and skip the part that needs one when it is another type.
 */
#include "editor/browser/FileTableCustom.h"

#include "editor/browser/BrowserLook.h"

namespace zr5
{

bool FileTableCustom::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;

    const int code = key.getKeyCode();
    std::function<void()>* step = nullptr;

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
        step = &onPreviousKey;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
        step = &onNextKey;

    if (step == nullptr)
        return false;

    // The step runs first, so the scroll below follows a selection the callback has just moved; a
    // selectedFile missing from the rows scrolls nothing.
    if (*step)
        (*step)();

    if (auto* table = dynamic_cast<FileTable*> (getModel()))
        if (const int row = table->getRows().indexOf (table->selectedFile); row >= 0)
            scrollToEnsureRowIsOnscreen (row);

    return false;
}

juce::String FileTableCustom::emptyListText() const
{
    const auto* table = dynamic_cast<const FileTable*> (getModel());
    if (table == nullptr || table->query.searchText.isEmpty())
        return {};

    // Pack header rows are in this list too, so a non-empty list proves nothing; a preset is known
    // by its extension.
    for (const auto& row : table->getRows())
        if (row.hasFileExtension ("kivo"))
            return {};

    return "no presets found";
}

void FileTableCustom::paintOverChildren (juce::Graphics& g)
{
    const auto text = emptyListText();
    if (text.isEmpty())
        return;

    g.setColour (juce::Colours::white);
    g.setFont (browserFont().withHeight (28.0f));
    g.drawText (text, getLocalBounds().withHeight (120), juce::Justification::centred, true);
}

} // namespace zr5
