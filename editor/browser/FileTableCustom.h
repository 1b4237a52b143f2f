#pragma once

#include "editor/browser/FileTable.h"

namespace zr5
{

/** The preset table's view: the arrow keys step through the presets (up and left back, down and
    right forward, without modifiers) and bring the current preset into view. Keys are never
    consumed, so they travel on to the editor.
*/
class FileTableCustom : public juce::TableListBox
{
public:
    using juce::TableListBox::TableListBox;

    std::function<void()> onPreviousKey, onNextKey;

    /** What the table says over its empty rows: "no presets found" after a search that found no
        preset, else nothing.
    */
    juce::String emptyListText() const;

    bool keyPressed (const juce::KeyPress&) override;
    void paintOverChildren (juce::Graphics&) override;
};

/** A translucent black cover laid over the pack table while the save dialog is open. */
class EmptyShell : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xa6));
    }
};

} // namespace zr5
